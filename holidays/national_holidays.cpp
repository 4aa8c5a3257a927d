#include "holidays/national_holidays.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace diary::holidays {
namespace {

using namespace std::chrono;

constexpr const char* kSubstituteName = "休日";

// Day of the month of an equinox by the formula of the official almanac:
// int(c + 0.242194 (y - 1980) - int((y - base) / 4)), int truncating toward zero.
int almanacEquinoxDay(int y, double c, int base) {
    const double value = c + 0.242194 * (y - 1980) - static_cast<double>((y - base) / 4);
    return static_cast<int>(std::floor(value));
}

// The day of the mean equinox (march = true: March, else September) in JST from the
// polynomials of the mean equinoxes for the years 2000 to 3000; used past 2150, where no
// official formula exists. Terrestrial time is taken for universal time: the difference
// is minutes for centuries to come.
Date meanEquinoxDay(int y, bool march) {
    const double t = (y - 2000) / 1000.0;
    const double jde =
        march ? 2451623.80984 + t * (365242.37404 + t * (0.05169 + t * (-0.00411 - t * 0.00057)))
              : 2451810.21715 + t * (365242.01767 + t * (-0.11575 + t * (0.00337 + t * 0.00078)));
    // Julian day 2440587.5 is 1970-01-01 00:00 UT; JST is 9 hours ahead.
    const double daysSinceEpoch = jde - 2440587.5 + 9.0 / 24.0;
    return Date{sys_days{days{static_cast<int>(std::floor(daysSinceEpoch))}}};
}

Date equinoxDay(int y, bool march) {
    if (y < 1900 || y > 2150) return meanEquinoxDay(y, march);
    int day = 0;
    if (march) {
        day = y < 1980   ? almanacEquinoxDay(y, 20.8357, 1983)
              : y < 2100 ? almanacEquinoxDay(y, 20.8431, 1980)
                         : almanacEquinoxDay(y, 21.8510, 1980);
    } else {
        day = y < 1980   ? almanacEquinoxDay(y, 23.2588, 1983)
              : y < 2100 ? almanacEquinoxDay(y, 23.2488, 1980)
                         : almanacEquinoxDay(y, 24.2488, 1980);
    }
    return Date{year{y}, month{march ? 3u : 9u}, std::chrono::day{static_cast<unsigned>(day)}};
}

// The n-th (from 1) Monday of a month.
Date nthMonday(int y, unsigned m, unsigned n) {
    return Date{year{y} / month{m} / weekday_indexed{Monday, n}};
}

bool isSunday(sys_days d) {
    return weekday{d} == Sunday;
}

// One holiday while a year is worked out. Days are counted as sys_days so that sorting
// and comparing need no calendar arithmetic; names are the literals below.
struct Entry {
    sys_days day;
    const char* name;
    // A second holiday of the same day (see nationalHolidays), or nullptr.
    const char* alsoName = nullptr;
};

// The holidays of one year, at most a few dozen: kept on the stack.
class YearList {
  public:
    explicit YearList(int y) : year_(y) {}

    void add(unsigned m, unsigned d, const char* name) {
        add(sys_days{year{year_} / month{m} / day{d}}, name);
    }
    void add(Date date, const char* name) { add(sys_days{date}, name); }
    void add(sys_days day, const char* name) { entries_[size_++] = Entry{day, name}; }

    Entry* begin() { return entries_.data(); }
    Entry* end() { return entries_.data() + size_; }
    std::size_t size() const { return size_; }
    Entry& operator[](std::size_t i) { return entries_[i]; }

    void sortByDay() {
        std::sort(begin(), end(), [](const Entry& a, const Entry& b) { return a.day < b.day; });
    }
    void eraseAt(std::size_t i) {
        std::copy(begin() + i + 1, end(), begin() + i);
        --size_;
    }
    // Whether `day` is among the first `count` entries, which are sorted.
    bool holds(sys_days day, std::size_t count) const {
        const Entry* first = entries_.data();
        const Entry* it = std::lower_bound(first, first + count, day,
                                           [](const Entry& e, sys_days d) { return e.day < d; });
        return it != first + count && it->day == day;
    }

