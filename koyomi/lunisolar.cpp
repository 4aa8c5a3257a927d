#include "koyomi/lunisolar.h"

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "koyomi/astronomy.h"

namespace diary::koyomi {
namespace {

using koyomi::jdeOfJstMidnight;
using koyomi::jstDayOf;
using koyomi::lunationAtOrBefore;
using koyomi::newMoonJde;
using koyomi::sunLongitudeJde;

int daysSinceEpoch(Date day) {
    return static_cast<int>(std::chrono::sys_days{day}.time_since_epoch().count());
}

// The months from the 11th month of one Gregorian year to the 11th month of the next, the
// unit in which the leap month is decided.
struct MonthRun {
    struct Month {
        int firstDay;  // days since 1970-01-01
        int number;    // 1..12
        bool leap;
        int year;  // the old-calendar year the month belongs to
    };
    std::vector<Month> months;
    int endDay;  // the first day of the next run's 11th month
};

// The first day (JST) of the month that holds the winter solstice of `year`: the day of
// the last new moon on or before the solstice's day.
int eleventhMonthStart(int year) {
    const double solstice = sunLongitudeJde(
        270.0, jdeOfJstMidnight(daysSinceEpoch(
                   Date{std::chrono::year{year}, std::chrono::December, std::chrono::day{21}})));
    const int solsticeDay = jstDayOf(solstice);
    return jstDayOf(newMoonJde(lunationAtOrBefore(jdeOfJstMidnight(solsticeDay + 1))));
}

// The run that begins with the 11th month of `year`.
MonthRun makeRun(int year) {
    const int first = eleventhMonthStart(year);
    const int end = eleventhMonthStart(year + 1);
    std::vector<int> starts;
    for (int k = lunationAtOrBefore(jdeOfJstMidnight(first + 1));; ++k) {
        const int day = jstDayOf(newMoonJde(k));
        if (day >= end) break;
        starts.push_back(day);
    }
    starts.push_back(end);
    const std::size_t count = starts.size() - 1;  // 12 or 13

    // The days of the principal terms from this winter solstice to the next: longitudes
    // 270, 300, ..., 240 degrees.
    std::vector<int> termDays;
    double nearJde = jdeOfJstMidnight(first);
    for (int i = 0; i < 12; ++i) {
        const double jde = sunLongitudeJde(std::fmod(270.0 + 30.0 * i, 360.0), nearJde);
        termDays.push_back(jstDayOf(jde));
        nearJde = jde + 30.44;
    }
    auto holdsTerm = [&](std::size_t i) {
        for (int t : termDays)
            if (t >= starts[i] && t < starts[i + 1]) return true;
        return false;
    };

    std::size_t leapAt = count;  // none
    if (count == 13) {
        for (std::size_t i = 1; i < count; ++i) {
            if (!holdsTerm(i)) {
                leapAt = i;
                break;
            }
        }
    }

    MonthRun run;
    run.endDay = end;
    int number = 10;
    for (std::size_t i = 0; i < count; ++i) {
        const bool leap = i == leapAt;
        if (!leap) number = number % 12 + 1;
        // The 11th and 12th months (and their leap months) end the year before the run's
        // 1st month.
        run.months.push_back({starts[i], number, leap, number >= 11 ? year : year + 1});
    }
    return run;
}

// The runs already computed, by the Gregorian year of their first 11th month; at most one
// for each year of the range.
const MonthRun& runOf(int year) {
    static std::mutex guard;
    static std::map<int, MonthRun> runs;
    const std::lock_guard lock(guard);
    auto it = runs.find(year);
    if (it == runs.end()) it = runs.emplace(year, makeRun(year)).first;
    return it->second;
}

// The published stretch over which the almanacs' proposals for the 2033 problem differ:
// from the new moon of 25 August 2033 to the day before that of 20 March 2034.
constexpr Date kUncertainFirst{std::chrono::year{2033}, std::chrono::August, std::chrono::day{25}};
constexpr Date kUncertainLast{std::chrono::year{2034}, std::chrono::March, std::chrono::day{19}};

}  // namespace

std::optional<LunisolarDate> lunisolarDate(Date day) {
    if (!day.ok() || day < kFirstLunisolarDay || day > kLastLunisolarDay) return std::nullopt;
    const int days = daysSinceEpoch(day);
    const int gregorianYear = static_cast<int>(day.year());
    // The run holding the day begins in November or December of the year before, or of
    // this year when the day is at or after this year's 11th month.
    const MonthRun* run = &runOf(gregorianYear - 1);
    if (days >= run->endDay) run = &runOf(gregorianYear);
    for (std::size_t i = run->months.size(); i-- > 0;) {
        const MonthRun::Month& month = run->months[i];
        if (days >= month.firstDay)
            return LunisolarDate{month.year, month.number, month.leap, days - month.firstDay + 1};
    }
    return std::nullopt;  // not reached: the run starts at or before the day
}

bool lunisolarDateUncertain(Date day) {
    return day >= kUncertainFirst && day <= kUncertainLast;
}

std::string rokuyoName(Date day) {
    static constexpr std::array<const char*, 6> kNames = {"大安", "赤口", "先勝",
                                                          "友引", "先負", "仏滅"};
    const std::optional<LunisolarDate> date = lunisolarDate(day);
    if (!date) return {};
    return kNames[static_cast<std::size_t>((date->month + date->day) % 6)];
}

std::string lunisolarDateText(Date day) {
    const std::optional<LunisolarDate> date = lunisolarDate(day);
    if (!date) return {};
    return "旧暦 " + std::string(date->leapMonth ? "閏" : "") + std::to_string(date->month) + "月" +
           std::to_string(date->day) + "日";
}

}  // namespace diary::koyomi
