#include "base/dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/diary_error.h"
#include "support/dates_errors.h"

namespace diary {
namespace {

using testing::errorNumberOf;
using testing::ymd;

// --- OLE dates ---------------------------------------------------------------------

struct OleCase {
    const char* name;
    Date date;
    double ole;
};

TEST(OleDate, RoundTripsThroughKnownDayNumbers) {
    const std::vector<OleCase> cases = {
        {"epoch", ymd(1899, 12, 30), 0},
        {"day before the epoch", ymd(1899, 12, 29), -1},
        {"1 January 1900", ymd(1900, 1, 1), 2},
        // Day numbers here have no 29 February 1900: 28 Feb and 1 Mar are neighbours.
        {"28 February 1900", ymd(1900, 2, 28), 60},
        {"1 March 1900", ymd(1900, 3, 1), 61},
        {"Monday 27 December 1999", ymd(1999, 12, 27), 36521},
        {"1 January 2000", ymd(2000, 1, 1), 36526},
        {"29 February 2000", ymd(2000, 2, 29), 36585},
        {"Monday 29 December 2003", ymd(2003, 12, 29), 37984},
        {"Sunday 4 January 2004", ymd(2004, 1, 4), 37990},
        {"29 February 2024", ymd(2024, 2, 29), 45351},
        {"first representable day", ymd(100, 1, 1), -657434},
        {"last representable day", ymd(9999, 12, 31), 2958465},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toOleDate(c.date), c.ole);
        EXPECT_EQ(fromOleDate(c.ole), c.date);
    }
}

TEST(OleDate, TimePartIsDroppedTowardDayZero) {
    EXPECT_EQ(fromOleDate(37984.75), ymd(2003, 12, 29));
    // Before the epoch the fraction counts away from zero: -1.25 is 29 Dec 1899, 06:00.
    EXPECT_EQ(fromOleDate(-1.25), ymd(1899, 12, 29));
}

TEST(OleDate, NonsenseDayNumbersAreAnOverflowNotACrash) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), -657435.0, 2958466.0, 1e300};
    for (double v : bad) {
        SCOPED_TRACE(v);
        EXPECT_EQ(errorNumberOf([&] { fromOleDate(v); }), err::Overflow);
        EXPECT_FALSE(tryFromOleDate(v).has_value());
    }
}

// --- short-date text and month-day key ----------------------------------------------

TEST(ShortDate, WritesFourDigitYearAndTwoDigitMonthAndDay) {
    EXPECT_EQ(shortDateText(ymd(1999, 5, 3)), "1999/05/03");
    EXPECT_EQ(shortDateText(ymd(2003, 12, 29)), "2003/12/29");
    EXPECT_EQ(monthDayKey(ymd(1999, 5, 3)), "05/03");
    EXPECT_EQ(monthDayKey(ymd(2004, 2, 29)), "02/29");
}

TEST(ShortDate, ReadsWhatItWritesAndLooserForms) {
    EXPECT_EQ(parseShortDate(shortDateText(ymd(1999, 1, 1))), ymd(1999, 1, 1));
    const struct {
        const char* text;
        Date date;
    } cases[] = {
        {"2003/12/29", ymd(2003, 12, 29)}, {"2004/1/4", ymd(2004, 1, 4)},
        {" 2004/01/04 ", ymd(2004, 1, 4)}, {"99/12/27", ymd(1999, 12, 27)},
        {"03/12/29", ymd(2003, 12, 29)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseShortDate(c.text), c.date) << c.text;
    }
}

TEST(ShortDate, TextThatIsNoDateIsATypeMismatch) {
    const char* bad[] = {"",           "abc",        "2003/12",     "2003/13/01",
                         "2003/02/30", "2003-12-29", "2003/12/29x", "12345/1/1",
                         "2003//29",   "0000/01/01", "2003/12/ 29"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorNumberOf([&] { parseShortDate(text); }), err::TypeMismatch);
    }
}

// The eight digits of the program's own files and of iCalendar dates: exactly eight, of a
// day that exists in years 100 to 9999.
TEST(CompactDate, WritesEightDigitsAndReadsOnlyThem) {
    EXPECT_EQ(compactDateText(ymd(2003, 12, 29)), "20031229");
    EXPECT_EQ(compactDateText(ymd(100, 1, 1)), "01000101");
    EXPECT_EQ(parseCompactDate("20031229"), ymd(2003, 12, 29));
    EXPECT_EQ(parseCompactDate("20240229"), ymd(2024, 2, 29));
    for (const char* bad : {"", "2003122", "200312290", "20030229", "20031301", "20031200",
                            "00991231", "2003-1-1", "+0031229", "2003122x", "20031229T"}) {
        EXPECT_EQ(parseCompactDate(bad), std::nullopt) << bad;
    }
}

// --- weekdays and MondayOf -----------------------------------------------------------

