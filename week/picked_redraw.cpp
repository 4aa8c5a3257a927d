#include "week/picked_redraw.h"

#include <algorithm>

#include "week/span_pick.h"

namespace diary::week {
namespace {

DrawList wipeOfPick(const PickedEntry& pick, double width) {
    // A stored entry's wipe takes its whole label, which a text of five full-width
    // characters draws past 700 units.
    if (pick.isStored()) width = std::max(width, kBlockWidth + labelReach(pick.text));
    return wipeOps(pick.x, pick.y1, static_cast<double>(pick.y2), width);
}

}  // namespace

DrawList pickedEntryWrittenOps(const PickedEntry& pick, const store::Change& change) {
    if (change.removed()) return wipeOfPick(pick, kDeleteWipeWidth);
    DrawList ops = wipeOfPick(pick, kStoreWipeWidth);
    const DrawList entry = entryOps(storage::ScheduleRecord::decode(*change.after));
    ops.insert(ops.end(), entry.begin(), entry.end());
    return ops;
}

DrawList pickCancelledOps(const PickedEntry& pick) {
    return wipeOfPick(pick, kCancelWipeWidth);
}

}  // namespace diary::week
