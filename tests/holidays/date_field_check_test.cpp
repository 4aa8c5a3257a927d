#include "holidays/date_field_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace diary::holidays {
namespace {

// nullopt: refused (the message comes and the text stays as typed).
using Outcome = std::optional<std::string>;
const Outcome kRefused = std::nullopt;

struct Case {
    const char* name;
    const char* typed;
    Outcome month;  // HolidayEditor Text1, GoToDateDialog Text2
    Outcome day;    // HolidayEditor Text2, GoToDateDialog Text3
    Outcome year;   // GoToDateDialog Text1
};

const Case kCases[] = {
    {"Empty_NotChecked", "", "", "", ""},
    {"Letters", "ab", kRefused, kRefused, kRefused},
    {"Zero", "0", kRefused, kRefused, "0"},
    {"One_LeadZero", "1", "01", "01", "01"},
    {"Five_LeadZero", "5", "05", "05", "05"},
    {"Nine_LeadZero", "9", "09", "09", "09"},
    {"AlreadyLeadZero", "05", "05", "05", "05"},
    {"Ten_Plain", "10", "10", "10", "10"},
    {"Twelve", "12", "12", "12", "12"},
    {"Thirteen", "13", kRefused, "13", "13"},
    {"ThirtyOne", "31", kRefused, "31", "31"},
    {"ThirtyTwo", "32", kRefused, kRefused, "32"},
    {"NinetyNine", "99", kRefused, kRefused, "99"},
    {"Hundred", "100", kRefused, kRefused, kRefused},
    {"MinusOne", "-1", kRefused, kRefused, kRefused},
    {"Beyond16Bits", "99999", kRefused, kRefused, kRefused},
    {"BlanksAround", " 7 ", "07", "07", "07"},
    // 5.5 rounds to 6 (in range); the rewrite takes the number as typed.
    {"FiveAndAHalf", "5.5", "05.5", "05.5", "05.5"},
    // Halves go to even: 0.5 is 0, no month; 12.5 is 12, a month, and no value to rewrite.
    {"HalfRoundsToEvenZero", "0.5", kRefused, kRefused, "0.5"},
    {"TwelveAndAHalf", "12.5", "12.5", "12.5", "12.5"},
    {"ThirteenAndAHalf", "13.5", kRefused, "13.5", "13.5"},
    {"NinePointSix_NotRewritten", "9.6", "9.6", "9.6", "9.6"},
    {"FullWidthDigit", "５", kRefused, kRefused, kRefused},
    {"FullWidthDigits", "１２", kRefused, kRefused, kRefused},
    {"NumberThenLetters", "5a", kRefused, kRefused, kRefused},
};

class DateFieldCheckTest : public ::testing::TestWithParam<Case> {};

void expectOutcome(const char* typed, const DateFieldRule& rule, const Outcome& expected) {
    const DateFieldResult r = checkDateField(typed, rule);
    if (!expected) {
        EXPECT_FALSE(r.accepted) << rule.rangeText;
        EXPECT_EQ(r.text, typed) << "a refused text stays as typed";
    } else {
        EXPECT_TRUE(r.accepted) << rule.rangeText;
        EXPECT_EQ(r.text, *expected) << rule.rangeText;
    }
}

TEST_P(DateFieldCheckTest, MonthDayAndYearBoxes) {
    const Case& c = GetParam();
    expectOutcome(c.typed, kMonthRule, c.month);
    expectOutcome(c.typed, kDayRule, c.day);
    expectOutcome(c.typed, kTwoDigitYearRule, c.year);
}

INSTANTIATE_TEST_SUITE_P(Typed, DateFieldCheckTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DateFieldMessage, TwoLinesPartedByACarriageReturnAlone) {
    EXPECT_EQ(refusalMessage(kMonthRule), "時間が範囲外です。\r1から12の整数を入力して下さい。");
    EXPECT_EQ(refusalMessage(kDayRule), "時間が範囲外です。\r1から31の整数を入力して下さい。");
    EXPECT_EQ(refusalMessage(kTwoDigitYearRule),
              "時間が範囲外です。\r0から99の整数を入力して下さい。");
    EXPECT_STREQ(kRefusalTitle, "入力数字を確認して下さい。");
}

}  // namespace
}  // namespace diary::holidays
