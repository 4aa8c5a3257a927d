/*
 * Translates between the dialog's repeat choices, the text of RRULE values and the Japanese
 * wording shown to the user. ruleText() builds a rule from a choice and a day, and choiceOfRule()
 * goes the other way, giving up on rules the dialog could not express. Both directions split a
 * rule with partsOf(), and a built rule is put back together by joined(), whose fixed order makes
 * equal rules equal as text. The end of a rule is handled apart from its pattern, by ruleWithEnd()
 * and endOfRule(). All functions are free of state.
 */
#include "series/repeat_rule.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <vector>

#include "series/series.h"

namespace diary::series {

namespace {

// Index: weekdaySunday1 - 1 (0 = Sunday).
constexpr std::array<const char*, 7> kDayCodes{"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
constexpr std::array<const char*, 7> kDayNames{"日", "月", "火", "水", "木", "金", "土"};

const char* dayCode(Date day) {
    return kDayCodes[static_cast<std::size_t>(weekdaySunday1(day) - 1)];
}
std::string dayName(Date day) {
    return std::string(kDayNames[static_cast<std::size_t>(weekdaySunday1(day) - 1)]) + "曜日";
}
// The week of the month the day falls in, counted from its first day: 1 .. 5.
int weekOfMonth(Date day) {
    // Days 1 to 7 give 1, day 8 gives 7 / 7 + 1 = 2, and day 31 gives 30 / 7 + 1 = 5.
    return (dayOf(day) - 1) / 7 + 1;
}

std::string untilText(Date until, bool timed) {
    // 2025-03-31 becomes 20250331T235959 for an entry, so that an occurrence at any time on the
    // last day still counts, and 20250331 for a memo. There is no trailing Z, which would make it
    // UTC.
    return timed ? compactDateText(until) + "T235959" : compactDateText(until);
}

// The parts of a rule, "FREQ=WEEKLY;BYDAY=MO" -> {FREQ: WEEKLY, BYDAY: MO}, in order.
using Parts = std::vector<std::pair<std::string, std::string>>;

Parts partsOf(std::string_view rule) {
    Parts parts;
    while (!rule.empty()) {
        const std::size_t semi = rule.find(';');
        const std::string_view part = rule.substr(0, semi);
        const std::size_t eq = part.find('=');
        // A piece without an equals sign is dropped. The split is at the first one, so a value may
        // contain more.
        if (eq != std::string_view::npos)
            parts.emplace_back(std::string(part.substr(0, eq)), std::string(part.substr(eq + 1)));
        if (semi == std::string_view::npos) break;
        rule.remove_prefix(semi + 1);
    }
    return parts;
}

// In the order libical writes a rule's parts, so that a rule read back from the series
// file is the same text.
std::string joined(Parts parts) {
    static constexpr std::array<std::string_view, 14> kOrder{
        "FREQ",  "UNTIL",      "COUNT",     "INTERVAL", "BYSECOND", "BYMINUTE", "BYHOUR",
        "BYDAY", "BYMONTHDAY", "BYYEARDAY", "BYWEEKNO", "BYMONTH",  "BYSETPOS", "WKST"};
    const auto rank = [](const std::string& key) {
        // A key outside the list ranks 14, after all the known ones, and the stable sort keeps
        // such keys in the order they came.
        return std::find(kOrder.begin(), kOrder.end(), key) - kOrder.begin();
    };
    std::stable_sort(parts.begin(), parts.end(),
                     [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
    std::string out;
    for (const auto& [key, value] : parts) {
        if (!out.empty()) out += ';';
        out += key + "=" + value;
    }
    return out;
}

std::optional<int> numberOf(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number that fits an int: an empty text, "10x" or an overflowing
    // value gives nullopt.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string repeatText(Repeat repeat, Date day) {
    switch (repeat) {
        case Repeat::None:
            return "なし";
        case Repeat::Daily:
            return "毎日";
        case Repeat::Weekdays:
            return "平日（月～金）";
        case Repeat::Weekly:
            return "毎週 " + dayName(day);
        case Repeat::Biweekly:
            return "隔週 " + dayName(day);
        case Repeat::MonthlyDay:
            return "毎月 " + std::to_string(dayOf(day)) + "日";
        case Repeat::MonthlyWeekday:
            // Friday 2025-01-31 lies in week 30 / 7 + 1 = 5 and reads 毎月 第5 金曜日.
            return "毎月 第" + std::to_string(weekOfMonth(day)) + " " + dayName(day);
        case Repeat::Yearly:
            return "毎年 " + std::to_string(monthOf(day)) + "月" + std::to_string(dayOf(day)) +
                   "日";
    }
    return {};
}

std::string ruleText(const RuleChoice& choice, Date day, bool timed) {
    std::string rule;
    switch (choice.repeat) {
        case Repeat::None:
            // Returns before the end is looked at, so a single entry never gets a rule made of
            // nothing but UNTIL or COUNT.
            return {};
        case Repeat::Daily:
            rule = "FREQ=DAILY";
            break;
        case Repeat::Weekdays:
            // The only pattern that does not depend on the picked day; choiceOfRule() compares
            // with this exact list and order.
            rule = "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR";
            break;
        case Repeat::Weekly:
            rule = std::string("FREQ=WEEKLY;BYDAY=") + dayCode(day);
            break;
        case Repeat::Biweekly:
            rule = std::string("FREQ=WEEKLY;INTERVAL=2;BYDAY=") + dayCode(day);
            break;
        case Repeat::MonthlyDay:
            // With day 31 the rule skips the months that are shorter, as RFC 5545 ignores dates
            // that do not exist.
            rule = "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(dayOf(day));
            break;
        case Repeat::MonthlyWeekday:
            // Friday 2025-01-31 gives BYDAY=5FR, which has no occurrence in a month with four
            // Fridays.
            rule = "FREQ=MONTHLY;BYDAY=" + std::to_string(weekOfMonth(day)) + dayCode(day);
            break;
        case Repeat::Yearly:
            rule = "FREQ=YEARLY;BYMONTH=" + std::to_string(monthOf(day)) +
                   ";BYMONTHDAY=" + std::to_string(dayOf(day));
            break;
    }
    return ruleWithEnd(rule, choice.end, timed);
}

std::string ruleWithEnd(std::string_view rule, const RepeatEnd& end, bool timed) {
    Parts parts;
    for (auto& part : partsOf(rule)) {
        // Both are dropped whichever end is wanted, since RFC 5545 does not allow UNTIL and COUNT
        // in one rule. FREQ=DAILY;COUNT=10 with a timed end on 2025-03-31 becomes
        // FREQ=DAILY;UNTIL=20250331T235959.
        if (part.first != "UNTIL" && part.first != "COUNT") parts.push_back(std::move(part));
    }
    if (end.kind == RepeatEnd::Kind::Until)
        parts.emplace_back("UNTIL", untilText(end.until, timed));
    if (end.kind == RepeatEnd::Kind::Count) parts.emplace_back("COUNT", std::to_string(end.count));
    return joined(parts);
}

RepeatEnd endOfRule(std::string_view rule) {
    RepeatEnd end;
    for (const auto& [key, value] : partsOf(rule)) {
        if (key == "UNTIL") {
            // Only the date part is read, so the timed and the untimed form give the same day. A
            // value that cannot be read leaves the end as it was.
            if (const auto d = dateOfYmd(value)) end = {RepeatEnd::Kind::Until, *d, 0};
        } else if (key == "COUNT") {
            if (const auto n = numberOf(value)) end = {RepeatEnd::Kind::Count, {}, *n};
        }
    }
    return end;
}

std::optional<RuleChoice> choiceOfRule(std::string_view rule, Date start) {
    std::map<std::string, std::string> parts;
    for (const auto& [key, value] : partsOf(rule)) {
        // The end is read separately below. WKST can be ignored because no choice combines an
        // interval above 1 with several weekdays, where the start of the week would matter.
        if (key != "UNTIL" && key != "COUNT" && key != "WKST") parts[key] = value;
    }
    // Removes the part it returns, so whatever is still in the map after the five calls is
    // something no choice covers. BYSETPOS=1, for example, stays behind and makes the result
    // nullopt.
    const auto take = [&](const char* key) {
        const auto it = parts.find(key);
        if (it == parts.end()) return std::string();
        std::string value = it->second;
        parts.erase(it);
        return value;
    };
    const std::string freq = take("FREQ");
    std::string interval = take("INTERVAL");
    if (interval.empty()) interval = "1";
    const std::string byDay = take("BYDAY");
    const std::string byMonthDay = take("BYMONTHDAY");
    const std::string byMonth = take("BYMONTH");
    if (!parts.empty()) return std::nullopt;  // a part the dialog never writes

    const std::string dayOfMonth = std::to_string(dayOf(start));
    std::optional<Repeat> repeat;
    if (freq == "DAILY" && interval == "1" && byDay.empty() && byMonthDay.empty() &&
        byMonth.empty()) {
        repeat = Repeat::Daily;
    } else if (freq == "WEEKLY" && byMonthDay.empty() && byMonth.empty()) {
        if (interval == "1" && byDay == "MO,TU,WE,TH,FR") {
            repeat = Repeat::Weekdays;
        } else if (byDay.empty() || byDay == dayCode(start)) {
            // Any other interval, such as 3, leaves repeat unset and so ends in nullopt.
            if (interval == "1") repeat = Repeat::Weekly;
            if (interval == "2") repeat = Repeat::Biweekly;
        }
    } else if (freq == "MONTHLY" && interval == "1" && byMonth.empty()) {
        if (byDay.empty() && (byMonthDay.empty() || byMonthDay == dayOfMonth)) {
            repeat = Repeat::MonthlyDay;
        } else if (byMonthDay.empty() &&
                   byDay == std::to_string(weekOfMonth(start)) + dayCode(start)) {
            // The week number must be the start's own: for Friday 2025-01-31 5FR matches, while
            // -1FR, the last Friday, does not, although it names the same day in that month.
            repeat = Repeat::MonthlyWeekday;
        }
    } else if (freq == "YEARLY" && interval == "1" && byDay.empty() &&
               (byMonth.empty() || byMonth == std::to_string(monthOf(start))) &&
               (byMonthDay.empty() || byMonthDay == dayOfMonth)) {
        repeat = Repeat::Yearly;
    }
    if (!repeat) return std::nullopt;
    return RuleChoice{*repeat, endOfRule(rule)};
}

std::string ruleDescription(std::string_view rule, Date start) {
    const auto choice = choiceOfRule(rule, start);
    if (!choice) return "繰り返し";
    std::string text = repeatText(choice->repeat, start);
    switch (choice->end.kind) {
        case RepeatEnd::Kind::Never:
            break;
        case RepeatEnd::Kind::Until: {
            const Date u = choice->end.until;
            text += "、";
            // The year is shown only when it differs from the start's. From 2025-01-06 an end on
            // 2025-03-31 reads 3月31日まで, one on 2026-03-31 reads 2026年3月31日まで.
            if (yearOf(u) != yearOf(start)) text += std::to_string(yearOf(u)) + "年";
            text += std::to_string(monthOf(u)) + "月" + std::to_string(dayOf(u)) + "日まで";
            break;
        }
        case RepeatEnd::Kind::Count:
            text += "、" + std::to_string(choice->end.count) + "回";
            break;
    }
    return text;
}

}  // namespace diary::series
