#include "holidays/holiday_list.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace diary::holidays {
namespace {

using storage::HolidayRecord;
using testing::hexBytes;
using testing::TempHome;
using testing::writeFileBytes;

// 18-byte records: OLE date (little-endian double), 10 bytes of CP932 name.
const std::string k1223 = hexBytes("00000000408be240") + "Emperor   ";   // 2003/12/23
const std::string k0101 = hexBytes("00000000c05ee240") + "NewYear   ";   // 2003/01/01
const std::string k0503 = hexBytes("0000000000 6ee240") + "Kenpo     ";  // 2003/05/03
// 2003/05/03 "憲法記念日": five double-byte characters fill the 10 bytes.
const std::string k0503Jp = hexBytes("00000000006ee240 8c9b 9640 8b4c 944f 93fa");

TEST(HolidayList, SortedByTextWhateverTheFileOrder_EachEntryKeepsItsRecord) {
    TempHome home;
    writeFileBytes(storage::holidayFilePath(home.path()), k1223 + k0101 + k0503);
    const auto list = readHolidayList(home.path());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].text, "01/01NewYear   ");
    EXPECT_EQ(list[0].record, 2u);
    EXPECT_EQ(list[1].text, "05/03Kenpo     ");
    EXPECT_EQ(list[1].record, 3u);
    EXPECT_EQ(list[2].text, "12/23Emperor   ");
    EXPECT_EQ(list[2].record, 1u);
}

TEST(HolidayList, SameDaySortsByName_IdenticalEntriesKeepFileOrder) {
    TempHome home;
    const std::string b = hexBytes("00000000006ee240") + "B         ";
    const std::string a = hexBytes("00000000006ee240") + "A         ";
    writeFileBytes(storage::holidayFilePath(home.path()), b + a + b);
    const auto list = readHolidayList(home.path());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].text, "05/03A         ");
    EXPECT_EQ(list[0].record, 2u);
    EXPECT_EQ(list[1].record, 1u);
    EXPECT_EQ(list[2].record, 3u);
}

TEST(HolidayList, DoubleByteNameIsPaddedToTenCharacters) {
    TempHome home;
    writeFileBytes(storage::holidayFilePath(home.path()), k0503Jp);
    const auto list = readHolidayList(home.path());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].text, "05/03憲法記念日     ");
}

TEST(HolidayList, MissingFileIsCreatedEmpty_TrailingPartIgnored) {
    TempHome home;
    EXPECT_TRUE(readHolidayList(home.path()).empty());
    EXPECT_TRUE(std::filesystem::exists(storage::holidayFilePath(home.path())));
    EXPECT_EQ(std::filesystem::file_size(storage::holidayFilePath(home.path())), 0u);

    writeFileBytes(storage::holidayFilePath(home.path()), k0101 + "12345");
    EXPECT_EQ(readHolidayList(home.path()).size(), 1u);
}

TEST(HolidayList, DamagedDateIsListedSoItCanBeDeleted) {
    // A date of 1e300 days is no day at all.
    const HolidayRecord damaged{1e300, "Broken    "};
    const auto list = buildHolidayList({damaged});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].text, "\?\?/\?\?Broken    ");
}

TEST(HolidayList, NoCapacity) {
    std::vector<HolidayRecord> many(250, HolidayRecord{37744.0, "X         "});
    EXPECT_EQ(buildHolidayList(many).size(), 250u);
}

struct FieldsCase {
    const char* name;
    const char* entry;
    const char* month;
    const char* day;
    const char* boxName;
};

class EntryFieldsTest : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(EntryFieldsTest, SelectingFillsTheBoxes) {
    const auto& c = GetParam();
    const EntryFields f = fieldsOfEntry(c.entry);
    EXPECT_EQ(f.month, c.month);
    EXPECT_EQ(f.day, c.day);
    EXPECT_EQ(f.name, c.boxName);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EntryFieldsTest,
    ::testing::Values(
        FieldsCase{"ShortName_BlanksDropped", "05/03Kenpo     ", "05", "03", "Kenpo"},
        // The whole ten characters, not only the first eight.
        FieldsCase{"TenCharacterName_Whole", "11/03CultureDay", "11", "03", "CultureDay"},
        FieldsCase{"DoubleByteName", "05/03憲法記念日     ", "05", "03", "憲法記念日"},
        FieldsCase{"InnerBlankKept", "01/01New Year  ", "01", "01", "New Year"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace diary::holidays
