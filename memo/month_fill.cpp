#include "memo/month_fill.h"

#include <charconv>

#include "text/cp932.h"

namespace diary::memo {

bool dayExists(int year, int month, int day) {
    if (day < 1 || day > kDayRows) return false;
    const Date d = addDays(makeDate(year, month, 1), day - 1);
    return monthOf(d) == month;
}

std::string dayTag(int year, int month, int day) {
    return std::to_string(year) + "/" + std::to_string(month) + "/" + std::to_string(day);
}

std::optional<Date> tagDate(std::string_view tag) {
    int parts[3] = {0, 0, 0};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const char* begin = tag.data() + at;
        const char* end = tag.data() + tag.size();
        auto [next, ec] = std::from_chars(begin, end, parts[i]);
        if (ec != std::errc{} || next == begin) return std::nullopt;
        at = static_cast<std::size_t>(next - tag.data());
        if (i < 2) {
            if (at >= tag.size() || tag[at] != '/') return std::nullopt;
            ++at;
        }
    }
    if (at != tag.size()) return std::nullopt;
    const Date d{std::chrono::year{parts[0]}, std::chrono::month{static_cast<unsigned>(parts[1])},
                 std::chrono::day{static_cast<unsigned>(parts[2])}};
    if (!d.ok()) return std::nullopt;
    return d;
}

std::vector<int> sundaysOf(int year, int month) {
    const int w = weekdaySunday1(makeDate(year, month, 1));
    const int length = daysInMonth(year, month);
    std::vector<int> out;
    for (int d = w == 1 ? 1 : 9 - w; d <= length; d += 7) out.push_back(d);
    return out;
}

std::vector<int> holidayDaysOf(const std::vector<storage::HolidayRecord>& holidays, int year,
                               int month) {
    const int length = daysInMonth(year, month);
    std::vector<int> out;
    for (const auto& h : holidays) {
        const auto date = tryFromOleDate(h.date);
        if (!date || monthOf(*date) != month) continue;
        const int d = dayOf(*date);
        if (d <= length) out.push_back(d);
    }
    return out;
}

MemoLines memoLines(const std::vector<storage::MemoRecord>& records) {
    MemoLines lines;
    for (const auto& r : records) {
        if (r.day < 1 || r.day > kDayRows) continue;
        lines[static_cast<std::size_t>(r.day)] = r.text;
    }
    return lines;
}

MemoLines memoLines(const std::vector<storage::MemoRecord>& records,
                    const std::vector<bool>& yearly) {
    std::vector<storage::MemoRecord> own;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i >= yearly.size() || !yearly[i]) own.push_back(records[i]);
    }
    MemoLines lines = memoLines(own);
    for (std::size_t i = 0; i < records.size() && i < yearly.size(); ++i) {
        const storage::MemoRecord& r = records[i];
        if (!yearly[i] || r.day < 1 || r.day > kDayRows) continue;
        auto& line = lines[static_cast<std::size_t>(r.day)];
        const std::string text = cp932::trimRight(r.text);
        const std::string before = line ? cp932::trimRight(*line) : std::string();
        line = before.empty() ? text : before + "\r\n" + text;
    }
    return lines;
}

}  // namespace diary::memo
