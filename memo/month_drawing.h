#pragma once

#include <vector>

#include "week/week_area.h"

// What the month window draws, as lists of the drawing operations the week area uses, so
// the one painter draws them and a test reads them as data. The day numbers and memo
// lines are labels of their own above the grid, not drawings.
namespace diary::memo {

// The grid of the day rows on the window's surface, in twips: a white box with a 3-pixel
// black outline from (360, 710) to (6000, 4800), the 15 row lines y = 980 + 250 * i
// (i = 0 .. 14) and the column lines x = 700, 3200 and 3600 across the box.
week::DrawList monthGridOps();

// The small calendar of a month on its picture (smallCalendarSteps), in the picture's
// twips: every character that is not a blank stands at its own text column, x = (column
// - 1) * cellWidth, a full-width one taking two columns, rather than after the advance of
// what was printed before it: the stand-in face's blanks and digits are not exactly one
// column wide, so a row that begins with the tab to the 1st would otherwise stand apart
// from the header above it; the first line's top is at 30 and
// each line `lineStep` below the one before. Black, or bright red for Sundays and
// `holidayDays`; the picture's own font.
week::DrawList smallCalendarOps(int year, int month, const std::vector<int>& holidayDays,
                                double cellWidth, double lineStep);

}  // namespace diary::memo
