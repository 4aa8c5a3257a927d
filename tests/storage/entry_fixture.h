#pragma once

#include "storage/week_file.h"

// An entry of the storage tests: Monday 8:00 to 9:00, black, with `text`.
namespace diary::storage::fixture {

inline ScheduleRecord entry(const char* text) {
    ScheduleRecord r;
    r.x = 330;
    r.y1 = 1350;
    r.y2 = 1650;
    r.text = text;
    r.date = 37984.0;
    return r;
}

}  // namespace diary::storage::fixture
