#pragma once

class QAccessibleInterface;

namespace diary {

class MonthWindow;

// The month window's day grid as a screen reader sees it: a table named by the month
// ("2012年5月") of 16 rows and 2 columns, laid out as the days are drawn (the 1st to the
// 16th down the left column, the 17th to the 31st down the right one), whose cells are the
// month's days. Each cell is named by its day's row (day and weekday, 六曜, holiday, memo
// without its padding) and placed over its number and memo line; the day under the
// keyboard's cursor is the focused cell. The day numbers and memo lines themselves are left
// out of the tree, since the cells say what they show. The month window installs it.
void installMonthGridAccessible();

// The cell of day `day` (1..31) of `month`'s grid, for the focus event of the day cursor;
// null when the grid has no such cell.
QAccessibleInterface* monthGridCell(MonthWindow& month, int day);

}  // namespace diary
