#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "storage/week_file.h"
#include "week/week_geometry.h"

// The keyboard's cursor in the week area: a ten-minute slot of one day column, moved by the
// arrow keys and handed to the same picking and hit test as the mouse, as the view-unit
// point a click on it would give. View units throughout.
namespace diary::week {

inline constexpr double kSlotHeight = 50;      // ten minutes
inline constexpr double kFirstSlotTop = 1100;  // 7:10, the area's top
inline constexpr double kLastSlotTop = 5250;   // 21:00; its slot ends at the area's bottom

struct KeySlot {
    int day = 1;        // column: 1 = Monday .. 7 = Sunday
    double top = 1650;  // y of the slot's top, a multiple of 50 (1650 = 9:00)
    double bottom() const { return top + kSlotHeight; }
    bool operator==(const KeySlot&) const = default;
};

enum class SlotMove { Up, Down, Left, Right, HourUp, HourDown };

// One step: Up/Down ten minutes, HourUp/HourDown an hour, Left/Right a day at the same
// time. The slot stops at the area's edges (Monday, Sunday, 7:10, 21:00).
KeySlot movedSlot(KeySlot slot, SlotMove move);

// The x a click in the slot's column has: the middle of the column's band.
double slotX(const KeySlot& slot);

// The y of a pick step on the slot. The first step marks the slot's top. The second marks
// the slot's far side from the start: its bottom when the slot lies at or below `startY`,
// so that the span holds the start's slot and this one, its top when above.
double pickStartY(const KeySlot& slot);
double pickEndY(const KeySlot& slot, double startY);

// A y inside the slot at which the hit test finds a stored entry of the slot's column
// (hitRecord, so the entry it opens is the one a click there opens); none when no entry
// shows in the slot.
std::optional<double> entryProbeY(const std::vector<storage::ScheduleRecord>& records,
                                  const KeySlot& slot);

// The slot of an entry as the keyboard reaches it: its column, the slot that holds the top
// of its shown box. None for a damaged record whose x names no column.
std::optional<KeySlot> entrySlot(const storage::ScheduleRecord& record);

// The records (indexes into `records`) in the order Tab visits them: by day, then by the
// top of their shown box, then in file order. Damaged records that no column holds are
// left out.
std::vector<std::size_t> entryTabOrder(const std::vector<storage::ScheduleRecord>& records);

}  // namespace diary::week
