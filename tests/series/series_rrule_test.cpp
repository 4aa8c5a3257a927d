// The days libical's iterator gives the dialog's rules, over ten years, against
// python-dateutil's rrule (tests/series/rrule_days.py), an expansion written apart from it.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ical/series_edit.h"
#include "series/repeat_rule.h"
#include "support/dates_errors.h"
#include "support/fakes.h"

namespace diary::series {
namespace {

using testing::ymd;
using Kind = RepeatEnd::Kind;

// The rule text is not stored: both sides build it from `start` and `choice` with ruleText, so
// they expand the same rule.
struct RuleCase {
    const char* name;
    Date start;
    RuleChoice choice;
};

// The order counts, as dateutil's answers are matched by index. Several rules name days that some
// months or years lack. The 31st ten times from January 2024 skips the short months, and these do
// not use up the count: the tenth is 31 May 2025.
const RuleCase kCases[] = {
    {"Daily", ymd(2024, 1, 1), {Repeat::Daily, {}}},
    {"Weekdays", ymd(2024, 3, 6), {Repeat::Weekdays, {}}},
    {"WeeklyMonday", ymd(2024, 1, 1), {Repeat::Weekly, {}}},
    {"BiweeklyFriday", ymd(2024, 1, 5), {Repeat::Biweekly, {}}},
    {"MonthlyOn31st", ymd(2025, 1, 31), {Repeat::MonthlyDay, {}}},
    {"MonthlyOn30th", ymd(2025, 1, 30), {Repeat::MonthlyDay, {}}},
    {"MonthlyFifthTuesday", ymd(2024, 4, 30), {Repeat::MonthlyWeekday, {}}},
    {"MonthlySecondWednesday", ymd(2024, 1, 10), {Repeat::MonthlyWeekday, {}}},
    {"YearlyOn29February", ymd(2024, 2, 29), {Repeat::Yearly, {}}},
    {"YearlyOn31December", ymd(2023, 12, 31), {Repeat::Yearly, {}}},
    {"WeeklyUntil", ymd(2024, 1, 3), {Repeat::Weekly, {Kind::Until, ymd(2027, 3, 31), 0}}},
    {"MonthlyOn31stTenTimes", ymd(2024, 1, 31), {Repeat::MonthlyDay, {Kind::Count, {}, 10}}},
    {"FifthSundayFiveTimes", ymd(2024, 3, 31), {Repeat::MonthlyWeekday, {Kind::Count, {}, 5}}},
};

// Ten years on (29 February runs into 1 March).
Date tenYearsAfter(Date d) {
    return makeDate(yearOf(d) + 10, monthOf(d), dayOf(d));
}

// One line of days per case from dateutil.
std::vector<std::string> dateutilDays() {
    testing::TempHome dir;
    const auto input = dir.path() / "rules.txt";
    {
        // The block closes the stream, which flushes the file before the script reads it.
        std::ofstream out(input);
        for (const RuleCase& c : kCases)
            out << compactDateText(c.start) << ' ' << ruleText(c.choice, c.start, true) << ' '
                << compactDateText(tenYearsAfter(c.start)) << '\n';
    }
    // Debian's own interpreter, where python3-dateutil installs the package.
    const std::string command = "/usr/bin/python3 " RUKANOTE_SOURCE_DIR
                                "/tests/series/rrule_days.py < '" +
                                input.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<std::string> lines;
    // No lines at all makes the caller's size check fail with its hint about python3-dateutil.
    if (!pipe) return lines;
    std::string line;
    // An int, since EOF has to stay distinct from every byte value.
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        if (c == '\n') {
            // An empty line is kept too, so a case without days does not shift the later ones.
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    pclose(pipe);
    return lines;
}

TEST(SeriesRules, LibicalGivesTheDaysDateutilGivesOverTenYears) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows build cannot start the build machine's python3";
#endif
    const std::vector<std::string> expected = dateutilDays();
    // Has to be an ASSERT: the loop indexes `expected` by case and would read past its end if
    // lines were lacking.
    ASSERT_EQ(expected.size(), std::size(kCases))
        << "python3 with python3-dateutil (tools/common.sh installs it) did not answer";
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const RuleCase& c = kCases[i];
        Series s;
        s.start = c.start;
        s.rule = ruleText(c.choice, c.start, true);
        s.entry = {1350, 1650, 0, "会議"};
        std::string got;
        for (const Date d : occurrenceDays(s, c.start, tenYearsAfter(c.start))) {
            // Spaces go between days and not after the last, as the whole line is compared as one
            // string.
            if (!got.empty()) got += ' ';
            got += compactDateText(d);
        }
        EXPECT_EQ(got, expected[i]) << c.name << " " << s.rule;
        // Two empty answers would be equal, so agreement alone does not show that the rule gave
        // any days.
        EXPECT_FALSE(got.empty()) << c.name;
    }
}

// A window of the occurrences: the days from a later day on are those of the whole run,
// for a rule with COUNT (counted from the start) and one without alike.
TEST(SeriesRules, ALaterWindowGivesTheSameDaysAsTheWholeRun) {
    for (const RuleCase& c : kCases) {
        Series s;
        s.start = c.start;
        s.rule = ruleText(c.choice, c.start, true);
        // 200 days after 31 January 2024 is 18 August. Four of the ten 31sts are past by then, so
        // the window must give six; counting anew from `from` would give ten.
        const Date from = addDays(c.start, 200);
        const Date to = tenYearsAfter(c.start);
        std::vector<Date> tail;
        for (const Date d : occurrenceDays(s, c.start, to)) {
            // The first day of the window is included.
            if (d >= from) tail.push_back(d);
        }
        EXPECT_EQ(occurrenceDays(s, from, to), tail) << c.name;
    }
}

TEST(SeriesRules, AnExdateLeavesItsDayOut) {
    Series s;
    s.start = ymd(2027, 1, 4);
    s.rule = "FREQ=WEEKLY;BYDAY=MO";
    s.exdates = {ymd(2027, 1, 11)};
    const std::vector<Date> want{ymd(2027, 1, 4), ymd(2027, 1, 18)};
    EXPECT_EQ(occurrenceDays(s, ymd(2027, 1, 1), ymd(2027, 1, 20)), want);
    // With the last argument true the exdate is ignored, so the 11th is back among the Mondays 4,
    // 11 and 18.
    EXPECT_EQ(occurrenceDays(s, ymd(2027, 1, 1), ymd(2027, 1, 20), true).size(), 3u);
}

}  // namespace
}  // namespace diary::series
