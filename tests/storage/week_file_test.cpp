#include "storage/week_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/dates_errors.h"
#include "support/fakes.h"
#include "support/record_fixtures.h"

namespace diary::storage {
namespace {

namespace fs = std::filesystem;
using testing::errorNumberOf;
using testing::hexBytes;
using testing::kMeetingHex;
using testing::meeting;
using testing::rawRecord;
using testing::rawRecords;
using testing::readFileBytes;
using testing::TempHome;
using testing::writeFileBytes;
using testing::ymd;

class WeekFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        makeWeekFolders(home.path(), monday);
        file = weekFilePath(home.path(), monday);
    }
    TempHome home;
    Date monday = ymd(2003, 12, 29);
    fs::path file;
};

// --- the record layout ---------------------------------------------------------------------

TEST(ScheduleRecordBytes, EncodeGivesTheFixture) {
    const std::string bytes = meeting().encode();
    ASSERT_EQ(bytes.size(), ScheduleRecord::kSize);
    EXPECT_EQ(bytes, hexBytes(kMeetingHex));
}

TEST(ScheduleRecordBytes, DecodeReadsTheFixtureWithItsBlanks) {
    const ScheduleRecord r = ScheduleRecord::decode(hexBytes(kMeetingHex));
    EXPECT_EQ(r.x, 330);
    EXPECT_EQ(r.y1, 1350);
    EXPECT_EQ(r.y2, 1650);
    EXPECT_EQ(r.color, 4.0f);
    EXPECT_EQ(r.text, "会議" + std::string(36, ' '));
    EXPECT_EQ(r.date, 37984.0);
}

TEST(ScheduleRecordBytes, NegativeAndLargeNumbersAreLittleEndian) {
    ScheduleRecord r;
    r.x = 6330;
    r.y1 = -2;
    r.y2 = 32767;
    r.color = 1.0f;
    r.text = "";
    r.date = 0.0;
    const std::string bytes = r.encode();
    EXPECT_EQ(bytes.substr(0, 10), hexBytes("BA 18 FE FF FF 7F 00 00 80 3F"));
    EXPECT_EQ(bytes.substr(10, 40), std::string(40, ' '));
    EXPECT_EQ(bytes.substr(50), hexBytes("00 00 00 00 00 00 00 00"));
}

TEST(ScheduleRecordBytes, LongTextIsCutAtFortyBytes) {
    ScheduleRecord r = meeting();
    r.text = std::string(45, 'a');
    EXPECT_EQ(r.encode().substr(10, 40), std::string(40, 'a'));
    std::string twenty;
    for (int i = 0; i < 21; ++i) twenty += "会";
    r.text = twenty;  // 21 double-byte characters: the 21st does not fit
    std::string expected;
    for (int i = 0; i < 20; ++i) expected += hexBytes("89 EF");
    EXPECT_EQ(r.encode().substr(10, 40), expected);
    r.text = "a" + twenty;  // a double-byte character would straddle byte 40: left out
    EXPECT_EQ(r.encode().substr(10, 40), "a" + expected.substr(0, 38) + " ");
}

TEST(ScheduleRecordBytes, ShortInputIsAnErrorNotAnOverread) {
    const std::string bytes = hexBytes(kMeetingHex).substr(0, 57);
    EXPECT_EQ(errorNumberOf([&] { ScheduleRecord::decode(bytes); }), err::InvalidArgument);
}

// --- paths and folders ------------------------------------------------------------------------

TEST(WeekPath, NamedAfterTheMondayInItsYearFolder) {
    const fs::path home = "/diary";
    EXPECT_EQ(weekFilePath(home, ymd(2003, 12, 29)), fs::path("/diary/Data/2003/20031229.dat"));
    EXPECT_EQ(weekFilePath(home, ymd(2004, 1, 5)), fs::path("/diary/Data/2004/20040105.dat"));
    // The week that runs into 2000 stays in the Monday's year folder.
    EXPECT_EQ(weekFilePath(home, ymd(1999, 12, 27)), fs::path("/diary/Data/1999/19991227.dat"));
    EXPECT_EQ(weekTempPath(weekFilePath(home, ymd(1999, 12, 27))),
              fs::path("/diary/Data/1999/19991227.dat2"));
}

TEST(WeekFolders, DataFirstThenTheYearFolderEachOnlyWhenMissing) {
    TempHome home;
    makeWeekFolders(home.path(), ymd(1999, 12, 27));
    EXPECT_TRUE(fs::is_directory(home.path() / "Data" / "1999"));
    EXPECT_FALSE(fs::exists(home.path() / "Data" / "2000"));
    // Existing folders and their content are left alone; a new year is added beside them.
    writeFileBytes(home.path() / "Data" / "1999" / "keep.dat", "x");
    makeWeekFolders(home.path(), ymd(1999, 12, 27));
    makeWeekFolders(home.path(), ymd(2000, 1, 3));
    EXPECT_EQ(readFileBytes(home.path() / "Data" / "1999" / "keep.dat"), "x");
    EXPECT_TRUE(fs::is_directory(home.path() / "Data" / "2000"));
}

