#include "memo/day_cursor.h"

#include <gtest/gtest.h>

namespace diary {
namespace {

TEST(DayCursor, MovesWithinTheMonthAndAcrossItsTwoColumns) {
    using memo::DayMove;
    struct Case {
        int day, last;
        DayMove move;
        int to;
    } cases[] = {
        {10, 29, DayMove::Down, 11},  {10, 29, DayMove::Up, 9},     {1, 31, DayMove::Up, 1},
        {29, 29, DayMove::Down, 29},  {16, 31, DayMove::Down, 17},  {17, 31, DayMove::Up, 16},
        {10, 31, DayMove::Right, 26}, {26, 31, DayMove::Left, 10},  {26, 31, DayMove::Right, 26},
        {10, 31, DayMove::Left, 10},  {15, 30, DayMove::Right, 30}, {16, 31, DayMove::Right, 31},
        {14, 28, DayMove::Right, 28},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memo::movedDay(c.day, c.last, c.move), c.to)
            << c.day << " of " << c.last << " move " << static_cast<int>(c.move);
    }
}

}  // namespace
}  // namespace diary
