#include "holidays/national_holidays.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "support/dates_errors.h"

namespace diary {
namespace {

using testing::ymd;

// The name of the national holiday on the day, "" when it is none.
std::string nameOn(Date date) {
    for (const holidays::NationalHoliday& h :
         holidays::nationalHolidays(static_cast<int>(date.year()))) {
        if (h.date == date) return h.name;
    }
    return "";
}

struct DayCase {
    const char* what;
    int y, m, d;
    const char* name;  // "" = no holiday
};

void PrintTo(const DayCase& c, std::ostream* os) {
    *os << c.what;
}

class NationalHolidayDays : public ::testing::TestWithParam<DayCase> {};

TEST_P(NationalHolidayDays, NameOfTheDay) {
    const DayCase& c = GetParam();
    EXPECT_EQ(nameOn(ymd(c.y, c.m, c.d)), c.name)
        << c.what << ": " << c.y << "/" << c.m << "/" << c.d;
}

// The first and last years of the fixed days and of the Monday rules, and the renamings.
const DayCase kFixedAndMondays[] = {
    {"law in force from 20 July 1948: no New Year's Day", 1948, 1, 1, ""},
    {"law in force from 20 July 1948: no Emperor's birthday", 1948, 4, 29, ""},
    {"first autumn equinox day", 1948, 9, 23, "秋分の日"},
    {"first New Year's Day", 1949, 1, 1, "元日"},
    {"coming-of-age day on 15 Jan, last year", 1999, 1, 15, "成人の日"},
    {"coming-of-age day not on 15 Jan from 2000", 2000, 1, 15, ""},
    {"coming-of-age day, second Monday, first year", 2000, 1, 10, "成人の日"},
    {"no foundation day before 1967", 1966, 2, 11, ""},
    {"foundation day, first year", 1967, 2, 11, "建国記念の日"},
    {"Showa Emperor's birthday, last year", 1988, 4, 29, "天皇誕生日"},
    {"29 Apr greenery day, first year", 1989, 4, 29, "みどりの日"},
    {"no 23 Dec holiday before 1989", 1988, 12, 23, ""},
    {"Heisei Emperor's birthday, first year", 1989, 12, 23, "天皇誕生日"},
    {"Heisei Emperor's birthday, last year", 2018, 12, 23, "天皇誕生日"},
    {"no Emperor's birthday in 2019 (23 Dec)", 2019, 12, 23, ""},
    {"no Emperor's birthday in 2019 (23 Feb)", 2019, 2, 23, ""},
    {"Reiwa Emperor's birthday, first year", 2020, 2, 23, "天皇誕生日"},
    {"29 Apr greenery day, last year", 2006, 4, 29, "みどりの日"},
    {"Showa day, first year", 2007, 4, 29, "昭和の日"},
    {"greenery day on 4 May, first year", 2007, 5, 4, "みどりの日"},
    {"constitution day", 1949, 5, 3, "憲法記念日"},
    {"children's day", 1949, 5, 5, "こどもの日"},
    {"no marine day before 1996", 1995, 7, 20, ""},
    {"marine day on 20 Jul, first year", 1996, 7, 20, "海の日"},
    {"marine day on 20 Jul, last year (a Saturday)", 2002, 7, 20, "海の日"},
    {"marine day not on 20 Jul from 2003", 2003, 7, 20, ""},
    {"marine day, third Monday, first year", 2003, 7, 21, "海の日"},
    {"no mountain day before 2016", 2015, 8, 11, ""},
    {"mountain day, first year", 2016, 8, 11, "山の日"},
    {"no respect-for-the-aged day before 1966", 1965, 9, 15, ""},
    {"respect-for-the-aged day, first year", 1966, 9, 15, "敬老の日"},
    {"respect-for-the-aged day on 15 Sep, last year", 2002, 9, 15, "敬老の日"},
    {"respect-for-the-aged day not on 15 Sep from 2003", 2004, 9, 15, ""},
    {"respect-for-the-aged day, third Monday", 2004, 9, 20, "敬老の日"},
    {"no sports day before 1966", 1965, 10, 10, ""},
    {"sports day on 10 Oct, first year", 1966, 10, 10, "体育の日"},
    {"sports day on 10 Oct, last year", 1999, 10, 10, "体育の日"},
    {"sports day not on 10 Oct from 2000", 2000, 10, 10, ""},
    {"sports day, second Monday, first year", 2000, 10, 9, "体育の日"},
    {"sports day under its old name, last full year", 2018, 10, 8, "体育の日"},
    {"sports day of 2019 with both names", 2019, 10, 14, "体育の日（スポーツの日）"},
    {"renamed sports day, second Monday", 2022, 10, 10, "スポーツの日"},
    {"culture day", 1948, 11, 3, "文化の日"},
    {"labour thanksgiving day", 1948, 11, 23, "勤労感謝の日"},
};
INSTANTIATE_TEST_SUITE_P(FixedDaysAndMondayRules, NationalHolidayDays,
                         ::testing::ValuesIn(kFixedAndMondays));

// Substitute days, days between two holidays and the days of special laws.
const DayCase kDaysOff[] = {
    {"Sunday holiday before 12 Apr 1973: no substitute", 1973, 2, 12, ""},
    {"first substitute day", 1973, 4, 30, "休日"},
    {"substitute on the next day only, last year", 2006, 1, 2, "休日"},
    {"2008: Sunday 4 May, 5 May a holiday, off on 6 May", 2008, 5, 6, "休日"},
    {"2009: Sunday 3 May, off on 6 May", 2009, 5, 6, "休日"},
    {"2015: Sunday 3 May, off on 6 May", 2015, 5, 6, "休日"},
    {"2019: Sunday 5 May, off on 6 May", 2019, 5, 6, "休日"},
    {"2020: Sunday 3 May, off on 6 May", 2020, 5, 6, "休日"},
    {"2020: Sunday 23 Feb, off on 24 Feb", 2020, 2, 24, "休日"},
    {"no substitute for a Saturday holiday (1 Jan 2022)", 2022, 1, 3, ""},
    {"day between holidays before 27 Dec 1985", 1985, 5, 4, ""},
    {"day between holidays on a Sunday before 2007", 1986, 5, 4, ""},
    {"day between holidays, first case", 1988, 5, 4, "休日"},
    {"day between holidays, September 2009", 2009, 9, 22, "休日"},
    {"day between holidays, September 2015", 2015, 9, 22, "休日"},
    {"day between holidays, September 2026", 2026, 9, 22, "休日"},
    {"day between holidays, September 2032", 2032, 9, 21, "休日"},
    {"crown prince's wedding 1959", 1959, 4, 10, "結婚の儀"},
    {"funeral of the Showa Emperor", 1989, 2, 24, "大喪の礼"},
    {"enthronement ceremony 1990", 1990, 11, 12, "即位礼正殿の儀"},
    {"crown prince's wedding 1993", 1993, 6, 9, "結婚の儀"},
    {"2019: day before the enthronement day", 2019, 4, 30, "休日"},
    {"2019: enthronement day", 2019, 5, 1, "休日（祝日扱い）"},
    {"2019: day after the enthronement day", 2019, 5, 2, "休日"},
    {"2019: enthronement ceremony", 2019, 10, 22, "休日（祝日扱い）"},
    {"2019: the day before the ceremony stays a working day", 2019, 10, 21, ""},
    {"2020: marine day moved", 2020, 7, 23, "海の日"},
    {"2020: sports day moved", 2020, 7, 24, "スポーツの日"},
    {"2020: mountain day moved", 2020, 8, 10, "山の日"},
    {"2020: no marine day on the third Monday", 2020, 7, 20, ""},
    {"2020: no mountain day on 11 Aug", 2020, 8, 11, ""},
    {"2020: no sports day in October", 2020, 10, 12, ""},
    {"2021: marine day moved", 2021, 7, 22, "海の日"},
    {"2021: sports day moved", 2021, 7, 23, "スポーツの日"},
    {"2021: mountain day moved to a Sunday", 2021, 8, 8, "山の日"},
    {"2021: its substitute", 2021, 8, 9, "休日"},
    {"2021: no sports day in October", 2021, 10, 11, ""},
};
INSTANTIATE_TEST_SUITE_P(SubstitutesBetweenDaysAndSpecialLaws, NationalHolidayDays,
                         ::testing::ValuesIn(kDaysOff));

// Equinox days as the official announcements gave them.
struct EquinoxCase {
    int year;
    int marchDay;
    int septemberDay;
};
const EquinoxCase kEquinoxes[] = {
    {1948, 21, 23}, {1955, 21, 24}, {1960, 20, 23}, {1979, 21, 24}, {1980, 20, 23},
    {1993, 20, 23}, {2011, 21, 23}, {2012, 20, 22}, {2016, 20, 22}, {2024, 20, 22},
    {2025, 20, 23}, {2026, 20, 23}, {2027, 21, 23},
};

TEST(NationalHolidays, EquinoxDaysOfAnnouncedYears) {
    for (const EquinoxCase& c : kEquinoxes) {
        EXPECT_EQ(holidays::vernalEquinoxDay(c.year), ymd(c.year, 3, c.marchDay)) << c.year;
        EXPECT_EQ(holidays::autumnalEquinoxDay(c.year), ymd(c.year, 9, c.septemberDay)) << c.year;
        if (c.year > 1948) {
            EXPECT_EQ(nameOn(ymd(c.year, 3, c.marchDay)), "春分の日") << c.year;
        }
        EXPECT_EQ(nameOn(ymd(c.year, 9, c.septemberDay)), "秋分の日") << c.year;
    }
}

TEST(NationalHolidays, EquinoxesFarAheadStayNearTheirDays) {
    for (int y = 2100; y <= 9999; ++y) {
        const Date march = holidays::vernalEquinoxDay(y).value();
        const Date september = holidays::autumnalEquinoxDay(y).value();
        ASSERT_EQ(march.month(), std::chrono::March) << y;
        ASSERT_EQ(september.month(), std::chrono::September) << y;
        ASSERT_TRUE(unsigned(march.day()) >= 17 && unsigned(march.day()) <= 22) << y;
        ASSERT_TRUE(unsigned(september.day()) >= 16 && unsigned(september.day()) <= 24) << y;
    }
}

// Outside the years of national holidays there is no equinox day, also where the
// formulas would overflow (the distance from 2000 near INT_MIN, days beyond an int).
TEST(NationalHolidays, EquinoxDaysHaveTheYearsOfTheHolidaysOnly) {
    for (int y : {std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 2000,
                  -1'300'000, -1, 0, 1947, 10000, 1'300'000, std::numeric_limits<int>::max()}) {
        EXPECT_EQ(holidays::vernalEquinoxDay(y), std::nullopt) << y;
        EXPECT_EQ(holidays::autumnalEquinoxDay(y), std::nullopt) << y;
        EXPECT_TRUE(holidays::nationalHolidays(y).empty()) << y;
    }
    EXPECT_EQ(holidays::vernalEquinoxDay(1948), ymd(1948, 3, 21));
    EXPECT_EQ(holidays::autumnalEquinoxDay(9999)->month(), std::chrono::September);
}

std::vector<std::string> listed(int year) {
    std::vector<std::string> out;
    for (const holidays::NationalHoliday& h : holidays::nationalHolidays(year)) {
        out.push_back(shortDateText(h.date) + " " + h.name);
    }
    return out;
}

TEST(NationalHolidays, WholeYearOf2019) {
    const std::vector<std::string> expected = {
        "2019/01/01 元日",
        "2019/01/14 成人の日",
        "2019/02/11 建国記念の日",
        "2019/03/21 春分の日",
        "2019/04/29 昭和の日",
        "2019/04/30 休日",
        "2019/05/01 休日（祝日扱い）",
        "2019/05/02 休日",
        "2019/05/03 憲法記念日",
        "2019/05/04 みどりの日",
        "2019/05/05 こどもの日",
        "2019/05/06 休日",
        "2019/07/15 海の日",
        "2019/08/11 山の日",
        "2019/08/12 休日",
        "2019/09/16 敬老の日",
        "2019/09/23 秋分の日",
        "2019/10/14 体育の日（スポーツの日）",
        "2019/10/22 休日（祝日扱い）",
        "2019/11/03 文化の日",
        "2019/11/04 休日",
        "2019/11/23 勤労感謝の日",
    };
    EXPECT_EQ(listed(2019), expected);
}

TEST(NationalHolidays, WholeYearOf2026) {
    const std::vector<std::string> expected = {
        "2026/01/01 元日",         "2026/01/12 成人の日",   "2026/02/11 建国記念の日",
        "2026/02/23 天皇誕生日",   "2026/03/20 春分の日",   "2026/04/29 昭和の日",
        "2026/05/03 憲法記念日",   "2026/05/04 みどりの日", "2026/05/05 こどもの日",
        "2026/05/06 休日",         "2026/07/20 海の日",     "2026/08/11 山の日",
        "2026/09/21 敬老の日",     "2026/09/22 休日",       "2026/09/23 秋分の日",
        "2026/10/12 スポーツの日", "2026/11/03 文化の日",   "2026/11/23 勤労感謝の日",
    };
    EXPECT_EQ(listed(2026), expected);
}

TEST(NationalHolidays, NoneBefore1948_1948StartsOn20July) {
    EXPECT_TRUE(holidays::nationalHolidays(1947).empty());
    EXPECT_TRUE(holidays::nationalHolidays(100).empty());
    EXPECT_EQ(listed(1948), (std::vector<std::string>{"1948/09/23 秋分の日", "1948/11/03 文化の日",
                                                      "1948/11/23 勤労感謝の日"}));
}

TEST(NationalHolidays, EveryYearSortedOnceADayWithinTheYear) {
    for (int y = 1948; y <= 9999; ++y) {
        const std::vector<holidays::NationalHoliday> list = holidays::nationalHolidays(y);
        ASSERT_FALSE(list.empty()) << y;
        for (std::size_t i = 0; i < list.size(); ++i) {
            ASSERT_EQ(static_cast<int>(list[i].date.year()), y);
            ASSERT_TRUE(list[i].date.ok()) << y;
            ASSERT_FALSE(list[i].name.empty()) << y;
            if (i > 0) {
                ASSERT_LT(std::chrono::sys_days{list[i - 1].date},
                          std::chrono::sys_days{list[i].date})
                    << shortDateText(list[i].date);
            }
        }
    }
}

// From 2007 every Sunday holiday gives the first following day that is no holiday off.
TEST(NationalHolidays, EverySundayHolidayHasItsSubstituteFrom2007) {
    using namespace std::chrono;
    for (int y = 2007; y <= 2150; ++y) {
        const std::vector<holidays::NationalHoliday> list = holidays::nationalHolidays(y);
        for (const holidays::NationalHoliday& h : list) {
            if (weekday{sys_days{h.date}} != Sunday || h.name == "休日") continue;
            sys_days next = sys_days{h.date} + days{1};
            while (nameOn(Date{next}) != "" && nameOn(Date{next}) != "休日") next += days{1};
            EXPECT_EQ(nameOn(Date{next}), "休日") << shortDateText(h.date);
        }
    }
}

}  // namespace
}  // namespace diary
