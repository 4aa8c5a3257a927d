#include "base/dates.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/diary_error.h"

namespace diary {
namespace {

using namespace std::chrono;

constexpr sys_days kOleEpoch = sys_days{year{1899} / December / 30};
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

bool inRange(const Date& d) {
    return static_cast<int>(d.year()) >= kMinYear && static_cast<int>(d.year()) <= kMaxYear;
}

}  // namespace

double toOleDate(Date date) {
    return static_cast<double>((sys_days{date} - kOleEpoch).count());
}

std::optional<Date> tryFromOleDate(double oleDate) {
    if (!std::isfinite(oleDate) || std::fabs(oleDate) > 3'000'000.0) return std::nullopt;
    // OLE dates keep the time as a fraction whose sign follows the day, so the day of
    // -1.25 is -1: truncate toward zero.
    const auto days = static_cast<int>(std::trunc(oleDate));
    const Date d{kOleEpoch + std::chrono::days{days}};
    if (!inRange(d)) return std::nullopt;
    return d;
}

Date fromOleDate(double oleDate) {
    if (auto d = tryFromOleDate(oleDate)) return *d;
    throw DiaryError(err::Overflow);
}

std::string shortDateText(Date date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d/%02u/%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return buf;
}

Date parseShortDate(std::string_view text) {
    auto fail = [] { return DiaryError(err::TypeMismatch); };
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    auto number = [&](std::size_t maxDigits) {
        std::size_t start = i;
        int value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < maxDigits) {
            value = value * 10 + (text[i] - '0');
            ++i;
        }
        if (i == start) throw fail();
        return std::pair{value, i - start};
    };
    skipBlanks();
    auto [y, yDigits] = number(4);
    if (i >= text.size() || text[i] != '/') throw fail();
    ++i;
    auto [m, mDigits] = number(2);
    if (i >= text.size() || text[i] != '/') throw fail();
    ++i;
    auto [d, dDigits] = number(2);
    skipBlanks();
    if (i != text.size()) throw fail();
    (void)mDigits;
    (void)dDigits;
    if (yDigits <= 2) y = expandTwoDigitYear(y);
    const Date date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!date.ok() || !inRange(date)) throw fail();
    return date;
}

std::string compactDateText(Date date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", yearOf(date), monthOf(date), dayOf(date));
    return text;
}

std::optional<Date> parseCompactDate(std::string_view text) {
    if (text.size() != 8) return std::nullopt;
    int y = 0, m = 0, d = 0;
    const auto field = [&](std::size_t at, std::size_t n, int& out) {
        const char* first = text.data() + at;
        const auto [end, ec] = std::from_chars(first, first + n, out);
        return ec == std::errc{} && end == first + n && *first != '-' && *first != '+';
    };
    if (!field(0, 4, y) || !field(4, 2, m) || !field(6, 2, d)) return std::nullopt;
    if (y < 100 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return std::nullopt;
    return makeDate(y, m, d);
}

std::string monthDayKey(Date date) {
    return shortDateText(date).substr(5);
}

int weekdaySunday1(Date date) {
    return static_cast<int>(weekday{sys_days{date}}.c_encoding()) + 1;
}

Date mondayOf(Date date) {
    const int w = weekdaySunday1(date);
    return addDays(date, w == 1 ? -6 : -(w - 2));
}

Date addDays(Date date, int n) {
    return Date{sys_days{date} + std::chrono::days{n}};
}

Date addMonths(Date date, int n) {
    year_month ym = date.year() / date.month();
    ym += months{n};
    const auto lastDay = year_month_day_last{ym.year() / ym.month() / std::chrono::last}.day();
    return Date{ym.year(), ym.month(), std::min(date.day(), lastDay)};
}

int expandTwoDigitYear(int y) {
    if (y >= 0 && y <= 49) return 2000 + y;
    if (y >= 50 && y <= 99) return 1900 + y;
    return y;
}

Date makeDate(int y, int m, int d) {
    y = expandTwoDigitYear(y);
    // Months counted from year 0, in a type wide enough for any int year and month; floor
    // division keeps month 0 and below in the year before.
    const long long totalMonths = static_cast<long long>(y) * 12 + (static_cast<long long>(m) - 1);
    long long yy = totalMonths / 12;
    long long mm = totalMonths % 12;
    if (mm < 0) {
        mm += 12;
        yy -= 1;
    }
    if (yy < kMinYear - 1 || yy > kMaxYear + 1) throw DiaryError(err::InvalidArgument);
    const Date first{year{static_cast<int>(yy)}, month{static_cast<unsigned>(mm + 1)}, day{1}};
    const long long offset = static_cast<long long>(d) - 1;
    if (offset < -4'000'000 || offset > 4'000'000) throw DiaryError(err::InvalidArgument);
    const Date result{sys_days{first} + std::chrono::days{offset}};
    if (!inRange(result)) throw DiaryError(err::InvalidArgument);
    return result;
}

int yearOf(Date d) {
    return static_cast<int>(d.year());
}
int monthOf(Date d) {
    return static_cast<int>(static_cast<unsigned>(d.month()));
}
int dayOf(Date d) {
    return static_cast<int>(static_cast<unsigned>(d.day()));
}

int daysInMonth(int y, int m) {
    if (m < 1 || m > 12) throw DiaryError(err::InvalidArgument);
    return static_cast<int>(static_cast<unsigned>(
        year_month_day_last{year{y} / month{static_cast<unsigned>(m)} / std::chrono::last}.day()));
}

std::string monthDayWeekdayText(Date date) {
    static constexpr const char* kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
    return std::to_string(monthOf(date)) + "月" + std::to_string(dayOf(date)) + "日(" +
           kWeekdays[weekdaySunday1(date) - 1] + ")";
}

}  // namespace diary
