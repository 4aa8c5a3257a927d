#include "entry/entry_rules.h"

#include <gtest/gtest.h>

#include "base/diary_error.h"

namespace diary {
namespace {

TEST(EntryRules, PrefillTextsOfAHeight) {
    struct {
        double y;
        const char* hour;
        const char* minute;
    } cases[] = {
        {1650, "9", "00"}, {2100, "10", "30"}, {1100, "7", "10"},  {5300, "21", "10"},
        {1675, "9", "5"},  {1679.9, "9", "5"}, {-1050, "0", "00"}, {900, "6", "30"},
        {1045, "6", "59"}, {-1040, "0", "2"},
    };
    for (const auto& c : cases) {
        const entry::TimeTexts t = entry::timeTextsOfY(c.y);
        EXPECT_EQ(t.hour, c.hour) << c.y;
        EXPECT_EQ(t.minute, c.minute) << c.y;
    }
}

TEST(EntryRules, HeightOfTheFieldsReadsTheirLeadingNumbers) {
    struct {
        const char* hour;
        const char* minute;
        double y;
    } cases[] = {
        {"9", "00", 1650}, {"10", "30", 2100}, {"08", "05", 1375},  {"07.5", "00", 1200},
        {"", "00", -1050}, {"abc", "", -1050}, {" 12x", "5", 2575}, {"21", "20", 5350},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entry::yOfTimeFields(c.hour, c.minute), c.y) << c.hour << ":" << c.minute;
    }
}

TEST(EntryRules, DayOfAColumn) {
    EXPECT_EQ(entry::dayOfColumnX(330), 1);
    EXPECT_EQ(entry::dayOfColumnX(1330), 2);
    EXPECT_EQ(entry::dayOfColumnX(6330), 7);
    try {
        entry::dayOfColumnX(7330);
        FAIL() << "no error";
    } catch (const DiaryError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

TEST(EntryRules, RecordPutsTheTimesInOrderAndRoundsHalvesToEven) {
    const storage::ScheduleRecord r =
        entry::makeEntryRecord(1330, 2100.5, 1650.5, 4.0f, "abc", makeDate(2003, 12, 30));
    EXPECT_EQ(r.x, 1330);
    EXPECT_EQ(r.y1, 1650);
    EXPECT_EQ(r.y2, 2100);
    EXPECT_EQ(r.color, 4.0f);
    EXPECT_EQ(r.text, "abc");
    EXPECT_EQ(r.date, 37985.0);
    EXPECT_EQ(entry::makeEntryRecord(330, 1651.5, 1700, 0, "", makeDate(2003, 12, 29)).y1, 1652);
}

TEST(EntryRules, AHeightBeyondSixteenBitsIsAnOverflow) {
    // An hour of 120 gives y = 34950.
    try {
        entry::makeEntryRecord(330, entry::yOfTimeFields("120", "0"), 1650, 0, "",
                               makeDate(2003, 12, 29));
        FAIL() << "no error";
    } catch (const DiaryError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(EntryRules, OptionsOfColourCodes) {
    EXPECT_EQ(entry::optionOfColorCode(0), 0);
    EXPECT_EQ(entry::optionOfColorCode(4), 1);
    EXPECT_EQ(entry::optionOfColorCode(1), 2);
    EXPECT_EQ(entry::optionOfColorCode(7), -1);
    EXPECT_EQ(entry::optionOfColorCode(4.5f), -1);
}

}  // namespace
}  // namespace diary