TEST(Weekday, SundayIsOneSaturdayIsSeven) {
    EXPECT_EQ(weekdaySunday1(ymd(2004, 1, 4)), 1);    // Sunday
    EXPECT_EQ(weekdaySunday1(ymd(2003, 12, 29)), 2);  // Monday
    EXPECT_EQ(weekdaySunday1(ymd(2000, 1, 1)), 7);    // Saturday
}

struct MondayCase {
    const char* name;
    Date date;
    Date monday;
};

TEST(MondayOf, EveryWeekdayAndYearEnds) {
    const std::vector<MondayCase> cases = {
        {"Monday itself", ymd(2003, 12, 29), ymd(2003, 12, 29)},
        {"Tuesday", ymd(2003, 12, 30), ymd(2003, 12, 29)},
        {"Wednesday (New Year's Eve)", ymd(2003, 12, 31), ymd(2003, 12, 29)},
        {"Thursday (New Year's Day)", ymd(2004, 1, 1), ymd(2003, 12, 29)},
        {"Friday", ymd(2004, 1, 2), ymd(2003, 12, 29)},
        {"Saturday", ymd(2004, 1, 3), ymd(2003, 12, 29)},
        {"Sunday belongs to the week it ends", ymd(2004, 1, 4), ymd(2003, 12, 29)},
        {"next Monday", ymd(2004, 1, 5), ymd(2004, 1, 5)},
        {"Friday 31 December 1999", ymd(1999, 12, 31), ymd(1999, 12, 27)},
        {"Saturday 1 January 2000", ymd(2000, 1, 1), ymd(1999, 12, 27)},
        {"Sunday 2 January 2000", ymd(2000, 1, 2), ymd(1999, 12, 27)},
        {"Monday 3 January 2000", ymd(2000, 1, 3), ymd(2000, 1, 3)},
        {"Sunday 26 December 1999", ymd(1999, 12, 26), ymd(1999, 12, 20)},
        {"29 February 2000 (Tuesday)", ymd(2000, 2, 29), ymd(2000, 2, 28)},
        {"1 March 1900 (Thursday)", ymd(1900, 3, 1), ymd(1900, 2, 26)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mondayOf(c.date), c.monday);
        EXPECT_EQ(weekdaySunday1(mondayOf(c.date)), 2);
    }
}

// --- adding days and months ------------------------------------------------------------

struct StepCase {
    const char* name;
    Date from;
    int steps;
    Date expected;
};

