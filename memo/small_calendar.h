#pragma once

#include <string>
#include <vector>

// The small month calendars beside the month window's day rows, as text printed in a
// fixed-pitch font: a header of weekday characters, Monday first, and up to six week
// rows of day numbers, Sundays and holidays in bright red. Text columns count from 1,
// each one half-width character wide (a full-width character takes two).
namespace diary::memo {

// One printing step: either move the text position to a column or print a text.
struct CalendarStep {
    enum class Kind { Tab, Print };
    Kind kind = Kind::Print;
    int column = 0;        // Tab: the text column to move to (from 1)
    std::string text;      // Print: UTF-8
    bool red = false;      // Print: bright red, else black
    bool endLine = false;  // Print: the text position goes to the start of the next line
    bool operator==(const CalendarStep&) const = default;
};

// Month length with the Gregorian leap rule (years divisible by 400, or by 4 and not 100).
int calendarMonthLength(int year, int month);
// Weekday of the 1st, 0 = Sunday .. 6 = Saturday, counted from the days of the years
// and months before it.
int firstWeekday(int year, int month);
// The text column (from 1) where the 1st stands: 3 * (k - 1) + 1 with k = 1 for Monday
// .. 7 for Sunday.
int firstColumn(int year, int month);

inline constexpr const char* kCalendarHeader = " 月 火 水 木 金 土 ";
inline constexpr const char* kCalendarSunday = "日";

// The steps that draw month `month` of `year`: the black header and red "日" ending the
// line, the indent of the first week row, then each day right-aligned in three columns
// ("@@@"), red on Sundays and on `holidayDays`, each Sunday ending its row.
std::vector<CalendarStep> smallCalendarSteps(int year, int month,
                                             const std::vector<int>& holidayDays);

// The rows of text those steps leave on the picture, a tab written out as blanks.
std::vector<std::string> calendarRows(const std::vector<CalendarStep>& steps);
// The day numbers printed in red, ascending.
std::vector<int> redDays(const std::vector<CalendarStep>& steps);

}  // namespace diary::memo
