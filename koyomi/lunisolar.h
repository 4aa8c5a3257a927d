#pragma once

#include <optional>
#include <string>

#include "base/dates.h"

// The old lunisolar calendar (旧暦) as Japan reckons it since the calendar reform of 1873,
// and the 六曜 that almanacs derive from it.
namespace diary::koyomi {

// A day of the old calendar: `month` 1..12, `leapMonth` for a leap month (閏月), which
// follows the ordinary month of the same number; `day` 1..30. `year` is the Gregorian
// number of the year whose 1st month the day belongs to (so the 12th month may fall in
// the next January).
struct LunisolarDate {
    int year;
    int month;
    bool leapMonth;
    int day;

    bool operator==(const LunisolarDate&) const = default;
};

// The first and the last day of the old calendar here: from the reform to the end of the
// almanacs' reach.
inline constexpr Date kFirstLunisolarDay{std::chrono::year{1873}, std::chrono::January,
                                         std::chrono::day{1}};
inline constexpr Date kLastLunisolarDay{std::chrono::year{2100}, std::chrono::December,
                                        std::chrono::day{31}};

// The old-calendar date of `day`, by the rules of the 天保暦 on true new moons and solar
// terms with days in Japan Standard Time: a month begins on the day of a new moon; the
// month that holds the winter solstice is the 11th; when thirteen months lie between two
// such months, the first of them without a principal term (中気) is the leap month and
// takes the number of the month before it. nullopt outside kFirstLunisolarDay ..
// kLastLunisolarDay.
std::optional<LunisolarDate> lunisolarDate(Date day);

// True for the days of 2033-2034 whose month names the traditional rules leave open:
// there lunisolarDate follows the almanacs' common choice of a leap 11th month in 2033.
bool lunisolarDateUncertain(Date day);

// The 六曜 of `day` in UTF-8: (month + day) mod 6 of its old-calendar date gives 0 大安,
// 1 赤口, 2 先勝, 3 友引, 4 先負, 5 仏滅 (a leap month counts as its month). Empty where
// lunisolarDate has no answer.
std::string rokuyoName(Date day);

// 「旧暦 11月2日」, 「旧暦 閏4月1日」: the old-calendar date as the week's tooltip gives it;
// empty where lunisolarDate has no answer.
std::string lunisolarDateText(Date day);

}  // namespace diary::koyomi
