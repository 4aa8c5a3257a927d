#include "memo/day_cursor.h"

#include <algorithm>

namespace diary::memo {
namespace {

constexpr int kLeftRows = 16;

}  // namespace

int movedDay(int day, int lastDay, DayMove move) {
    switch (move) {
        case DayMove::Up:
            --day;
            break;
        case DayMove::Down:
            ++day;
            break;
        case DayMove::Left:
            if (day > kLeftRows) day -= kLeftRows;
            break;
        case DayMove::Right:
            if (day <= kLeftRows) day += kLeftRows;
            break;
    }
    return std::clamp(day, 1, lastDay);
}

}  // namespace diary::memo
