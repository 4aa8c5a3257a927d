// The go-to-date dialog's year box: two-digit years as the date boxes take them, four-digit
// years, and era years up to the last year of their era.
#include "gotodate/year_field.h"

#include <gtest/gtest.h>

namespace diary::gotodate {
namespace {

TEST(YearField, TakesTwoDigitFourDigitAndEraYears) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* after;  // the box's text after the check
    };
    const Case cases[] = {
        {"", true, ""},
        {"5", true, "05"},
        {"0", true, "0"},
        {"99", true, "99"},
        {"2026", true, "2026"},
        {"1000", true, "1000"},
        {"9999", true, "9999"},
        {"R8", true, "R8"},
        {"令和8", true, "令和8"},
        {"H31", true, "H31"},
        {"令和元", true, "令和元"},
        {"Ｒ８", true, "Ｒ８"},
        // Refused, as typed.
        {"100", false, "100"},
        {"999", false, "999"},
        {"10000", false, "10000"},
        {"-1", false, "-1"},
        {"H32", false, "H32"},
        {"R0", false, "R0"},
        {"X8", false, "X8"},
        {"ab", false, "ab"},
        {"令和", false, "令和"},
    };
    for (const Case& c : cases) {
        const holidays::DateFieldResult r = checkYearField(c.typed);
        EXPECT_EQ(r.accepted, c.accepted) << c.typed;
        EXPECT_EQ(r.text, c.after) << c.typed;
    }
}

}  // namespace
}  // namespace diary::gotodate
