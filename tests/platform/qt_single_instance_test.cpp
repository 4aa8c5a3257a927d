#include "platform/qt_single_instance.h"

#include <gtest/gtest.h>

#include <QLockFile>
#include <filesystem>

#include "support_qt/qt_fakes.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace diary {
namespace {

using testing::TempHome;

TEST(SingleInstance, SecondHolderOfTheSameHomeIsRefused) {
    TempHome home;
    TempHome otherHome;
    SingleInstance first(home.path());
    ASSERT_TRUE(first.acquire());
    SingleInstance second(home.path());
    EXPECT_FALSE(second.acquire());
    SingleInstance elsewhere(otherHome.path());
    EXPECT_TRUE(elsewhere.acquire()) << "another diary is another instance";
}

TEST(SingleInstance, ReleasedWithItsHolder) {
    TempHome home;
    {
        SingleInstance first(home.path());
        ASSERT_TRUE(first.acquire());
    }
    SingleInstance again(home.path());
    EXPECT_TRUE(again.acquire());
}

#ifndef _WIN32
// A program that died holding the lock leaves its file behind; the next start takes it.
TEST(SingleInstance, LockOfADeadProcessIsTakenOver) {
    TempHome home;
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(QString::fromStdString((home.path() / "RukaNote.lock").string()));
        lock.tryLock(0);
        _exit(lock.isLocked() ? 0 : 1);  // no unlock: the file stays
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(std::filesystem::exists(home.path() / "RukaNote.lock"));
    SingleInstance next(home.path());
    EXPECT_TRUE(next.acquire());
}
#endif

}  // namespace
}  // namespace diary
