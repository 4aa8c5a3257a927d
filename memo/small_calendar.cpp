#include "memo/small_calendar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace diary::memo {
namespace {

constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isLeapYear(int y) {
    return y % 400 == 0 || (y % 4 == 0 && y % 100 != 0);
}

// Width in half-width columns of a UTF-8 text: ASCII takes one, anything else two.
int columnsOf(const std::string& text) {
    int columns = 0;
    for (unsigned char c : text) {
        if (c < 0x80) {
            columns += 1;
        } else if ((c & 0xC0) != 0x80) {
            columns += 2;
        }
    }
    return columns;
}

}  // namespace

int calendarMonthLength(int year, int month) {
    if (month == 2 && isLeapYear(year)) return 29;
    return kLengths[month - 1];
}

int firstWeekday(int year, int month) {
    const int y = year - 1;
    int days = year + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m) days += calendarMonthLength(year, m);
    return days % 7;
}

int firstColumn(int year, int month) {
    const int w0 = firstWeekday(year, month);
    const int k = w0 == 0 ? 7 : w0;
    return 3 * (k - 1) + 1;
}

std::vector<CalendarStep> smallCalendarSteps(int year, int month,
                                             const std::vector<int>& holidayDays) {
    using Kind = CalendarStep::Kind;
    std::vector<CalendarStep> steps;
    steps.push_back({Kind::Print, 0, kCalendarHeader, false, false});
    steps.push_back({Kind::Print, 0, kCalendarSunday, true, true});
    steps.push_back({Kind::Tab, firstColumn(year, month), {}, false, false});
    const int w0 = firstWeekday(year, month);
    const int length = calendarMonthLength(year, month);
    for (int d = 1; d <= length; ++d) {
        const bool sunday = (w0 + d) % 7 == 1;
        const bool holiday =
            std::find(holidayDays.begin(), holidayDays.end(), d) != holidayDays.end();
        char number[12];
        std::snprintf(number, sizeof number, "%3d", d);
        steps.push_back({Kind::Print, 0, number, sunday || holiday, sunday});
    }
    return steps;
}

std::vector<std::string> calendarRows(const std::vector<CalendarStep>& steps) {
    std::vector<std::string> rows(1);
    for (const auto& s : steps) {
        std::string& row = rows.back();
        if (s.kind == CalendarStep::Kind::Tab) {
            const int have = columnsOf(row);
            if (s.column - 1 > have) row.append(static_cast<std::size_t>(s.column - 1 - have), ' ');
            continue;
        }
        row += s.text;
        if (s.endLine) rows.emplace_back();
    }
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

std::vector<int> redDays(const std::vector<CalendarStep>& steps) {
    std::vector<int> out;
    for (const auto& s : steps) {
        if (s.kind != CalendarStep::Kind::Print || !s.red) continue;
        const int d = std::atoi(s.text.c_str());
        if (d > 0) out.push_back(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace diary::memo
