#include "entry/time_field_check.h"

#include <gtest/gtest.h>

namespace diary {
namespace {

using Outcome = entry::TimeFieldResult::Outcome;

struct Case {
    const char* name;
    entry::TimeKind kind;
    const char* text;
    Outcome outcome;
    const char* newText;  // accepted: the rewritten text
};

const std::string kHourRange = "8から21の整数を入力して下さい。";
const std::string kMinuteRange = "0から59の整数を入力して下さい。";

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class TimeFieldCheck : public ::testing::TestWithParam<Case> {};

TEST_P(TimeFieldCheck, GivesTheOutcomeAndText) {
    const Case& c = GetParam();
    const entry::TimeFieldResult r = entry::checkTimeField(c.text, c.kind);
    ASSERT_EQ(r.outcome, c.outcome);
    const std::string& range = c.kind == entry::TimeKind::Hour ? kHourRange : kMinuteRange;
    switch (c.outcome) {
        case Outcome::Accepted:
            EXPECT_EQ(r.text, c.newText);
            EXPECT_TRUE(r.message.empty());
            break;
        case Outcome::OutOfRange:
            EXPECT_EQ(r.message, "時間が範囲外です。\r" + range);
            break;
        case Outcome::NotANumber:
            EXPECT_EQ(r.message, range);
            break;
    }
}

constexpr auto H = entry::TimeKind::Hour;
constexpr auto M = entry::TimeKind::Minute;
constexpr auto Ok = Outcome::Accepted;
constexpr auto Range = Outcome::OutOfRange;
constexpr auto NaN = Outcome::NotANumber;

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeFieldCheck,
    ::testing::Values(
        // Accepted hours.
        Case{"Hour8GetsLeadZero", H, "8", Ok, "08"}, Case{"Hour13Stays", H, "13", Ok, "13"},
        Case{"Hour21Stays", H, "21", Ok, "21"}, Case{"Hour08Stays", H, "08", Ok, "08"},
        Case{"Hour12WithBlankLosesIt", H, " 12", Ok, "12"},
        Case{"Hour8WithBlanksAround", H, " 8 ", Ok, "08"},
        Case{"Hour8Point4KeepsFraction", H, "8.4", Ok, "08.4"},
        Case{"Hour7Point5RoundsTo8", H, "7.5", Ok, "07.5"},
        Case{"Hour9Point5BetweenRangesStays", H, "9.5", Ok, "9.5"},
        Case{"Hour21Point4", H, "21.4", Ok, "21.4"},
        // Refused hours.
        Case{"Hour7", H, "7", Range, ""}, Case{"Hour22", H, "22", Range, ""},
        Case{"Hour21Point5RoundsTo22", H, "21.5", Range, ""}, Case{"Hour0", H, "0", Range, ""},
        Case{"HourMinus1", H, "-1", Range, ""},
        Case{"Hour99999BeyondSixteenBits", H, "99999", NaN, ""}, Case{"HourEmpty", H, "", NaN, ""},
        Case{"HourBlanks", H, "   ", NaN, ""}, Case{"HourLetters", H, "abc", NaN, ""},
        Case{"HourDigitThenLetter", H, "9x", NaN, ""},
        Case{"HourFullWidthDigits", H, "１０", NaN, ""}, Case{"HourInnerBlank", H, "1 0", NaN, ""},
        // Accepted minutes.
        Case{"Minute0", M, "0", Ok, "00"}, Case{"Minute5", M, "5", Ok, "05"},
        Case{"Minute00Stays", M, "00", Ok, "00"}, Case{"Minute30", M, "30", Ok, "30"},
        Case{"Minute59", M, "59", Ok, "59"}, Case{"Minute7Point5", M, "7.5", Ok, "07.5"},
        Case{"MinuteMinusPoint4RoundsTo0Stays", M, "-0.4", Ok, "-0.4"},
        // Refused minutes.
        Case{"Minute60", M, "60", Range, ""}, Case{"MinuteMinus1", M, "-1", Range, ""},
        Case{"Minute59Point5RoundsTo60", M, "59.5", Range, ""},
        Case{"Minute99999", M, "99999", NaN, ""}, Case{"MinuteEmpty", M, "", NaN, ""},
        Case{"MinuteLetters", M, "xy", NaN, ""}, Case{"MinuteFullWidth", M, "５", NaN, ""}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace diary
