#pragma once

// The records that the storage tests read and write: one fixture of each file written out
// in hex, so a reader sees the format, and distinct records for any number of slots.

#include <string>

#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"
#include "support/fakes.h"

namespace diary::testing {

// Monday 8:00-9:00, red, "会議", on Monday 29 December 2003.
inline constexpr const char* kMeetingHex =
    "4A 01"                                                  // x = 330: Monday's column
    "46 05"                                                  // y1 = 1350: 8:00
    "72 06"                                                  // y2 = 1650: 9:00
    "00 00 80 40"                                            // color = 4.0f: red
    "89 EF 8B 63"                                            // 会議
    "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20"  // 36 blanks of padding
    "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
    "00 00 00 00 00 8C E2 40";  // date = 37984.0: 29 December 2003

inline storage::ScheduleRecord meeting() {
    return {330, 1350, 1650, 4.0f, "会議", 37984.0};
}

// A distinct week record for slot i, as 58 raw bytes.
inline std::string rawRecord(int i) {
    storage::ScheduleRecord r;
    r.x = static_cast<std::int16_t>(330 + 1000 * (i % 7));
    r.y1 = static_cast<std::int16_t>(1350 + i);
    r.y2 = static_cast<std::int16_t>(1650 + i);
    r.color = static_cast<float>(i % 2 == 0 ? 0 : 4);
    r.text = "予定" + std::to_string(i);
    r.date = 37984.0 + i % 7;
    return r.encode();
}

// 3 May 1999, "会議".
inline constexpr const char* kHolidayHex =
    "00 00 00 00 60 B7 E1 40"         // date = 36283.0: 3 May 1999
    "89 EF 8B 63 20 20 20 20 20 20";  // 会議 and six blanks

// A distinct holiday for slot i, as 18 raw bytes.
inline std::string rawHoliday(int i) {
    storage::HolidayRecord r;
    r.date = 36283.0 + i;
    r.name = "休" + std::to_string(i);
    return r.encode();
}

// Day 3: "会議" and 96 blanks.
inline std::string memoFixture() {
    return hexBytes("03 00 89 EF 8B 63") + std::string(96, ' ');
}

inline std::string rawMemo(int day, const std::string& text) {
    return storage::MemoRecord{static_cast<std::int16_t>(day), text}.encode();
}

// The records raw(1) .. raw(count), end to end.
template <class Raw>
std::string rawRecords(int count, Raw raw) {
    std::string all;
    for (int i = 1; i <= count; ++i) all += raw(i);
    return all;
}

}  // namespace diary::testing
