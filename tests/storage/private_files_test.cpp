// The diary is personal: what it makes is its owner's only, and what exists keeps its
// mode. A replace through a temporary file is made durable by flushing the folder after
// the rename.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "entry_fixture.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "storage/record_file.h"
#include "storage/settings_file.h"
#include "storage/week_file.h"
#include "support/dates_errors.h"
#include "support/fakes.h"
#include "support/file_faults.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace diary::storage {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;
using testing::ymd;

using fixture::entry;

const Date kWeekMonday = ymd(2026, 5, 11);

// The week file of kWeekMonday with the entries 一 and 二.
fs::path weekOfTwo(const fs::path& home) {
    makeWeekFolders(home, kWeekMonday);
    const fs::path week = weekFilePath(home, kWeekMonday);
    appendWeekRecord(week, entry("一"));
    appendWeekRecord(week, entry("二"));
    return week;
}

#ifndef _WIN32
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// The umask that users commonly have, which lets others of the machine read.
class OpenUmask {
  public:
    OpenUmask() : saved_(::umask(022)) {}
    ~OpenUmask() { ::umask(saved_); }

  private:
    mode_t saved_;
};

TEST(PrivateDiary, NewFoldersAndFilesAreTheOwnersOnly) {
    OpenUmask umask;
    TempHome home;
    const fs::path week = weekOfTwo(home.path());
    deleteWeekRecord(week, 1);  // the rewritten file
    makeMemoFolders(home.path(), 2027);
    appendMemo(memoFilePath(home.path(), 2027, 1), {1, "メモ"});
    appendHoliday(home.path(), {46023.0, "元日"});
    writeDefaultSettings(home.path());

    const std::vector<std::pair<fs::path, unsigned>> expected = {
        {home.path() / "Data", 0700u},
        {home.path() / "Data" / "2026", 0700u},
        {home.path() / "Data" / "2027", 0700u},
        {week, 0600u},
        {memoFilePath(home.path(), 2027, 1), 0600u},
        {holidayFilePath(home.path()), 0600u},
        {settingsFilePath(home.path()), 0600u},
    };
    for (const auto& [path, mode] : expected)
        EXPECT_EQ(modeOf(path), mode) << fs::relative(path, home.path());
}

TEST(PrivateDiary, ExistingFoldersAndFilesKeepTheirModes) {
    OpenUmask umask;
    TempHome home;
    fs::create_directories(home.path() / "Data" / "2026");
    fs::permissions(home.path() / "Data", fs::perms(0755));
    fs::permissions(home.path() / "Data" / "2026", fs::perms(0750));
    const fs::path week = weekFilePath(home.path(), kWeekMonday);
    testing::writeFileBytes(week, entry("一").encode() + entry("二").encode());
    fs::permissions(week, fs::perms(0644));
    testing::writeFileBytes(settingsFilePath(home.path()), "[x]\r\n");
    fs::permissions(settingsFilePath(home.path()), fs::perms(0640));

    makeWeekFolders(home.path(), kWeekMonday);
    appendWeekRecord(week, entry("三"));
    deleteWeekRecord(week, 1);
    ASSERT_TRUE(writeSettingsIfExists(home.path(), 1, 2, 3, 4));

    EXPECT_EQ(modeOf(home.path() / "Data"), 0755u);
    EXPECT_EQ(modeOf(home.path() / "Data" / "2026"), 0750u);
    EXPECT_EQ(modeOf(week), 0644u);
    EXPECT_EQ(modeOf(settingsFilePath(home.path())), 0640u);
}

// The rename puts the new file in place; only the folder's flush after it makes the new
// name survive a power loss (on POSIX; NTFS journals the rename itself). Every replace through a
// temporary file flushes the folder of the file, after the rename and once.
TEST(DurableReplace, TheFolderIsFlushedAfterTheRename) {
    TempHome home;
    const fs::path week = weekOfTwo(home.path());
    writeDefaultSettings(home.path());
    const std::vector<std::pair<const char*, std::function<void()>>> replaces = {
        {"delete of an entry", [&] { deleteWeekRecord(week, 1); }},
        {"settings", [&] { (void)writeSettingsIfExists(home.path(), 1, 2, 3, 4); }},
    };
    for (const auto& [name, replace] : replaces) {
        std::vector<std::pair<FileCall, fs::path>> calls;
        {
            testing::FileCallHook hook([&](FileCall call, const fs::path& p) {
                if (call == FileCall::Rename || call == FileCall::SyncFolder)
                    calls.emplace_back(call, p);
                return 0;
            });
            replace();
        }
        ASSERT_EQ(calls.size(), 2u) << name;
        EXPECT_EQ(calls[0].first, FileCall::Rename) << name;
        EXPECT_EQ(calls[1].first, FileCall::SyncFolder) << name;
        EXPECT_EQ(calls[1].second, calls[0].second.parent_path()) << name;
    }
}

#endif

// A folder that cannot be flushed after the rename is no error: the file has been
// replaced, and an operation that reports an error has changed no file.
TEST(DurableReplace, AFailingFolderFlushIsNotReported) {
    TempHome home;
    const fs::path week = weekOfTwo(home.path());
    testing::InjectFaults faults({{FileCall::SyncFolder, EIO}});
    deleteWeekRecord(week, 1);
    EXPECT_EQ(testing::readFileBytes(week), entry("二").encode());
}

}  // namespace
}  // namespace diary::storage
