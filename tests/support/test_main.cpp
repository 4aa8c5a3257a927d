// The main of every test program: the zone and the locale pinned before any test runs, so
// that dates and texts do not depend on the machine (Japan's zone, as the diary's users
// have; a UTF-8 locale). Set here rather than through CTest, so a test program run by hand
// behaves the same.
#include <gtest/gtest.h>

#include <ctime>

#include "support/environment.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // Windows' C run-time reads only the POSIX form of a zone.
    diary::testing::setEnvVar("TZ", "JST-9");
    _tzset();
#else
    diary::testing::setEnvVar("TZ", "Asia/Tokyo");
    tzset();
#endif
    diary::testing::setEnvVar("LANG", "C.UTF-8");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
