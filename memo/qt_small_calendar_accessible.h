#pragma once

namespace diary {

// The small calendars of the month window as a screen reader sees them: each a table
// named by its month ("2012年4月"), its columns the weekdays from Monday and its rows the
// weeks, whose cells are its days, named by the day, its weekday and its holiday
// ("4月29日(日) 昭和の日") and placed where their numbers are drawn. The month window
// installs it.
void installSmallCalendarAccessible();

}  // namespace diary
