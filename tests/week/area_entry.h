#pragma once

#include <cstdint>

#include "storage/week_file.h"
#include "week/week_geometry.h"

namespace diary::week::testing {

// A stored entry of day d (1 = Monday) from h1:m1 to h2:m2, as the week area reads it.
inline storage::ScheduleRecord areaEntry(int d, int h1, int m1, int h2, int m2) {
    storage::ScheduleRecord r;
    r.x = static_cast<std::int16_t>(columnX(d));
    r.y1 = static_cast<std::int16_t>(yOfTime(h1, m1));
    r.y2 = static_cast<std::int16_t>(yOfTime(h2, m2));
    return r;
}

}  // namespace diary::week::testing
