#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/dates.h"

// The repeat choices of the entry dialog and the RFC 5545 rules (RRULE values) they stand
// for. Only the rule's text is made and read here; which days a rule gives is libical's
// work (series/series_expand.h).
namespace diary::series {

// In the order of the dialog's 「繰り返し(&R)」 list.
enum class Repeat {
    None,            // 「なし」: a single entry
    Daily,           // 「毎日」
    Weekdays,        // 「平日（月～金）」
    Weekly,          // 「毎週 <曜>曜日」
    Biweekly,        // 「隔週 <曜>曜日」
    MonthlyDay,      // 「毎月 <d>日」
    MonthlyWeekday,  // 「毎月 第<n> <曜>曜日」
    Yearly,          // 「毎年 <m>月<d>日」
};
inline constexpr Repeat kRepeatChoices[] = {
    Repeat::None,     Repeat::Daily,      Repeat::Weekdays,       Repeat::Weekly,
    Repeat::Biweekly, Repeat::MonthlyDay, Repeat::MonthlyWeekday, Repeat::Yearly,
};

// 「終わり(&U)」: never, after a last day (included), or after a number of occurrences.
struct RepeatEnd {
    enum class Kind { Never, Until, Count };
    Kind kind = Kind::Never;
    Date until{};
    int count = 0;
    bool operator==(const RepeatEnd&) const = default;
};

struct RuleChoice {
    Repeat repeat = Repeat::None;
    RepeatEnd end;
    bool operator==(const RuleChoice&) const = default;
};

// The list item of a choice for the picked day: 「毎週 月曜日」, 「毎月 第5 金曜日」.
std::string repeatText(Repeat repeat, Date day);

// The RRULE value of a choice that starts on `day` (None has none: ""). `timed`: the
// series starts at a time of day (an entry), so UNTIL is the last moment of its last day
// in floating time; otherwise (a memo) UNTIL is a date, as RFC 5545 wants it of the
// start's own kind.
std::string ruleText(const RuleChoice& choice, Date day, bool timed);

// The dialog's choice that a rule starting on `start` is, for a rule the dialog could
// have made (also the shorter forms other calendars write: FREQ=WEEKLY alone repeats on
// the start's weekday); nullopt for any other rule.
std::optional<RuleChoice> choiceOfRule(std::string_view rule, Date start);

// The rule as its tooltip names it: 「毎週 月曜日、3月31日まで」, 「毎日、10回」; a rule the
// dialog cannot make is 「繰り返し」.
std::string ruleDescription(std::string_view rule, Date start);

// The same rule ending otherwise: its UNTIL and COUNT replaced by `end`.
std::string ruleWithEnd(std::string_view rule, const RepeatEnd& end, bool timed);

// The end a rule has (Never when it names neither UNTIL nor COUNT).
RepeatEnd endOfRule(std::string_view rule);

}  // namespace diary::series