TEST(AddDays, CrossesMonthsYearsAndLeapDays) {
    const std::vector<StepCase> cases = {
        {"a week into the next year", ymd(1999, 12, 27), 7, ymd(2000, 1, 3)},
        {"a week back into the year before", ymd(2000, 1, 3), -7, ymd(1999, 12, 27)},
        {"onto a leap day", ymd(2004, 2, 28), 1, ymd(2004, 2, 29)},
        {"over February of a common year", ymd(2003, 2, 28), 1, ymd(2003, 3, 1)},
        {"over February of 1900, no leap year", ymd(1900, 2, 28), 1, ymd(1900, 3, 1)},
        {"four weeks over New Year", ymd(2003, 12, 29), 28, ymd(2004, 1, 26)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(addDays(c.from, c.steps), c.expected);
    }
}

TEST(AddMonths, KeepsTheDayOrTakesTheMonthsLastDay) {
    const std::vector<StepCase> cases = {
        {"into the next year", ymd(2003, 12, 15), 1, ymd(2004, 1, 15)},
        {"back into the year before", ymd(2004, 1, 15), -1, ymd(2003, 12, 15)},
        {"31st to a leap February", ymd(2004, 1, 31), 1, ymd(2004, 2, 29)},
        {"31st to a common February", ymd(2003, 1, 31), 1, ymd(2003, 2, 28)},
        {"31st to February 1900", ymd(1900, 1, 31), 1, ymd(1900, 2, 28)},
        {"31st to February 2000", ymd(2000, 1, 31), 1, ymd(2000, 2, 29)},
        {"31st back to February", ymd(2003, 3, 31), -1, ymd(2003, 2, 28)},
        {"more than a year on", ymd(1999, 11, 30), 14, ymd(2001, 1, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(addMonths(c.from, c.steps), c.expected);
    }
}

TEST(DaysInMonth, FebruaryOfCenturyAndLeapYears) {
    const struct {
        int year, month, days;
    } cases[] = {
        {1900, 2, 28},  // century year, not a leap year
        {2000, 2, 29},  // divisible by 400
        {2024, 2, 29}, {2003, 2, 28}, {2003, 4, 30}, {2003, 12, 31},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "/" << c.month;
    }
    for (int month : {0, 13}) {
        EXPECT_EQ(errorNumberOf([&] { daysInMonth(2003, month); }), err::InvalidArgument) << month;
    }
}

// --- makeDate: run-on dates and two-digit years ---------------------------------------------

struct MakeDateCase {
    const char* name;
    int year, month, day;
    Date expected;
};

TEST(MakeDate, RunsOnPastMonthAndDayRanges) {
    const std::vector<MakeDateCase> cases = {
        {"plain date", 2003, 12, 29, ymd(2003, 12, 29)},
        {"31 February 1999 runs on to 3 March", 99, 2, 31, ymd(1999, 3, 3)},
        {"31 April 1999 runs on to 1 May", 99, 4, 31, ymd(1999, 5, 1)},
        {"30 February of a leap year", 2000, 2, 30, ymd(2000, 3, 1)},
        {"29 February 1900 is 1 March", 1900, 2, 29, ymd(1900, 3, 1)},
        {"29 February 2024 exists", 2024, 2, 29, ymd(2024, 2, 29)},
        {"month 13 is January of the next year", 2003, 13, 1, ymd(2004, 1, 1)},
        {"month 25 is January two years on", 2003, 25, 5, ymd(2005, 1, 5)},
        {"month 0 is December of the year before", 2004, 0, 15, ymd(2003, 12, 15)},
        {"month -1 is November of the year before", 2004, -1, 15, ymd(2003, 11, 15)},
        {"day 0 is the last day of the month before", 2004, 3, 0, ymd(2004, 2, 29)},
        {"day 0 of January is New Year's Eve", 2000, 1, 0, ymd(1999, 12, 31)},
        {"day -1 of March 2003", 2003, 3, -1, ymd(2003, 2, 27)},
        {"day 32 of December runs into the next year", 1999, 12, 32, ymd(2000, 1, 1)},
        {"day 366 of January 2004", 2004, 1, 366, ymd(2004, 12, 31)},
        {"month 13 and day 0 together", 2003, 13, 0, ymd(2003, 12, 31)},
        {"two-digit year 0 is 2000", 0, 1, 1, ymd(2000, 1, 1)},
        {"two-digit year 49 is 2049", 49, 12, 31, ymd(2049, 12, 31)},
        {"two-digit year 50 is 1950", 50, 1, 1, ymd(1950, 1, 1)},
        {"two-digit year 99 is 1999", 99, 12, 27, ymd(1999, 12, 27)},
        {"year 100 stays 100", 100, 1, 1, ymd(100, 1, 1)},
        {"two-digit year 4 is 2004", 4, 1, 4, ymd(2004, 1, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makeDate(c.year, c.month, c.day), c.expected);
    }
}

TEST(MakeDate, TwoDigitYearRuleOverItsWholeRange) {
    for (int y = 0; y <= 99; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(expandTwoDigitYear(y), y <= 49 ? 2000 + y : 1900 + y);
        EXPECT_EQ(yearOf(makeDate(y, 6, 15)), y <= 49 ? 2000 + y : 1900 + y);
    }
    EXPECT_EQ(expandTwoDigitYear(1999), 1999);
    EXPECT_EQ(expandTwoDigitYear(100), 100);
}

TEST(MakeDate, ResultOutsideYears100To9999IsAnInvalidArgument) {
    const struct {
        const char* name;
        int year, month, day;
    } cases[] = {
        {"month 13 of 9999", 9999, 13, 1},
        {"day 0 of January 100", 100, 1, 0},
        {"two thousand million days on", 2000, 1, 2'000'000'000},
        {"two thousand million months back", 2000, -2'000'000'000, 1},
        {"year two thousand million", 2'000'000'000, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorNumberOf([&] { makeDate(c.year, c.month, c.day); }), err::InvalidArgument);
    }
    EXPECT_EQ(makeDate(9999, 12, 31), ymd(9999, 12, 31));
}

TEST(MakeDate, ExtremeNumbersAreAnInvalidArgumentNeverAWrappedDate) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        int year, month, day;
    };
    const std::vector<Case> cases = {
        {"smallest month", 2000, kMin, 1},
        {"largest month", 2000, kMax, 1},
        {"smallest day", 2000, 1, kMin},
        {"largest day", 2000, 1, kMax},
        {"smallest year", kMin, 1, 1},
        {"largest year", kMax, 12, 31},
        {"all three smallest", kMin, kMin, kMin},
        {"all three largest", kMax, kMax, kMax},
        // Counted in int, month - 1 would wrap to the largest int and this year's months
        // would land in August 2000.
        {"a year that a wrapped month would bring back", -178'954'970, kMin, 1},
        {"a month that brings an extreme year back", kMax, kMin, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorNumberOf([&] { makeDate(c.year, c.month, c.day); }), err::InvalidArgument);
    }
}

TEST(Dates, MonthDayWeekdayTextNamesTheDayForTheUser) {
    EXPECT_EQ(monthDayWeekdayText(makeDate(2027, 1, 8)), "1月8日(金)");
    EXPECT_EQ(monthDayWeekdayText(makeDate(2003, 12, 28)), "12月28日(日)");
    EXPECT_EQ(monthDayWeekdayText(makeDate(2004, 1, 3)), "1月3日(土)");
}

}  // namespace
}  // namespace diary
