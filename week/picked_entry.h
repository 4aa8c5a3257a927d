#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/dates.h"

// What the weekly window hands over when a span is picked or an entry hit, for the entry
// dialog (entry/entry_edit.h).
namespace diary {

// A span picked for a new entry, or a stored entry that was hit. Heights are view units
// (y = 300 * (hour - 7) + 1050 + 5 * minute); x is where the column's blocks stand, 330 +
// 1000 * (d - 1) for day d = 1 (Monday) .. 7 (its band begins 210 units further left).
struct PickedEntry {
    Date monday;          // the week that was shown when the pick was made
    double x = 0;         // the column's block x
    double y1 = 0;        // the top of the span or of the stored entry
    std::int16_t y2 = 0;  // its bottom
    // The entry's record number in the week's file, from 1; none for a new span.
    std::optional<std::size_t> record;
    float color = 0;   // the stored colour code (a new span: 0, black)
    std::string text;  // the stored text as read, UTF-8 (a new span: empty)

    bool isStored() const { return record.has_value(); }
    bool operator==(const PickedEntry&) const = default;
};

}  // namespace diary