  private:
    int year_;
    std::size_t size_ = 0;
    // 17 named days, 2 special ones and fewer substitute and in-between days than that.
    std::array<Entry, 48> entries_{};
};

// The holidays that the law names (and the special-law days that count as such), before
// the substitute and in-between days are added.
void addNamedHolidays(YearList& out, int y) {
    const bool olympics2020 = y == 2020;
    const bool olympics2021 = y == 2021;

    out.add(1, 1, "元日");
    if (y < 2000) {
        out.add(1, 15, "成人の日");
    } else {
        out.add(nthMonday(y, 1, 2), "成人の日");
    }
    if (y >= 1967) out.add(2, 11, "建国記念の日");
    if (y >= 2020) out.add(2, 23, "天皇誕生日");
    out.add(equinoxDay(y, true), "春分の日");
    if (y <= 1988) {
        out.add(4, 29, "天皇誕生日");
    } else if (y <= 2006) {
        out.add(4, 29, "みどりの日");
    } else {
        out.add(4, 29, "昭和の日");
    }
    out.add(5, 3, "憲法記念日");
    if (y >= 2007) out.add(5, 4, "みどりの日");
    out.add(5, 5, "こどもの日");
    // The Olympic years 2020 and 2021 moved three holidays by a law of their own.
    if (olympics2020) {
        out.add(7, 23, "海の日");
        out.add(7, 24, "スポーツの日");
    } else if (olympics2021) {
        out.add(7, 22, "海の日");
        out.add(7, 23, "スポーツの日");
    } else if (y >= 2003) {
        out.add(nthMonday(y, 7, 3), "海の日");
    } else if (y >= 1996) {
        out.add(7, 20, "海の日");
    }
    if (olympics2020) {
        out.add(8, 10, "山の日");
    } else if (olympics2021) {
        out.add(8, 8, "山の日");
    } else if (y >= 2016) {
        out.add(8, 11, "山の日");
    }
    if (y >= 2003) {
        out.add(nthMonday(y, 9, 3), "敬老の日");
    } else if (y >= 1966) {
        out.add(9, 15, "敬老の日");
    }
    out.add(equinoxDay(y, false), "秋分の日");
    if (y >= 2022) {
        out.add(nthMonday(y, 10, 2), "スポーツの日");
    } else if (y == 2019) {
        // The list of that year already gives the new name beside the old one.
        out.add(nthMonday(y, 10, 2), "体育の日（スポーツの日）");
    } else if (y >= 2000 && y <= 2018) {
        out.add(nthMonday(y, 10, 2), "体育の日");
    } else if (y >= 1966 && y < 2000) {
        out.add(10, 10, "体育の日");
    }
    out.add(11, 3, "文化の日");
    out.add(11, 23, "勤労感謝の日");
    if (y >= 1989 && y <= 2018) out.add(12, 23, "天皇誕生日");

    // The enthronement day and the day of its ceremony of 2019 were days off by a law of
    // their own that counts them as national holidays, so they make the days between them
    // and other holidays days off as well.
    if (y == 2019) {
        out.add(5, 1, "休日（祝日扱い）");
        out.add(10, 22, "休日（祝日扱い）");
    }
}

// Days off by special laws that do not count as national holidays: no day before or
// after them becomes a day off.
void addSpecialDays(YearList& out, int y) {
    switch (y) {
        case 1959:
            out.add(4, 10, "結婚の儀");
            break;
        case 1989:
            out.add(2, 24, "大喪の礼");
            break;
        case 1990:
            out.add(11, 12, "即位礼正殿の儀");
            break;
        case 1993:
            out.add(6, 9, "結婚の儀");
            break;
        default:
            break;
    }
}

}  // namespace