TEST(WeekFolders, AFileWhereAFolderBelongsIsAnError) {
    TempHome home;
    writeFileBytes(home.path() / "Data", "not a folder");
    EXPECT_EQ(errorNumberOf([&] { makeWeekFolders(home.path(), ymd(2003, 12, 29)); }),
              err::PathFileAccess);
    EXPECT_EQ(readFileBytes(home.path() / "Data"), "not a folder");
}

// --- reading -------------------------------------------------------------------------------------

TEST_F(WeekFileTest, MissingFileReadsAsNoEntriesAndIsNotCreated) {
    EXPECT_TRUE(readWeek(file, IfMissing::ReadEmpty).empty());
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(WeekFileTest, CreatingReadMakesAnEmptyFile) {
    EXPECT_TRUE(readWeek(file, IfMissing::CreateEmpty).empty());
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST_F(WeekFileTest, EmptyFileIsAWeekWithoutEntries) {
    writeFileBytes(file, "");
    EXPECT_TRUE(readWeek(file, IfMissing::ReadEmpty).empty());
}

TEST_F(WeekFileTest, ReadsTheFixture) {
    writeFileBytes(file, hexBytes(kMeetingHex));
    const auto records = readWeek(file, IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "会議" + std::string(36, ' '));
    EXPECT_EQ(records[0].x, 330);
}

TEST_F(WeekFileTest, PartialTailIsIgnored) {
    for (std::size_t tail : {1u, 30u, 57u}) {
        SCOPED_TRACE(tail);
        writeFileBytes(file, rawRecords(2, rawRecord) + rawRecord(3).substr(0, tail));
        const auto records = readWeek(file, IfMissing::ReadEmpty);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1].encode(), rawRecord(2));
    }
    writeFileBytes(file, rawRecord(1).substr(0, 57));
    EXPECT_TRUE(readWeek(file, IfMissing::ReadEmpty).empty());
}

TEST_F(WeekFileTest, NoCapacityLimit) {
    writeFileBytes(file, rawRecords(150, rawRecord));
    const auto records = readWeek(file, IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 150u);
    EXPECT_EQ(records[100].encode(), rawRecord(101));
    EXPECT_EQ(records[149].encode(), rawRecord(150));
    appendWeekRecord(file, meeting());
    EXPECT_EQ(readWeek(file, IfMissing::ReadEmpty).size(), 151u);
}

TEST_F(WeekFileTest, ArbitraryBytesReadWithoutCrashing) {
    std::string junk;
    for (int i = 0; i < 58 * 3; ++i) junk.push_back(static_cast<char>((i * 37 + 11) % 256));
    writeFileBytes(file, junk);
    const auto records = readWeek(file, IfMissing::ReadEmpty);
    EXPECT_EQ(records.size(), 3u);
}

// --- appending and replacing -------------------------------------------------------------------

TEST_F(WeekFileTest, AppendCreatesTheFileAndAddsAtTheEnd) {
    appendWeekRecord(file, meeting());
    EXPECT_EQ(readFileBytes(file), hexBytes(kMeetingHex));
    ScheduleRecord second = meeting();
    second.text = "ランチ";
    appendWeekRecord(file, second);
    const std::string bytes = readFileBytes(file);
    ASSERT_EQ(bytes.size(), 116u);
    EXPECT_EQ(bytes.substr(0, 58), hexBytes(kMeetingHex));
    EXPECT_EQ(bytes.substr(58), second.encode());
}

TEST_F(WeekFileTest, AppendOverAPartialTailStartsAtItsFirstByte) {
    writeFileBytes(file, rawRecords(2, rawRecord) + std::string(20, '\x7F'));
    appendWeekRecord(file, meeting());
    const std::string bytes = readFileBytes(file);
    ASSERT_EQ(bytes.size(), 3u * 58);
    EXPECT_EQ(bytes.substr(0, 116), rawRecords(2, rawRecord));
    EXPECT_EQ(bytes.substr(116), hexBytes(kMeetingHex));
}

TEST_F(WeekFileTest, AppendingSeveralWritesThemInOrderOverAPartialTail) {
    appendWeekRecords(file, {});
    EXPECT_FALSE(fs::exists(file)) << "nothing to append creates no file";
    writeFileBytes(file, rawRecords(1, rawRecord) + std::string(20, '\x7F'));
    ScheduleRecord second = meeting();
    second.text = "ランチ";
    appendWeekRecords(file, {meeting(), second});
    EXPECT_EQ(readFileBytes(file),
              rawRecords(1, rawRecord) + hexBytes(kMeetingHex) + second.encode());
}

TEST_F(WeekFileTest, ReplaceRewritesOneRecordInPlace) {
    writeFileBytes(file, rawRecords(3, rawRecord));
    replaceWeekRecord(file, 2, meeting());
    const std::string bytes = readFileBytes(file);
    EXPECT_EQ(bytes, rawRecord(1) + hexBytes(kMeetingHex) + rawRecord(3));
}

