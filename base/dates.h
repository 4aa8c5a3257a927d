#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace diary {

// A calendar day. Only valid dates are ever stored in one.
using Date = std::chrono::year_month_day;

// Dates in files are OLE Automation dates: days since 30 December 1899 as a double,
// time part 0. Years 100 to 9999 are representable, as on Windows.
double toOleDate(Date date);
// The day of an OLE date (a time part is dropped); error 6 for NaN, infinity or a day
// outside years 100 to 9999.
Date fromOleDate(double oleDate);
std::optional<Date> tryFromOleDate(double oleDate);

// The short-date text of the diary: "yyyy/MM/dd".
std::string shortDateText(Date date);
// Reads "y/M/d" (1 to 4 digit year, 1 or 2 digit month and day, blanks around it
// allowed); a two-digit year takes the century rule. Error 13 for a text that is no date.
Date parseShortDate(std::string_view text);

// The date as eight digits "yyyymmdd" (the files of the program's own, iCalendar dates),
// and back: exactly eight digits of a day of years 100 to 9999, none for anything else.
std::string compactDateText(Date date);
std::optional<Date> parseCompactDate(std::string_view text);

// The month-day key: the last five characters of the short-date text, "MM/dd".
std::string monthDayKey(Date date);

// Weekday with Sunday = 1 .. Saturday = 7.
int weekdaySunday1(Date date);
// The day as the windows name it to the user: month, day and the weekday's character,
// "1月8日(金)" (UTF-8).
std::string monthDayWeekdayText(Date date);
// The Monday of the Monday-to-Sunday week that holds the date; a Sunday belongs to
// the week that ends on it.
Date mondayOf(Date date);

Date addDays(Date date, int days);
// Adds whole months; a day past the new month's end becomes its last day (31 Jan + 1
// month = 28/29 Feb).
Date addMonths(Date date, int months);

// Two-digit years: 0-49 -> 2000-2049, 50-99 -> 1950-1999; others unchanged.
int expandTwoDigitYear(int year);

// A date from year, month and day numbers where a month or day past its range runs on
// into the next (or previous) month or year: (99, 2, 31) is 3 March 1999, month 13 is
// January of the next year, day 0 the last day of the month before. Error 5 when the
// result falls outside years 100 to 9999.
Date makeDate(int year, int month, int day);

int yearOf(Date d);
int monthOf(Date d);                   // 1 = January
int dayOf(Date d);                     // 1 .. 31
int daysInMonth(int year, int month);  // error 5 for a month outside 1 .. 12

}  // namespace diary
