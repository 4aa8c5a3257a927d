#include "storage/holiday_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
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
using testing::kHolidayHex;
using testing::rawHoliday;
using testing::rawRecords;
using testing::readFileBytes;
using testing::TempHome;
using testing::writeFileBytes;
using testing::ymd;

// --- layout -----------------------------------------------------------------------------------

TEST(HolidayRecordBytes, EncodeAndDecodeTheFixture) {
    const HolidayRecord r{36283.0, "会議"};
    EXPECT_EQ(r.encode(), hexBytes(kHolidayHex));
    const HolidayRecord back = HolidayRecord::decode(hexBytes(kHolidayHex));
    EXPECT_EQ(back.date, 36283.0);
    EXPECT_EQ(back.name, "会議      ");
    EXPECT_EQ(errorNumberOf([] { HolidayRecord::decode(hexBytes("00 00 00")); }),
              err::InvalidArgument);
}

TEST(HolidayPath, InTheHomeFolder) {
    EXPECT_EQ(holidayFilePath("/diary"), fs::path("/diary/shukujitu.dat"));
    EXPECT_EQ(holidayTempPath("/diary"), fs::path("/diary/shukujitu.dat2"));
}

// --- Make record and Key ----------------------------------------------------------------

struct MakeCase {
    const char* name;
    const char* month;
    const char* day;
    Date today;
    Date stored;
    const char* key;
};

