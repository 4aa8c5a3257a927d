#pragma once

// The month window's keyboard cursor: one day row of the shown month. Days 1 to 16 stand
// in the left column, 17 to 31 in the right one, row beside row.
namespace diary::memo {

enum class DayMove { Up, Down, Left, Right };

// Up and Down the day before and after; Left and Right the day in the same row of the
// other column (16 days apart), the month's last day when that row is empty. The cursor
// stays on a day of the month (1 .. lastDay) and stops at the columns' ends.
int movedDay(int day, int lastDay, DayMove move);

}  // namespace diary::memo