TEST_F(WeekFileTest, ReplaceAtCountPlusOneAppends) {
    writeFileBytes(file, rawRecords(2, rawRecord));
    replaceWeekRecord(file, 3, meeting());
    EXPECT_EQ(readFileBytes(file), rawRecords(2, rawRecord) + hexBytes(kMeetingHex));
}

TEST_F(WeekFileTest, ReplaceWithABadNumberChangesNothing) {
    writeFileBytes(file, rawRecords(2, rawRecord));
    EXPECT_EQ(errorNumberOf([&] { replaceWeekRecord(file, 0, meeting()); }), err::InvalidArgument);
    EXPECT_EQ(errorNumberOf([&] { replaceWeekRecord(file, 4, meeting()); }), err::InvalidArgument);
    EXPECT_EQ(readFileBytes(file), rawRecords(2, rawRecord));
    const fs::path missing = weekFilePath(home.path(), ymd(2004, 1, 5));
    makeWeekFolders(home.path(), ymd(2004, 1, 5));
    EXPECT_EQ(errorNumberOf([&] { replaceWeekRecord(missing, 2, meeting()); }),
              err::InvalidArgument);
    EXPECT_FALSE(fs::exists(missing));
}

// --- deleting ------------------------------------------------------------------------------------

struct DeleteCase {
    const char* name;
    int count;
    int n;
    std::vector<int> left;  // the slots of rawRecord that remain, in order
};

TEST_F(WeekFileTest, DeleteKeepsTheOthersInOrder) {
    const std::vector<DeleteCase> cases = {
        {"first of three", 3, 1, {2, 3}}, {"middle of three", 3, 2, {1, 3}},
        {"last of three", 3, 3, {1, 2}},  {"only record", 1, 1, {}},
        {"middle of 100", 100, 50, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(file, rawRecords(c.count, rawRecord));
        deleteWeekRecord(file, static_cast<std::size_t>(c.n));
        std::string expected;
        if (c.count == 100) {
            for (int i = 1; i <= 100; ++i)
                if (i != c.n) expected += rawRecord(i);
        } else {
            for (int i : c.left) expected += rawRecord(i);
        }
        ASSERT_TRUE(fs::exists(file)) << "the week file itself is never removed";
        EXPECT_EQ(readFileBytes(file), expected);
        EXPECT_FALSE(fs::exists(weekTempPath(file)));
    }
}

TEST_F(WeekFileTest, DeleteMovesUndecodableBytesUnchanged) {
    // Records written by another program: text bytes that are no CP932 and a NaN date.
    std::string odd = hexBytes("4A 01 46 05 72 06 00 00 80 40");
    odd += hexBytes("80 A0 FD FE FF 81 20 85 40");
    odd += std::string(31, '\0');
    odd += hexBytes("01 00 00 00 00 00 F8 7F");
    ASSERT_EQ(odd.size(), 58u);
    std::string odd2 = odd;
    odd2[10] = '\x81';  // a lone lead byte at the start of the text
    writeFileBytes(file, odd + rawRecord(2) + odd2 + "tail");
    deleteWeekRecord(file, 2);
    // The partial tail goes with the rewrite; the moved records are copied byte for byte.
    EXPECT_EQ(readFileBytes(file), odd + odd2);
}

TEST_F(WeekFileTest, DeleteReplacesAStaleTemporaryFile) {
    writeFileBytes(weekTempPath(file), "left over from an interrupted delete");
    writeFileBytes(file, rawRecords(3, rawRecord));
    deleteWeekRecord(file, 1);
    EXPECT_EQ(readFileBytes(file), rawRecord(2) + rawRecord(3));
    EXPECT_FALSE(fs::exists(weekTempPath(file)));
}

TEST_F(WeekFileTest, DeleteWithABadNumberChangesNothing) {
    writeFileBytes(file, rawRecords(3, rawRecord));
    EXPECT_EQ(errorNumberOf([&] { deleteWeekRecord(file, 0); }), err::InvalidArgument);
    EXPECT_EQ(errorNumberOf([&] { deleteWeekRecord(file, 4); }), err::InvalidArgument);
    EXPECT_EQ(readFileBytes(file), rawRecords(3, rawRecord));
    EXPECT_FALSE(fs::exists(weekTempPath(file)));
}

TEST_F(WeekFileTest, DeleteFromAMissingFileIsFileNotFound) {
    EXPECT_EQ(errorNumberOf([&] { deleteWeekRecord(file, 1); }), err::FileNotFound);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(weekTempPath(file)));
}

TEST_F(WeekFileTest, ReadBackWhatWasWritten) {
    ScheduleRecord r = meeting();
    r.text = "ﾙｶﾉｰﾄ ～ ①纊 \\~";
    appendWeekRecord(file, r);
    const auto records = readWeek(file, IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    // 16 bytes of text: 5 half-width katakana, 3 double-byte characters, 5 single bytes.
    EXPECT_EQ(records[0].text, r.text + std::string(24, ' '));
}

}  // namespace
}  // namespace diary::storage
