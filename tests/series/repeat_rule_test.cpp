// The dialog's repeat choices: their list texts, the rules they make, and the choice and
// tooltip read back from a rule (also from the shorter rules other calendars write).

#include "series/repeat_rule.h"

#include <gtest/gtest.h>

#include "support/dates_errors.h"

namespace diary::series {
namespace {

using testing::ymd;
using EndKind = RepeatEnd::Kind;

// One row ties a choice and a picked day to both the list text and the rule, so the same rule
// string is checked when it is made and again when it is read back. Parts that depend on the day
// come from `day`: 4 January 2027 is a Monday, hence BYDAY=MO.
struct ChoiceCase {
    Repeat repeat;
    Date day;
    const char* text;
    const char* rule;
};

// The days sit at the edges of the week count: 29 January 2027 gives (29 - 1) / 7 + 1 = 5, the
// fifth Friday, while the 7th gives (7 - 1) / 7 + 1 = 1, still the first Thursday.
TEST(RepeatRule, EachChoiceHasItsTextAndRuleForThePickedDay) {
    const ChoiceCase cases[] = {
        {Repeat::None, ymd(2027, 1, 4), "なし", ""},
        {Repeat::Daily, ymd(2027, 1, 4), "毎日", "FREQ=DAILY"},
        {Repeat::Weekdays, ymd(2027, 1, 4), "平日（月～金）", "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"},
        {Repeat::Weekly, ymd(2027, 1, 4), "毎週 月曜日", "FREQ=WEEKLY;BYDAY=MO"},
        {Repeat::Biweekly, ymd(2027, 1, 10), "隔週 日曜日", "FREQ=WEEKLY;INTERVAL=2;BYDAY=SU"},
        {Repeat::MonthlyDay, ymd(2027, 1, 31), "毎月 31日", "FREQ=MONTHLY;BYMONTHDAY=31"},
        {Repeat::MonthlyWeekday, ymd(2027, 1, 29), "毎月 第5 金曜日", "FREQ=MONTHLY;BYDAY=5FR"},
        {Repeat::MonthlyWeekday, ymd(2027, 1, 7), "毎月 第1 木曜日", "FREQ=MONTHLY;BYDAY=1TH"},
        {Repeat::Yearly, ymd(2028, 2, 29), "毎年 2月29日", "FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2"},
    };
    for (const ChoiceCase& c : cases) {
        EXPECT_EQ(repeatText(c.repeat, c.day), c.text);
        EXPECT_EQ(ruleText({c.repeat, {}}, c.day, true), c.rule) << c.text;
        // None makes an empty rule, so there is nothing to read back for it.
        if (c.repeat != Repeat::None) {
            EXPECT_EQ(choiceOfRule(c.rule, c.day), (RuleChoice{c.repeat, {}})) << c.text;
        }
    }
}

TEST(RepeatRule, TheEndIsAnUntilOfTheStartsKindOrACount) {
    const Date day = ymd(2027, 1, 4);
    const RuleChoice until{Repeat::Weekly, {EndKind::Until, ymd(2027, 3, 31), 0}};
    // The last argument tells a timed start from a date-only one. A timed start needs the end of
    // the day in UNTIL, or an occurrence at 8:00 on that last day would fall after a bare
    // midnight.
    EXPECT_EQ(ruleText(until, day, true), "FREQ=WEEKLY;UNTIL=20270331T235959;BYDAY=MO");
    EXPECT_EQ(ruleText(until, day, false), "FREQ=WEEKLY;UNTIL=20270331;BYDAY=MO");
    // Reading back drops the 23:59:59, since the choice holds just a date; otherwise the two would
    // not compare equal.
    EXPECT_EQ(choiceOfRule(ruleText(until, day, true), day), until);
    const RuleChoice count{Repeat::Daily, {EndKind::Count, {}, 10}};
    EXPECT_EQ(ruleText(count, day, true), "FREQ=DAILY;COUNT=10");
    EXPECT_EQ(choiceOfRule("FREQ=DAILY;COUNT=10", day), count);
    // The new end takes the old one's place instead of joining it: iCalendar does not allow COUNT
    // and UNTIL in the same rule.
    EXPECT_EQ(ruleWithEnd("FREQ=DAILY;COUNT=10", {EndKind::Until, ymd(2027, 1, 9), 0}, false),
              "FREQ=DAILY;UNTIL=20270109");
    // A default RepeatEnd means no end, so UNTIL goes and the rule runs on.
    EXPECT_EQ(ruleWithEnd("FREQ=DAILY;UNTIL=20270109", {}, false), "FREQ=DAILY");
}

// Parts the rule leaves out are taken from the start day: for 4 January 2027 that is Monday, the
// 4th, and January.
TEST(RepeatRule, OtherCalendarsShortFormsAreTheDialogsChoices) {
    const Date monday = ymd(2027, 1, 4);
    EXPECT_EQ(choiceOfRule("FREQ=WEEKLY", monday)->repeat, Repeat::Weekly);
    EXPECT_EQ(choiceOfRule("FREQ=WEEKLY;INTERVAL=2;WKST=MO", monday)->repeat, Repeat::Biweekly);
    EXPECT_EQ(choiceOfRule("FREQ=MONTHLY", monday)->repeat, Repeat::MonthlyDay);
    EXPECT_EQ(choiceOfRule("FREQ=YEARLY", monday)->repeat, Repeat::Yearly);
    // Rules the dialog cannot make.
    EXPECT_FALSE(choiceOfRule("FREQ=WEEKLY;BYDAY=TU", monday));
    EXPECT_FALSE(choiceOfRule("FREQ=DAILY;INTERVAL=3", monday));
    // The dialog counts weekdays from the start of the month, so a last Monday has no choice to
    // match.
    EXPECT_FALSE(choiceOfRule("FREQ=MONTHLY;BYDAY=-1MO", monday));
    EXPECT_FALSE(choiceOfRule("FREQ=YEARLY;BYWEEKNO=20", monday));
}

TEST(RepeatRule, TheTooltipNamesTheRuleAndItsEnd) {
    const Date monday = ymd(2027, 1, 4);
    // The end is in the same year as the day passed in, so the text leaves the year out; the 2028
    // end below shows it. That second rule also has UNTIL last and without a time, which must not
    // matter.
    EXPECT_EQ(ruleDescription("FREQ=WEEKLY;UNTIL=20270331T235959;BYDAY=MO", monday),
              "毎週 月曜日、3月31日まで");
    EXPECT_EQ(ruleDescription("FREQ=WEEKLY;BYDAY=MO;UNTIL=20280331", monday),
              "毎週 月曜日、2028年3月31日まで");
    EXPECT_EQ(ruleDescription("FREQ=DAILY;COUNT=10", monday), "毎日、10回");
    EXPECT_EQ(ruleDescription("FREQ=YEARLY", ymd(2027, 5, 3)), "毎年 5月3日");
    // A rule that matches no choice still gets a general text.
    EXPECT_EQ(ruleDescription("FREQ=HOURLY", monday), "繰り返し");
}

}  // namespace
}  // namespace diary::series
