#pragma once

// The week the drawing benchmarks show: 100 entries of `monday`'s week, on every day from
// 8:00 in half-hour blocks, in the three colours, each with a text of its own.
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/dates.h"
#include "storage/week_file.h"
#include "week/week_geometry.h"

namespace diary::bench {

inline void writeWeekOf100(const std::filesystem::path& home, Date monday) {
    storage::makeWeekFolders(home, monday);
    const auto file = storage::weekFilePath(home, monday);
    const float colors[] = {0, 4, 1};
    for (int i = 0; i < 100; ++i) {
        storage::ScheduleRecord r;
        r.x = static_cast<std::int16_t>(week::columnX(1 + i % 7));
        r.y1 = static_cast<std::int16_t>(1350 + 300 * (i / 7 % 13));
        r.y2 = static_cast<std::int16_t>(r.y1 + 150);
        r.color = colors[i % 3];
        r.text = "予定の見出し" + std::to_string(i);
        storage::appendWeekRecord(file, r);
    }
}

}  // namespace diary::bench
