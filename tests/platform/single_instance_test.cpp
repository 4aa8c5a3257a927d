#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fakes.h"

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
    EXPECT_TRUE(first.acquire()) << "asking again keeps the lock";
    SingleInstance second(home.path());
    EXPECT_FALSE(second.acquire());
    SingleInstance elsewhere(otherHome.path());
    EXPECT_TRUE(elsewhere.acquire()) << "another diary is another instance";
}

TEST(SingleInstance, ReleasedWithItsHolderAndTheFileRemoved) {
    TempHome home;
    {
        SingleInstance first(home.path());
        ASSERT_TRUE(first.acquire());
        EXPECT_TRUE(std::filesystem::exists(home.path() / "RukaNote.lock"));
        SingleInstance refused(home.path());
        EXPECT_FALSE(refused.acquire());
    }  // the refused one leaves the holder's file alone
    EXPECT_FALSE(std::filesystem::exists(home.path() / "RukaNote.lock"));
    SingleInstance again(home.path());
    EXPECT_TRUE(again.acquire());
}

TEST(SingleInstance, FolderThatCannotHoldTheFileRefuses) {
    TempHome home;
    SingleInstance missing(home.path() / "no such folder");
    EXPECT_FALSE(missing.acquire());
}

#ifndef _WIN32
// Another running process holds it out, and one that died holding it (its file left
// behind) does not.
TEST(SingleInstance, HeldAcrossProcessesAndFreedWhenItsProcessDies) {
    TempHome home;
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        SingleInstance lock(home.path());
        const char got = lock.acquire() ? 'y' : 'n';
        char go = 0;
        if (::write(toParent[1], &got, 1) != 1 || ::read(toChild[0], &go, 1) != 1) _exit(2);
        _exit(0);  // dies holding it: no release, the file stays
    }
    char got = 0;
    ASSERT_EQ(::read(toParent[0], &got, 1), 1);
    ASSERT_EQ(got, 'y');
    {
        SingleInstance whileAlive(home.path());
        EXPECT_FALSE(whileAlive.acquire());
    }
    ASSERT_EQ(::write(toChild[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(std::filesystem::exists(home.path() / "RukaNote.lock"));
    SingleInstance next(home.path());
    EXPECT_TRUE(next.acquire());
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}
#endif

}  // namespace
}  // namespace diary
