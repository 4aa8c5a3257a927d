// Failing file operations: every one throws a DiaryError with a file error number and
// leaves the files as they were.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "entry_fixture.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "storage/record_file.h"
#include "storage/settings_file.h"
#include "storage/week_file.h"
#include "support/dates_errors.h"
#include "support/fakes.h"
#include "support/write_protect.h"

namespace diary::storage {
namespace {

namespace fs = std::filesystem;
using fixture::entry;
using testing::errorNumberOf;
using testing::readFileBytes;
using testing::TempHome;
using testing::writeFileBytes;
using testing::WriteProtect;
using testing::ymd;

std::string threeRecords() {
    return entry("一").encode() + entry("二").encode() + entry("三").encode();
}

class WeekFailureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        makeWeekFolders(home.path(), monday);
        file = weekFilePath(home.path(), monday);
        folder = file.parent_path();
    }
    TempHome home;
    Date monday = ymd(2003, 12, 29);
    fs::path file;
    fs::path folder;
};

TEST_F(WeekFailureTest, MissingFolderIsPathNotFoundAndNothingIsMade) {
    const fs::path elsewhere = weekFilePath(home.path(), ymd(2005, 1, 3));
    EXPECT_EQ(errorNumberOf([&] { appendWeekRecord(elsewhere, entry("x")); }), err::PathNotFound);
    EXPECT_EQ(errorNumberOf([&] { readWeek(elsewhere, IfMissing::CreateEmpty); }),
              err::PathNotFound);
    EXPECT_EQ(errorNumberOf([&] { replaceWeekRecord(elsewhere, 1, entry("x")); }),
              err::PathNotFound);
    EXPECT_FALSE(fs::exists(elsewhere.parent_path()));
}

TEST_F(WeekFailureTest, AFileInThePlaceOfTheFolderIsPathNotFound) {
    // Works as root too: no permission is involved.
    fs::remove(folder);
    writeFileBytes(folder, "a file named like the year folder");
    EXPECT_EQ(errorNumberOf([&] { appendWeekRecord(file, entry("x")); }), err::PathNotFound);
    EXPECT_EQ(readFileBytes(folder), "a file named like the year folder");
}

