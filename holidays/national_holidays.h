#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/dates.h"

// Japan's national holidays as the law on national holidays (in force from 20 July 1948)
// and its amendments and special laws give them, computed for any year.
namespace diary::holidays {

struct NationalHoliday {
    Date date;
    // The name as the Cabinet Office's list of national holidays gives it, in UTF-8:
    // a substitute holiday and a day between two holidays are both "休日".
    std::string name;
};

// The national holidays of `year`, sorted by date: empty before 1948 (and after 9999, past
// the diary's dates); 1948 from 20 July on. The equinox days follow the formula of the
// official announcements, exact from 1900 to 2150; later years take the mean equinox, an
// approximation that may be a day off.
std::vector<NationalHoliday> nationalHolidays(int year);

// The national holidays from `first` to `last` (both included), sorted by date.
std::vector<NationalHoliday> nationalHolidaysBetween(Date first, Date last);
// The days (1..31) of the national holidays of a month, ascending.
std::vector<int> nationalHolidayDaysOf(int year, int month);

// The years for which national holidays are given: the law's first year to the diary's
// last.
inline constexpr int kFirstHolidayYear = 1948;
inline constexpr int kLastHolidayYear = 9999;

// The date of the vernal (March) and autumnal (September) equinox day of `year` in
// Japan Standard Time, by the rule above; nullopt for a year outside kFirstHolidayYear
// to kLastHolidayYear.
std::optional<Date> vernalEquinoxDay(int year);
std::optional<Date> autumnalEquinoxDay(int year);

}  // namespace diary::holidays
