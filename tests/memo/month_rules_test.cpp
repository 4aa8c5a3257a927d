// The Qt-free rules of the month window: days of a month, Sundays, holidays, memo lines.
#include <gtest/gtest.h>

#include <chrono>

#include "base/dates.h"
#include "memo/month_fill.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"

namespace diary::memo {
namespace {
using namespace std::chrono;

storage::HolidayRecord holiday(int y, int m, int d, std::string name = "祝日      ") {
    return {
        toOleDate(Date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}}),
        std::move(name)};
}

TEST(MonthDays, LengthsFromTheFirstPlusDays) {
    struct Case {
        const char* name;
        int y, m, lastDay;
    } cases[] = {{"February 2000 (leap by 400)", 2000, 2, 29},
                 {"February 1999", 1999, 2, 28},
                 {"February 1900 (not leap)", 1900, 2, 28},
                 {"February 2004", 2004, 2, 29},
                 {"April", 2001, 4, 30},
                 {"December", 2001, 12, 31},
                 {"January", 2002, 1, 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int d = 1; d <= 31; ++d) EXPECT_EQ(dayExists(c.y, c.m, d), d <= c.lastDay) << d;
    }
}

TEST(MonthDays, TagsArePlainNumbersAndReadBack) {
    EXPECT_EQ(dayTag(2000, 2, 5), "2000/2/5");
    EXPECT_EQ(dayTag(1999, 12, 31), "1999/12/31");
    EXPECT_EQ(tagDate("2000/2/29"), (Date{year{2000}, February, day{29}}));
    EXPECT_EQ(tagDate(""), std::nullopt);
    EXPECT_EQ(tagDate("1999/2/29"), std::nullopt);
    EXPECT_EQ(tagDate("2000/2/"), std::nullopt);
    EXPECT_EQ(tagDate("2000/2/3x"), std::nullopt);
}

// Months whose 1st falls on each weekday; the Sundays are checked against <chrono>.
TEST(MonthDays, SundaysForEveryStartingWeekday) {
    struct Case {
        const char* name;
        int y, m;
        std::vector<int> sundays;
    } cases[] = {
        {"Sunday start (Oct 2000)", 2000, 10, {1, 8, 15, 22, 29}},
        {"Monday start (May 2000)", 2000, 5, {7, 14, 21, 28}},
        {"Tuesday start (Feb 2000)", 2000, 2, {6, 13, 20, 27}},
        {"Wednesday start (Mar 2000)", 2000, 3, {5, 12, 19, 26}},
        {"Thursday start (Jun 2000)", 2000, 6, {4, 11, 18, 25}},
        {"Friday start, 31 days (Dec 2000)", 2000, 12, {3, 10, 17, 24, 31}},
        {"Saturday start (Jan 2000)", 2000, 1, {2, 9, 16, 23, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sundaysOf(c.y, c.m), c.sundays);
        std::vector<int> fromChrono;
        for (int d = 1; d <= daysInMonth(c.y, c.m); ++d) {
            const sys_days sd{year{c.y} / month{static_cast<unsigned>(c.m)} /
                              day{static_cast<unsigned>(d)}};
            if (weekday{sd} == Sunday) fromChrono.push_back(d);
        }
        EXPECT_EQ(sundaysOf(c.y, c.m), fromChrono);
    }
}

TEST(MonthDays, HolidaysOfTheMonthWhateverTheirYear) {
    // May alone can hold four holidays; none of them is dropped.
    const std::vector<storage::HolidayRecord> file = {
        holiday(1999, 1, 1), holiday(1985, 5, 3),  holiday(2030, 5, 4),  holiday(2000, 5, 5),
        holiday(1990, 5, 6), holiday(2000, 2, 29), holiday(2001, 11, 3), holiday(2000, 5, 31),
    };
    EXPECT_EQ(holidayDaysOf(file, 2003, 5), (std::vector<int>{3, 4, 5, 6, 31}));
    EXPECT_EQ(holidayDaysOf(file, 1999, 1), (std::vector<int>{1}));
    EXPECT_EQ(holidayDaysOf(file, 2004, 2), (std::vector<int>{29}));
    EXPECT_EQ(holidayDaysOf(file, 2003, 2), (std::vector<int>{})) << "no 29 in a common February";
    EXPECT_EQ(holidayDaysOf(file, 2003, 6), (std::vector<int>{}));
    EXPECT_EQ(holidayDaysOf({}, 2003, 12), (std::vector<int>{}));
}

TEST(MonthDays, DamagedHolidayDateMarksNothing) {
    const std::vector<storage::HolidayRecord> file = {{1e300, "x"}, holiday(2000, 7, 20)};
    EXPECT_EQ(holidayDaysOf(file, 2001, 7), (std::vector<int>{20}));
}

TEST(MemoLinesFromRecords, LaterRecordWinsAndDamagedDaysAreSkipped) {
    const std::vector<storage::MemoRecord> records = {{3, "first"},   {0, "day zero"}, {5, "five"},
                                                      {32, "day 32"}, {3, "second  "}, {-1, "neg"},
                                                      {31, "last"}};
    const MemoLines lines = memoLines(records);
    EXPECT_EQ(lines[3], "second  ");
    EXPECT_EQ(lines[5], "five");
    EXPECT_EQ(lines[31], "last");
    for (int d : {1, 2, 4, 6, 30}) EXPECT_EQ(lines[static_cast<std::size_t>(d)], std::nullopt) << d;
    EXPECT_EQ(lines[0], std::nullopt);
}

}  // namespace
}  // namespace diary::memo
