// The old calendar against published almanac tables: the new-year days (旧正月), the leap
// months, new moons and principal terms within minutes of midnight JST, and the 2033
// stretch as the almanacs settle it (a leap 11th month).
#include "koyomi/lunisolar.h"

#include <gtest/gtest.h>

#include "support/dates_errors.h"

namespace diary {

void PrintTo(const koyomi::LunisolarDate& d, std::ostream* out) {
    *out << d.year << "/" << (d.leapMonth ? "閏" : "") << d.month << "/" << d.day;
}

namespace {

using namespace std::chrono;

using testing::ymd;

std::string text(Date d) {
    return shortDateText(d);
}

// 旧暦1月1日 in Japan. 2001-2020 agree with the Chinese tables (no year of that span has
// them differ); 1997 is a year they differ in: that new moon came at 00:06 JST on 8
// February (23:06 of the 7th in China).
TEST(Lunisolar, NewYearDays) {
    const Date newYears[] = {
        ymd(1997, 2, 8),  ymd(2001, 1, 24), ymd(2002, 2, 12), ymd(2003, 2, 1),  ymd(2004, 1, 22),
        ymd(2005, 2, 9),  ymd(2006, 1, 29), ymd(2007, 2, 18), ymd(2008, 2, 7),  ymd(2009, 1, 26),
        ymd(2010, 2, 14), ymd(2011, 2, 3),  ymd(2012, 1, 23), ymd(2013, 2, 10), ymd(2014, 1, 31),
        ymd(2015, 2, 19), ymd(2016, 2, 8),  ymd(2017, 1, 28), ymd(2018, 2, 16), ymd(2019, 2, 5),
        ymd(2020, 1, 25), ymd(2034, 2, 19),
    };
    for (const Date d : newYears) {
        const std::optional<koyomi::LunisolarDate> got = koyomi::lunisolarDate(d);
        ASSERT_TRUE(got) << text(d);
        EXPECT_EQ(*got, (koyomi::LunisolarDate{static_cast<int>(d.year()), 1, false, 1})) << text(d);
        // The day before ends the 12th month of the year before.
        const std::optional<koyomi::LunisolarDate> eve = koyomi::lunisolarDate(addDays(d, -1));
        ASSERT_TRUE(eve) << text(d);
        EXPECT_EQ(eve->year, static_cast<int>(d.year()) - 1) << text(d);
        EXPECT_EQ(eve->month, 12) << text(d);
        EXPECT_GE(eve->day, 29) << text(d);
        // Every 1st month begins on 先勝.
        EXPECT_EQ(koyomi::rokuyoName(d), "先勝") << text(d);
    }
}

// The first day of each leap month, and its ordinary month before it. 2012: the new moon
// of 21 May came 8 hours after 小満 (00:16 JST), so the month from 21 April holds no
// principal term and is 閏3月 (in China, where 小満 fell on the 20th, the leap was the 4th).
TEST(Lunisolar, LeapMonths) {
    struct Case {
        Date ordinaryFirst;
        Date leapFirst;
        int month;
    };
    const Case cases[] = {
        {ymd(2012, 3, 22), ymd(2012, 4, 21), 3}, {ymd(2014, 9, 24), ymd(2014, 10, 24), 9},
        {ymd(2017, 5, 26), ymd(2017, 6, 24), 5}, {ymd(2020, 4, 23), ymd(2020, 5, 23), 4},
        {ymd(2023, 2, 20), ymd(2023, 3, 22), 2}, {ymd(2033, 11, 22), ymd(2033, 12, 22), 11},
    };
    for (const Case& c : cases) {
        const int y = static_cast<int>(c.ordinaryFirst.year());
        EXPECT_EQ(koyomi::lunisolarDate(c.ordinaryFirst), (koyomi::LunisolarDate{y, c.month, false, 1}))
            << text(c.ordinaryFirst);
        EXPECT_EQ(koyomi::lunisolarDate(c.leapFirst), (koyomi::LunisolarDate{y, c.month, true, 1}))
            << text(c.leapFirst);
        const std::optional<koyomi::LunisolarDate> before = koyomi::lunisolarDate(addDays(c.leapFirst, -1));
        ASSERT_TRUE(before);
        EXPECT_FALSE(before->leapMonth) << text(c.leapFirst);
        EXPECT_EQ(before->month, c.month) << text(c.leapFirst);
        // The month after the leap one takes the next number.
        const std::optional<koyomi::LunisolarDate> after = koyomi::lunisolarDate(addDays(c.leapFirst, 30));
        ASSERT_TRUE(after);
        EXPECT_EQ(after->month, c.month % 12 + 1) << text(c.leapFirst);
        EXPECT_FALSE(after->leapMonth) << text(c.leapFirst);
    }
    EXPECT_EQ(koyomi::lunisolarDate(ymd(2012, 4, 22)), (koyomi::LunisolarDate{2012, 3, true, 2}));
}

// 2033-2034 with a leap 11th month: 7/26 7月, 8/25 8月, 9/23 9月, 10/23 10月, 11/22 11月,
// 12/22 閏11月, 2034 1/20 12月, 2/19 1月, 3/20 2月. From 8月 to the end of 1月 the other
// proposals name the months otherwise.
TEST(Lunisolar, The2033Stretch) {
    struct Case {
        Date first;
        koyomi::LunisolarDate date;
    };
    const Case cases[] = {
        {ymd(2033, 7, 26), {2033, 7, false, 1}},   {ymd(2033, 8, 25), {2033, 8, false, 1}},
        {ymd(2033, 9, 23), {2033, 9, false, 1}},   {ymd(2033, 10, 23), {2033, 10, false, 1}},
        {ymd(2033, 11, 22), {2033, 11, false, 1}}, {ymd(2033, 12, 22), {2033, 11, true, 1}},
        {ymd(2034, 1, 20), {2033, 12, false, 1}},  {ymd(2034, 2, 19), {2034, 1, false, 1}},
        {ymd(2034, 3, 20), {2034, 2, false, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(koyomi::lunisolarDate(c.first), c.date) << text(c.first);

    EXPECT_FALSE(koyomi::lunisolarDateUncertain(ymd(2033, 8, 24)));
    EXPECT_TRUE(koyomi::lunisolarDateUncertain(ymd(2033, 8, 25)));
    EXPECT_TRUE(koyomi::lunisolarDateUncertain(ymd(2033, 12, 22)));
    EXPECT_TRUE(koyomi::lunisolarDateUncertain(ymd(2034, 3, 19)));
    EXPECT_FALSE(koyomi::lunisolarDateUncertain(ymd(2034, 3, 20)));
    EXPECT_EQ(koyomi::lunisolarDateText(ymd(2033, 12, 23)), "旧暦 閏11月2日");
}

TEST(Lunisolar, RangeIs1873To2100) {
    EXPECT_FALSE(koyomi::lunisolarDate(ymd(1872, 12, 31)));
    EXPECT_TRUE(koyomi::lunisolarDate(ymd(1873, 1, 1)));
    EXPECT_TRUE(koyomi::lunisolarDate(ymd(2100, 12, 31)));
    EXPECT_FALSE(koyomi::lunisolarDate(ymd(2101, 1, 1)));
    EXPECT_EQ(koyomi::rokuyoName(ymd(1872, 12, 31)), "");
    EXPECT_EQ(koyomi::lunisolarDateText(ymd(2101, 1, 1)), "");
    EXPECT_NE(koyomi::rokuyoName(ymd(2100, 12, 31)), "");
}

// Every day of the range lies in a month of 29 or 30 days whose days run on by one, and
// the months run 1..12 with at most one leap month a year.
TEST(Lunisolar, EveryDayOfTheRangeRunsOnByOne) {
    std::optional<koyomi::LunisolarDate> previous = koyomi::lunisolarDate(koyomi::kFirstLunisolarDay);
    ASSERT_TRUE(previous);
    for (Date d = addDays(koyomi::kFirstLunisolarDay, 1); d <= koyomi::kLastLunisolarDay; d = addDays(d, 1)) {
        const std::optional<koyomi::LunisolarDate> now = koyomi::lunisolarDate(d);
        ASSERT_TRUE(now) << text(d);
        if (now->day != 1) {
            ASSERT_EQ(now->day, previous->day + 1) << text(d);
            ASSERT_EQ(now->month, previous->month) << text(d);
        } else {
            ASSERT_GE(previous->day, 29) << text(d);
            ASSERT_LE(previous->day, 30) << text(d);
            if (now->leapMonth) {
                ASSERT_EQ(now->month, previous->month) << text(d);
            } else {
                ASSERT_EQ(now->month, previous->month % 12 + 1) << text(d);
            }
            ASSERT_EQ(now->year, previous->year + (now->month == 1 && !now->leapMonth ? 1 : 0))
                << text(d);
        }
        previous = now;
    }
}

// 六曜 of the first days of months, as almanacs fix them (1st and 7th months 先勝, 2nd and
// 8th 友引, 3rd and 9th 先負, 4th and 10th 仏滅, 5th and 11th 大安, 6th and 12th 赤口), a
// leap month counting as its ordinary month.
TEST(Rokuyo, NamesOfKnownDays) {
    struct Case {
        Date day;
        const char* name;
    };
    const Case cases[] = {
        {ymd(2012, 4, 21), "先負"},   // 閏3月1日 counts as 3月1日
        {ymd(2012, 5, 21), "仏滅"},   // 4月1日
        {ymd(2023, 3, 22), "友引"},   // 閏2月1日
        {ymd(2020, 5, 23), "仏滅"},   // 閏4月1日
        {ymd(2017, 6, 24), "大安"},   // 閏5月1日
        {ymd(2033, 12, 22), "大安"},  // 閏11月1日
    };
    for (const Case& c : cases) EXPECT_EQ(koyomi::rokuyoName(c.day), c.name) << text(c.day);
}

}  // namespace
}  // namespace diary