TEST(MakeHolidayRecord, MonthAndDayInTheClocksYear) {
    const std::vector<MakeCase> cases = {
        {"5/3 in 1999", "5", "3", ymd(1999, 8, 1), ymd(1999, 5, 3), "05/03"},
        {"two-digit texts", "05", "03", ymd(1999, 8, 1), ymd(1999, 5, 3), "05/03"},
        {"blanks around the numbers", " 5 ", " 3", ymd(1999, 8, 1), ymd(1999, 5, 3), "05/03"},
        {"New Year's Eve", "12", "31", ymd(2003, 1, 1), ymd(2003, 12, 31), "12/31"},
        {"29 February in a leap year stays", "2", "29", ymd(2000, 6, 1), ymd(2000, 2, 29), "02/29"},
        {"29 February in 2001 goes to 2004", "2", "29", ymd(2001, 6, 1), ymd(2004, 2, 29), "02/29"},
        {"29 February in 2097 skips 2100", "2", "29", ymd(2097, 1, 1), ymd(2104, 2, 29), "02/29"},
        {"28 February of a common year", "2", "28", ymd(2003, 1, 1), ymd(2003, 2, 28), "02/28"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HolidayRecord r = makeHolidayRecord(c.month, c.day, "祝日", c.today);
        EXPECT_EQ(r.date, toOleDate(c.stored));
        EXPECT_EQ(holidayKey(r), std::optional<std::string>(c.key));
    }
    EXPECT_EQ(makeHolidayRecord("5", "3", "会議", ymd(1999, 8, 1)).encode(), hexBytes(kHolidayHex));
}

TEST(MakeHolidayRecord, ImpossibleDatesAndNonNumbersAreATypeMismatch) {
    const char* const bad[][2] = {{"4", "31"},  {"13", "1"},  {"0", "1"},  {"5", "0"},
                                  {"2", "30"},  {"abc", "1"}, {"5", ""},   {"", "3"},
                                  {"5.5", "3"}, {"-5", "3"},  {"5", "3x"}, {"99999", "1"}};
    for (const auto& md : bad) {
        SCOPED_TRACE(std::string(md[0]) + "/" + md[1]);
        EXPECT_EQ(errorNumberOf([&] { makeHolidayRecord(md[0], md[1], "x", ymd(2003, 1, 1)); }),
                  err::TypeMismatch);
    }
}

TEST(MakeHolidayRecord, NameIsCutOrPaddedToTenBytes) {
    const Date today = ymd(2003, 1, 1);
    // Six double-byte characters: the first five fill the field.
    const HolidayRecord six = makeHolidayRecord("5", "3", "憲法記念日だ", today);
    EXPECT_EQ(six.name, "憲法記念日");
    EXPECT_EQ(six.encode().substr(8), hexBytes("8C 9B 96 40 8B 4C 94 4F 93 FA"));
    EXPECT_EQ(makeHolidayRecord("5", "3", "abcdefghij", today).name, "abcdefghij");
    EXPECT_EQ(makeHolidayRecord("5", "3", "abcdefghijk", today).name, "abcdefghij");
    EXPECT_EQ(makeHolidayRecord("5", "3", "元日", today).name, "元日      ");
    // A double-byte character that would straddle byte 10 is left out.
    EXPECT_EQ(makeHolidayRecord("5", "3", "a憲法記念日", today).name, "a憲法記念 ");
}

TEST(HolidayKey, DamagedDateHasNoKey) {
    EXPECT_FALSE(holidayKey({std::numeric_limits<double>::quiet_NaN(), "x"}).has_value());
    EXPECT_FALSE(holidayKey({1e12, "x"}).has_value());
    EXPECT_EQ(holidayKey({36283.75, "x"}), std::optional<std::string>("05/03"));
}

// --- the file ---------------------------------------------------------------------------------

TEST(HolidayFile, ReadingCreatesAnEmptyFile) {
    TempHome home;
    EXPECT_TRUE(readHolidays(home.path()).empty());
    ASSERT_TRUE(fs::exists(holidayFilePath(home.path())));
    EXPECT_EQ(fs::file_size(holidayFilePath(home.path())), 0u);
}

TEST(HolidayFile, SixtyHolidaysAllRead) {
    TempHome home;
    writeFileBytes(holidayFilePath(home.path()), rawRecords(60, rawHoliday));
    const auto records = readHolidays(home.path());
    ASSERT_EQ(records.size(), 60u);
    EXPECT_EQ(records[50].encode(), rawHoliday(51));
    EXPECT_EQ(records[59].encode(), rawHoliday(60));
}

TEST(HolidayFile, PartialTailIgnoredAndOverwrittenByAppend) {
    TempHome home;
    const fs::path file = holidayFilePath(home.path());
    writeFileBytes(file, rawRecords(2, rawHoliday) + "\x01\x02\x03");
    EXPECT_EQ(readHolidays(home.path()).size(), 2u);
    appendHoliday(home.path(), HolidayRecord{36283.0, "会議"});
    EXPECT_EQ(readFileBytes(file), rawRecords(2, rawHoliday) + hexBytes(kHolidayHex));
}

TEST(HolidayFile, ReplaceInPlaceAndAtCountPlusOne) {
    TempHome home;
    const fs::path file = holidayFilePath(home.path());
    writeFileBytes(file, rawRecords(3, rawHoliday));
    replaceHoliday(home.path(), 1, HolidayRecord{36283.0, "会議"});
    EXPECT_EQ(readFileBytes(file), hexBytes(kHolidayHex) + rawHoliday(2) + rawHoliday(3));
    replaceHoliday(home.path(), 4, HolidayRecord{36283.0, "会議"});
    EXPECT_EQ(readFileBytes(file).size(), 4u * 18);
    EXPECT_EQ(errorNumberOf([&] {
                  replaceHoliday(home.path(), 6, {1.0, ""});
              }),
              err::InvalidArgument);
}

TEST(HolidayFile, DeleteFirstLastAndOnly) {
    TempHome home;
    const fs::path file = holidayFilePath(home.path());
    writeFileBytes(file, rawRecords(3, rawHoliday));
    deleteHoliday(home.path(), 1);
    EXPECT_EQ(readFileBytes(file), rawHoliday(2) + rawHoliday(3));
    deleteHoliday(home.path(), 2);
    EXPECT_EQ(readFileBytes(file), rawHoliday(2));
    deleteHoliday(home.path(), 1);
    ASSERT_TRUE(fs::exists(file)) << "an empty holiday file, not a missing one";
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_FALSE(fs::exists(holidayTempPath(home.path())));
}

TEST(HolidayFile, DeleteMovesUndecodableNamesUnchanged) {
    TempHome home;
    const fs::path file = holidayFilePath(home.path());
    const std::string odd = hexBytes("00 00 00 00 00 00 F0 7F 80 81 A0 FD FE FF 85 40 81 20");
    writeFileBytes(file, rawHoliday(1) + odd + odd);
    deleteHoliday(home.path(), 1);
    EXPECT_EQ(readFileBytes(file), odd + odd);
}

}  // namespace
}  // namespace diary::storage
