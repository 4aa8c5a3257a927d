#pragma once

namespace diary {

// The small calendars of the month window as a screen reader sees them: each a table
// named by its month ("2012年4月") whose cells are its days, named by the day and its
// weekday and placed where their numbers are drawn. The month window installs it.
void installSmallCalendarAccessible();

}  // namespace diary
