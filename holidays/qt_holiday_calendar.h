#pragma once

#include <filesystem>

class QCalendarWidget;

namespace diary {

// Makes a date picker's calendar read like the diary's own: weeks from Monday to Sunday,
// Sundays and holidays in bright red (the user's holidays of `home`'s holiday file, on
// their month and day in every year, and Japan's national holidays when
// `nationalShown`), Saturdays as plain weekdays. The holidays are marked on every month
// the calendar turns to. A holiday file that is missing or cannot be read marks none of
// the user's holidays: a date picker neither makes nor reports the diary's files.
void showAsDiaryCalendar(QCalendarWidget& calendar, const std::filesystem::path& home,
                         bool nationalShown);

}  // namespace diary
