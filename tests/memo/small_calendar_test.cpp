// The text rows of the small calendars, checked against the weekdays of <chrono>.
#include "memo/small_calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace diary::memo {
namespace {
using namespace std::chrono;

constexpr const char* kHeader = " 月 火 水 木 金 土 日";

// Where a day number must stand: its weekday's three columns (Monday first) in the row
// of its week, from <chrono>.
void expectEveryDayUnderItsWeekday(int y, int m, const std::vector<std::string>& rows) {
    const int length = static_cast<int>(static_cast<unsigned>(
        year_month_day_last{year{y} / month{static_cast<unsigned>(m)} / last}.day()));
    std::size_t row = 1;
    for (int d = 1; d <= length; ++d) {
        const weekday wd{
            sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}}};
        const std::size_t col = (wd.iso_encoding() - 1) * 3;  // 0-based, Monday = 0
        ASSERT_LT(row, rows.size()) << d;
        char want[12];
        std::snprintf(want, sizeof want, "%3d", d);
        ASSERT_GE(rows[row].size(), col + 3) << "day " << d;
        EXPECT_EQ(rows[row].substr(col, 3), want) << "day " << d << " row " << row;
        if (wd == Sunday) ++row;
    }
    const weekday lastWd{
        sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(length)}}};
    // A month ending on a Sunday has closed its last row; otherwise that row is open.
    EXPECT_EQ(rows.size(), lastWd == Sunday ? row : row + 1);
}

TEST(SmallCalendar, FirstWeekdayAgreesWithChrono) {
    for (int y : {1900, 1999, 2000, 2001, 2004, 2100, 2026}) {
        for (int m = 1; m <= 12; ++m) {
            const weekday wd{sys_days{year{y} / month{static_cast<unsigned>(m)} / 1}};
            EXPECT_EQ(firstWeekday(y, m), static_cast<int>(wd.c_encoding())) << y << "/" << m;
            EXPECT_EQ(
                calendarMonthLength(y, m),
                static_cast<int>(static_cast<unsigned>(
                    year_month_day_last{year{y} / month{static_cast<unsigned>(m)} / last}.day())))
                << y << "/" << m;
        }
    }
}

TEST(SmallCalendar, January2000StartsOnSaturday) {
    const auto rows = calendarRows(smallCalendarSteps(2000, 1, {}));
    const std::vector<std::string> want = {
        std::string(kHeader),
        std::string(15, ' ') + "  1  2",  // indent to column 16, under 土
        "  3  4  5  6  7  8  9",
        " 10 11 12 13 14 15 16",
        " 17 18 19 20 21 22 23",
        " 24 25 26 27 28 29 30",
        " 31",
    };
    EXPECT_EQ(rows, want);
    expectEveryDayUnderItsWeekday(2000, 1, rows);
    EXPECT_EQ(firstColumn(2000, 1), 16);
}

TEST(SmallCalendar, SundayStartStandsAloneUnderNichi) {
    // October 2000 starts on a Sunday: column 3 * (7 - 1) + 1 = 19.
    const auto rows = calendarRows(smallCalendarSteps(2000, 10, {}));
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], kHeader);
    EXPECT_EQ(rows[1], std::string(18, ' ') + "  1");
    EXPECT_EQ(rows[2], "  2  3  4  5  6  7  8");
    EXPECT_EQ(rows.size(), 7u) << "a Sunday start of a 31-day month needs six week rows";
    expectEveryDayUnderItsWeekday(2000, 10, rows);
    EXPECT_EQ(firstColumn(2000, 10), 19);
}

TEST(SmallCalendar, MondayStartBeginsAtTheLeftEdge) {
    // May 2000 starts on a Monday.
    const auto steps = smallCalendarSteps(2000, 5, {});
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[2], (CalendarStep{CalendarStep::Kind::Tab, 1, {}, false, false}));
    const auto rows = calendarRows(steps);
    EXPECT_EQ(rows[1], "  1  2  3  4  5  6  7");
    EXPECT_EQ(rows.back(), " 29 30 31");
    expectEveryDayUnderItsWeekday(2000, 5, rows);
}

TEST(SmallCalendar, EveryMonthOfSomeYearsLinesUpWithChrono) {
    for (int y : {1900, 1999, 2000, 2024}) {
        for (int m = 1; m <= 12; ++m) {
            SCOPED_TRACE(std::to_string(y) + "/" + std::to_string(m));
            expectEveryDayUnderItsWeekday(y, m, calendarRows(smallCalendarSteps(y, m, {})));
        }
    }
}

TEST(SmallCalendar, FebruaryLengths) {
    EXPECT_EQ(calendarRows(smallCalendarSteps(2000, 2, {})).back(), " 28 29");
    EXPECT_EQ(calendarRows(smallCalendarSteps(1900, 2, {})).back(), " 26 27 28");
}

TEST(SmallCalendar, HeaderIsBlackThenRedNichiEndingTheLine) {
    const auto steps = smallCalendarSteps(2000, 1, {});
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[0],
              (CalendarStep{CalendarStep::Kind::Print, 0, " 月 火 水 木 金 土 ", false, false}));
    EXPECT_EQ(steps[1], (CalendarStep{CalendarStep::Kind::Print, 0, "日", true, true}));
}

TEST(SmallCalendar, SundaysAndHolidaysAreRedSaturdaysBlack) {
    // January 2000: Sundays 2, 9, 16, 23, 30; holidays 1 (a Saturday) and 10, given twice.
    const auto steps = smallCalendarSteps(2000, 1, {1, 10, 10, 15});
    EXPECT_EQ(redDays(steps), (std::vector<int>{1, 2, 9, 10, 15, 16, 23, 30}));
    const auto plain = smallCalendarSteps(2000, 1, {});
    EXPECT_EQ(redDays(plain), (std::vector<int>{2, 9, 16, 23, 30}));
    for (const auto& s : plain) {
        if (s.kind == CalendarStep::Kind::Print && s.text == "  8") {
            EXPECT_FALSE(s.red) << "Saturday 8 January";
        }
    }
    // Many holidays in one month are all red: no list of three.
    EXPECT_EQ(redDays(smallCalendarSteps(2000, 5, {3, 4, 5, 6})),
              (std::vector<int>{3, 4, 5, 6, 7, 14, 21, 28}));
}

}  // namespace
}  // namespace diary::memo