TEST_F(WeekFailureTest, ReadOnlyFolderRefusesANewFile) {
    WriteProtect guard(folder);
    REQUIRE_WRITE_PROTECT(guard);
    EXPECT_EQ(errorNumberOf([&] { appendWeekRecord(file, entry("x")); }), err::PermissionDenied);
    EXPECT_EQ(errorNumberOf([&] { readWeek(file, IfMissing::CreateEmpty); }),
              err::PermissionDenied);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(WeekFailureTest, ReadOnlyFileIsStillReadButRefusesEveryChange) {
    writeFileBytes(file, threeRecords());
    WriteProtect guard(file);
    REQUIRE_WRITE_PROTECT(guard);
    EXPECT_EQ(readWeek(file, IfMissing::ReadEmpty).size(), 3u);
    EXPECT_EQ(errorNumberOf([&] { appendWeekRecord(file, entry("x")); }), err::PermissionDenied);
    EXPECT_EQ(errorNumberOf([&] { replaceWeekRecord(file, 2, entry("x")); }),
              err::PermissionDenied);
    EXPECT_EQ(errorNumberOf([&] { deleteWeekRecord(file, 2); }), err::PermissionDenied);
    EXPECT_EQ(readFileBytes(file), threeRecords());
    EXPECT_FALSE(fs::exists(weekTempPath(file)));
}

TEST_F(WeekFailureTest, DeleteInAReadOnlyFolderLeavesTheFileAsItWas) {
    writeFileBytes(file, threeRecords());
    WriteProtect guard(folder);
    REQUIRE_WRITE_PROTECT(guard);
    EXPECT_EQ(errorNumberOf([&] { deleteWeekRecord(file, 1); }), err::PermissionDenied);
    EXPECT_EQ(readFileBytes(file), threeRecords());
    EXPECT_FALSE(fs::exists(weekTempPath(file)));
}

TEST_F(WeekFailureTest, DeleteThatCannotWriteItsTemporaryFileChangesNothing) {
    // A folder where the temporary file belongs makes its creation fail for any user.
    writeFileBytes(file, threeRecords());
    fs::create_directory(weekTempPath(file));
    writeFileBytes(weekTempPath(file) / "inside", "x");
    EXPECT_EQ(errorNumberOf([&] { deleteWeekRecord(file, 2); }), err::PathFileAccess);
    EXPECT_EQ(readFileBytes(file), threeRecords());
    // Not ours to remove: it was there before.
    EXPECT_EQ(readFileBytes(weekTempPath(file) / "inside"), "x");
}

#ifdef __linux__
TEST(DiskFull, AppendReportsDiskFull) {
    // /dev/full accepts an open for writing and answers every write with ENOSPC.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
    EXPECT_EQ(errorNumberOf([] { appendRecord("/dev/full", std::string(58, 'x')); }),
              err::DiskFull);
}
#endif

TEST(HolidayFailure, ReadOnlyHomeRefusesToCreateTheHolidayFile) {
    TempHome home;
    WriteProtect guard(home.path());
    REQUIRE_WRITE_PROTECT(guard);
    EXPECT_EQ(errorNumberOf([&] { readHolidays(home.path()); }), err::PermissionDenied);
    EXPECT_FALSE(fs::exists(holidayFilePath(home.path())));
}

TEST(HolidayFailure, MissingHomeIsPathNotFound) {
    TempHome home;
    const fs::path gone = home.path() / "no such folder";
    EXPECT_EQ(errorNumberOf([&] { readHolidays(gone); }), err::PathNotFound);
    EXPECT_EQ(errorNumberOf([&] {
                  appendHoliday(gone, HolidayRecord{1.0, "x"});
              }),
              err::PathNotFound);
    EXPECT_FALSE(fs::exists(gone));
}

TEST(HolidayFailure, DeleteFromAReadOnlyFileKeepsItsRecords) {
    TempHome home;
    const std::string bytes =
        HolidayRecord{36283.0, "一"}.encode() + HolidayRecord{36284.0, "二"}.encode();
    writeFileBytes(holidayFilePath(home.path()), bytes);
    WriteProtect guard(holidayFilePath(home.path()));
    REQUIRE_WRITE_PROTECT(guard);
    EXPECT_EQ(errorNumberOf([&] { deleteHoliday(home.path(), 1); }), err::PermissionDenied);
    EXPECT_EQ(readFileBytes(holidayFilePath(home.path())), bytes);
    EXPECT_FALSE(fs::exists(holidayTempPath(home.path())));
}

TEST(MemoFailure, WritingWithoutTheYearFolderIsPathNotFound) {
    TempHome home;
    const fs::path file = memoFilePath(home.path(), 1999, 5);
    EXPECT_EQ(errorNumberOf([&] { appendMemo(file, MemoRecord{3, "x"}); }), err::PathNotFound);
    EXPECT_FALSE(fs::exists(home.path() / "Data"));
}

TEST(MemoFailure, MakingFoldersInAReadOnlyHomeIsRefused) {
    TempHome home;
    WriteProtect guard(home.path());
    REQUIRE_WRITE_PROTECT(guard);
    EXPECT_EQ(errorNumberOf([&] { makeMemoFolders(home.path(), 1999); }), err::PermissionDenied);
    EXPECT_FALSE(fs::exists(home.path() / "Data"));
}

TEST(SettingsFailure, ReadOnlySettingsFileKeepsItsContent) {
    TempHome home;
    writeDefaultSettings(home.path());
    const std::string before = readFileBytes(settingsFilePath(home.path()));
    WriteProtect guard(settingsFilePath(home.path()));
    REQUIRE_WRITE_PROTECT(guard);
    EXPECT_EQ(errorNumberOf([&] { writeSettingsIfExists(home.path(), 1, 2, 3, 4); }),
              err::PermissionDenied);
    EXPECT_EQ(readFileBytes(settingsFilePath(home.path())), before);
}

TEST(SettingsFailure, DefaultsInAReadOnlyHomeAreRefused) {
    TempHome home;
    WriteProtect guard(home.path());
    REQUIRE_WRITE_PROTECT(guard);
    EXPECT_EQ(errorNumberOf([&] { writeDefaultSettings(home.path()); }), err::PermissionDenied);
    EXPECT_FALSE(fs::exists(settingsFilePath(home.path())));
}

}  // namespace
}  // namespace diary::storage
