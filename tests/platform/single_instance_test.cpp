#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "support/fakes.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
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
#ifndef _WIN32
        // Owner-only, as every file the diary makes.
        EXPECT_EQ(std::filesystem::status(home.path() / "RukaNote.lock").permissions() &
                      std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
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

// A refused start says what holds the lock, as its holder wrote it, or what is in the way
// of the file; none of them waits (a FIFO in the file's place would block an open).
TEST(SingleInstance, ARefusalSaysWhatHoldsTheLockOrWhatIsInTheWay) {
    using Holder = SingleInstance::Holder;
    using Kind = SingleInstance::Refusal::Kind;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SingleInstance>(const std::filesystem::path&)> prepare;
        Kind kind;
        Holder holder;
        std::string text;  // in the message
    };
    const auto heldBy = [](Holder as) {
        return [as](const std::filesystem::path& home) {
            auto holder = std::make_unique<SingleInstance>(home, as);
            EXPECT_TRUE(holder->acquire());
            return holder;
        };
    };
    const std::string pid = "プロセス番号 " + std::to_string(static_cast<long>(
#ifdef _WIN32
                                                  GetCurrentProcessId()
#else
                                                  ::getpid()
#endif
                                                      ));
    std::vector<Case> cases = {
        {"the window", heldBy(Holder::Window), Kind::Held, Holder::Window, "ウィンドウ（" + pid},
        {"a sync", heldBy(Holder::Sync), Kind::Held, Holder::Sync, "rukanote --sync、" + pid},
        {"a folder in its place",
         [](const std::filesystem::path& home) {
             std::filesystem::create_directory(home / "RukaNote.lock");
             return std::unique_ptr<SingleInstance>();
         },
         Kind::NotAFile, Holder::Unknown,
         "RukaNote.lock の場所に、ファイルでないもの（フォルダーなど）"},
#ifndef _WIN32
        {"a holder of an earlier release",
         [&](const std::filesystem::path& home) {
             auto holder = heldBy(Holder::Window)(home);
             testing::writeFileBytes(home / "RukaNote.lock", "4321\n");
             return holder;
         },
         Kind::Held, Holder::Unknown, "別のルカノート"},
        {"a FIFO in its place",
         [](const std::filesystem::path& home) {
             EXPECT_EQ(::mkfifo((home / "RukaNote.lock").c_str(), 0600), 0);
             return std::unique_ptr<SingleInstance>();
         },
         Kind::NotAFile, Holder::Unknown, "ファイルでないもの"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const auto holder = c.prepare(home.path());
        SingleInstance refused(home.path());
        ASSERT_FALSE(refused.acquire());
        EXPECT_EQ(refused.refusal().kind, c.kind);
        EXPECT_EQ(refused.refusal().holder, c.holder);
        const std::string text = refusalText(refused);
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
    }
    TempHome home;
    SingleInstance missing(home.path() / "no such folder");
    ASSERT_FALSE(missing.acquire());
    EXPECT_EQ(missing.refusal().kind, Kind::CannotOpen);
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
