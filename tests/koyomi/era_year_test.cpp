// Era years through ICU's Japanese calendar, at the days the eras changed.
#include "koyomi/era_year.h"

#include <gtest/gtest.h>

namespace diary {
namespace {

using namespace std::chrono;

Date ymd(int y, unsigned m, unsigned d) {
    return Date{year{y}, month{m}, day{d}};
}

TEST(EraYear, TextAtTheEraBoundaries) {
    struct Case {
        Date day;
        const char* text;
    };
    const Case cases[] = {
        {ymd(2026, 12, 20), "令和8年"},  {ymd(2019, 5, 1), "令和元年"},
        {ymd(2019, 4, 30), "平成31年"},  {ymd(1989, 1, 8), "平成元年"},
        {ymd(1989, 1, 7), "昭和64年"},   {ymd(1926, 12, 25), "昭和元年"},
        {ymd(1926, 12, 24), "大正15年"}, {ymd(1912, 7, 30), "大正元年"},
        {ymd(1912, 7, 29), "明治45年"},  {ymd(1873, 1, 1), "明治6年"},
        {ymd(1872, 12, 31), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(eraYearText(c.day), c.text) << shortDateText(c.day);
}

TEST(EraYear, GregorianYearOfTypedEraYears) {
    struct Case {
        const char* typed;
        std::optional<int> year;
    };
    const Case cases[] = {
        {"R8", 2026},
        {"r8", 2026},
        {"令和8", 2026},
        {"令和8年", 2026},
        {" R8 ", 2026},
        {"Ｒ８", 2026},
        {"令和元", 2019},
        {"R1", 2019},
        {"H31", 2019},
        {"平成31", 2019},
        {"S64", 1989},
        {"T15", 1926},
        {"M45", 1912},
        {"M6", 1873},
        // A year the era never reached, or no era year at all.
        {"H32", std::nullopt},
        {"S65", std::nullopt},
        {"R0", std::nullopt},
        {"R", std::nullopt},
        {"令和", std::nullopt},
        {"X8", std::nullopt},
        {"R8a", std::nullopt},
        {"8", std::nullopt},
        {"", std::nullopt},
        {"R-1", std::nullopt},
        {"R99999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(gregorianYearOfEra(c.typed), c.year) << c.typed;
}

}  // namespace
}  // namespace diary