// The formulas hold for these years only: further out the year's distance from 2000
// overflows an int and the day count a double can turn into one.
std::optional<Date> vernalEquinoxDay(int y) {
    if (y < kFirstHolidayYear || y > kLastHolidayYear) return std::nullopt;
    return equinoxDay(y, true);
}
std::optional<Date> autumnalEquinoxDay(int y) {
    if (y < kFirstHolidayYear || y > kLastHolidayYear) return std::nullopt;
    return equinoxDay(y, false);
}

std::vector<NationalHoliday> nationalHolidays(int y) {
    if (y < kFirstHolidayYear || y > kLastHolidayYear) return {};
    YearList list(y);
    addNamedHolidays(list, y);
    list.sortByDay();
    if (y == 1948) {
        // The law came into force on 20 July 1948.
        const sys_days inForce{year{1948} / July / 20};
        while (list.size() > 0 && list[0].day < inForce) list.eraseAt(0);
    }
    // Centuries ahead the approximated equinox can fall on a Monday holiday: the day is
    // listed once, under both names.
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i].day == list[i - 1].day) {
            list[i - 1].alsoName = list[i].name;
            list.eraseAt(i--);
        }
    }

    // Both rules below look only at the named holidays, the first `named` entries.
    const std::size_t named = list.size();
    const sys_days substituteFrom{year{1973} / April / 12};
    const sys_days bridgeFrom{year{1985} / December / 27};
    const sys_days nextDayOnlyUntil{year{2006} / December / 31};

    // A holiday on a Sunday makes a weekday off: until 2006 the Monday after it, unless that
    // is a holiday itself; from 2007 the first day after it that is no holiday.
    for (std::size_t i = 0; i < named; ++i) {
        const sys_days day = list[i].day;
        if (day < substituteFrom || !isSunday(day)) continue;
        sys_days next = day + days{1};
        if (day <= nextDayOnlyUntil) {
            if (!list.holds(next, named)) list.add(next, kSubstituteName);
        } else {
            while (list.holds(next, named)) next += days{1};
            list.add(next, kSubstituteName);
        }
    }
    const std::size_t withSubstitutes = list.size();
    // A day between two holidays is a day off; until 2006 not when it is a Sunday, which is
    // off already. A substitute day that is also a day between two holidays is listed once.
    for (std::size_t i = 0; i + 1 < named; ++i) {
        const sys_days between = list[i].day + days{1};
        if (between < bridgeFrom || list[i + 1].day != between + days{1}) continue;
        if (between <= nextDayOnlyUntil && isSunday(between)) continue;
        const bool substitute = std::any_of(list.begin() + named, list.begin() + withSubstitutes,
                                            [&](const Entry& e) { return e.day == between; });
        if (!substitute) list.add(between, kSubstituteName);
    }
    addSpecialDays(list, y);
    list.sortByDay();

    std::vector<NationalHoliday> result;
    result.reserve(list.size());
    for (const Entry& e : list) {
        result.push_back({Date{e.day}, e.name});
        if (e.alsoName) result.back().name.append("・").append(e.alsoName);
    }
    return result;
}

std::vector<NationalHoliday> nationalHolidaysBetween(Date first, Date last) {
    std::vector<NationalHoliday> out;
    const sys_days from{first};
    const sys_days to{last};
    for (int y = static_cast<int>(first.year()); y <= static_cast<int>(last.year()); ++y) {
        for (NationalHoliday& h : nationalHolidays(y)) {
            if (sys_days{h.date} >= from && sys_days{h.date} <= to) out.push_back(std::move(h));
        }
    }
    return out;
}

std::vector<int> nationalHolidayDaysOf(int y, int m) {
    std::vector<int> days;
    for (const NationalHoliday& h : nationalHolidays(y)) {
        if (static_cast<unsigned>(h.date.month()) == static_cast<unsigned>(m)) {
            days.push_back(static_cast<int>(static_cast<unsigned>(h.date.day())));
        }
    }
    return days;
}

}  // namespace diary::holidays
