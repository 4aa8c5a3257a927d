#include "week/key_cursor.h"

#include <algorithm>
#include <cmath>

#include "week/span_pick.h"

namespace diary::week {

KeySlot movedSlot(KeySlot slot, SlotMove move) {
    switch (move) {
        case SlotMove::Up:
            slot.top -= kSlotHeight;
            break;
        case SlotMove::Down:
            slot.top += kSlotHeight;
            break;
        case SlotMove::HourUp:
            slot.top -= 6 * kSlotHeight;
            break;
        case SlotMove::HourDown:
            slot.top += 6 * kSlotHeight;
            break;
        case SlotMove::Left:
            --slot.day;
            break;
        case SlotMove::Right:
            ++slot.day;
            break;
    }
    slot.day = std::clamp(slot.day, 1, 7);
    slot.top = std::clamp(slot.top, kFirstSlotTop, kLastSlotTop);
    return slot;
}

double slotX(const KeySlot& slot) {
    return columnLeft(slot.day) + kColumnWidth / 2;
}

double pickStartY(const KeySlot& slot) {
    return slot.top;
}

double pickEndY(const KeySlot& slot, double startY) {
    return slot.top >= startY ? slot.bottom() : slot.top;
}

std::optional<double> entryProbeY(const std::vector<storage::ScheduleRecord>& records,
                                  const KeySlot& slot) {
    const double x = slotX(slot);
    for (const storage::ScheduleRecord& r : records) {
        if (r.x != columnX(slot.day)) continue;
        const ViewRect box = entryPlace(r).box;
        // The middle of what the slot and the box share; a flat box where it lies.
        const double from = std::max(box.y1, slot.top);
        const double to = std::min(box.y2, slot.bottom());
        if (from > to || (from == to && box.y1 != box.y2)) continue;
        const double y = (from + to) / 2;
        if (hitRecord(records, x, y) != 0) return y;
    }
    return std::nullopt;
}

std::optional<KeySlot> entrySlot(const storage::ScheduleRecord& record) {
    const double x = record.x;
    const auto day = columnOfX(x);
    if (!day || columnX(*day) != record.x) return std::nullopt;
    const double top = entryPlace(record).box.y1;
    const double slotTop =
        kFirstSlotTop + kSlotHeight * std::floor((top - kFirstSlotTop) / kSlotHeight);
    return KeySlot{*day, std::clamp(slotTop, kFirstSlotTop, kLastSlotTop)};
}

std::vector<std::size_t> entryTabOrder(const std::vector<storage::ScheduleRecord>& records) {
    struct Key {
        std::size_t index;
        int day;
        double top;
    };
    std::vector<Key> keys;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (const auto slot = entrySlot(records[i])) {
            keys.push_back({i, slot->day, entryPlace(records[i]).box.y1});
        }
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.day != b.day ? a.day < b.day : a.top < b.top;
    });
    std::vector<std::size_t> order;
    order.reserve(keys.size());
    for (const Key& k : keys) order.push_back(k.index);
    return order;
}

}  // namespace diary::week
