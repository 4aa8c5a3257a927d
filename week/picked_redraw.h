#pragma once

#include "store/record_change.h"
#include "week/picked_entry.h"
#include "week/week_area.h"

// What the week shows at once when the entry dialog it handed a pick to has written that
// entry, without drawing the week again: white wipes over the pick's place, then the
// entry as stored. What the wipes cover stays wiped (parts of other entries of the
// column, their labels) until the week is drawn again.
namespace diary::week {

// Wipe widths from the column's x: a store covers the picked span 700 wide (its end box,
// the start mark inside it, the labels of the column) whatever times were typed; a change
// wipes the entry's former place 700 wide; a delete 800 wide; a cancelled new entry only
// the end box and the start mark inside it, 50 wide.
inline constexpr double kStoreWipeWidth = 700;
inline constexpr double kDeleteWipeWidth = 800;
inline constexpr double kCancelWipeWidth = 50;

// The wipe of the pick's place and, unless the change removed the record, the record as
// the change left it.
DrawList pickedEntryWrittenOps(const PickedEntry& pick, const store::Change& change);
// The wipe of a new span's marks when its dialog is cancelled.
DrawList pickCancelledOps(const PickedEntry& pick);

}  // namespace diary::week
