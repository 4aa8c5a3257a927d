#include <gtest/gtest.h>

#include <QLockFile>
#include <QString>

#include "platform/single_instance.h"
#include "support_qt/qt_fakes.h"

namespace diary {
namespace {

// Releases before this one held the home with a QLockFile on the same file: while such a
// program runs, a start of this one stays out, and the other way round.
TEST(SingleInstance, EarlierReleasesLockFileKeepsItOutAndTheOtherWayRound) {
    testing::TempHome home;
    const QString file = QString::fromStdU16String((home.path() / "RukaNote.lock").u16string());
    {
        QLockFile earlier(file);
        earlier.setStaleLockTime(0);
        ASSERT_TRUE(earlier.tryLock(0));
        SingleInstance now(home.path());
        EXPECT_FALSE(now.acquire());
    }
    SingleInstance now(home.path());
    ASSERT_TRUE(now.acquire());
    QLockFile earlier(file);
    earlier.setStaleLockTime(0);
    EXPECT_FALSE(earlier.tryLock(0));
}

}  // namespace
}  // namespace diary
