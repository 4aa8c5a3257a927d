// The main of every test program: the zone and the locale pinned before any test runs, so
// that dates and texts do not depend on the machine (Japan's zone, as the diary's users
// have; a UTF-8 locale). Set here rather than through CTest, so a test program run by hand
// behaves the same.
#include <gtest/gtest.h>

#include "support/environment.h"

int main(int argc, char** argv) {
    diary::testing::pinTokyoZone();
    diary::testing::setEnvVar("LANG", "C.UTF-8");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
