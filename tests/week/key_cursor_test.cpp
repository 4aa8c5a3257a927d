#include "week/key_cursor.h"

#include <gtest/gtest.h>

#include <string>

#include "week/area_entry.h"
#include "week/span_pick.h"
#include "week/week_geometry.h"

namespace diary::week {
namespace {

using storage::ScheduleRecord;

using testing::areaEntry;

KeySlot at(int d, int hour, int minute) {
    return {d, static_cast<double>(yOfTime(hour, minute))};
}

TEST(KeyCursor, MovesBySlotHourAndDay_StoppingAtTheAreasEdges) {
    struct Case {
        KeySlot from;
        SlotMove move;
        KeySlot to;
    } cases[] = {
        {at(3, 9, 0), SlotMove::Down, at(3, 9, 10)},
        {at(3, 9, 0), SlotMove::Up, at(3, 8, 50)},
        {at(3, 9, 0), SlotMove::HourDown, at(3, 10, 0)},
        {at(3, 9, 0), SlotMove::HourUp, at(3, 8, 0)},
        {at(3, 9, 0), SlotMove::Left, at(2, 9, 0)},
        {at(3, 9, 0), SlotMove::Right, at(4, 9, 0)},
        {at(1, 9, 0), SlotMove::Left, at(1, 9, 0)},
        {at(7, 9, 0), SlotMove::Right, at(7, 9, 0)},
        // 7:10 is the area's top; the slot of 21:00 ends at its bottom (21:10).
        {at(2, 7, 10), SlotMove::Up, at(2, 7, 10)},
        {at(2, 7, 30), SlotMove::HourUp, at(2, 7, 10)},
        {at(2, 21, 0), SlotMove::Down, at(2, 21, 0)},
        {at(2, 20, 30), SlotMove::HourDown, at(2, 21, 0)},
    };
    for (const Case& c : cases) {
        const KeySlot got = movedSlot(c.from, c.move);
        EXPECT_EQ(got, c.to) << "from " << c.from.day << "/" << c.from.top << " move "
                             << static_cast<int>(c.move) << ": " << got.day << "/" << got.top;
    }
    EXPECT_EQ(at(2, 21, 0).bottom(), 5300);
}

// The points handed to the pick: the slot's column and, for the end, the far side of the
// slot from the start, so that a span always holds the slot the end was marked on.
TEST(KeyCursor, PickPointsLieInTheSlotsColumnAndOnItsEdges) {
    for (int d = 1; d <= 7; ++d) {
        EXPECT_EQ(pickColumnX(slotX({d, 1650})), columnX(d)) << d;
        EXPECT_EQ(hitColumnX(slotX({d, 1650})), columnX(d)) << d;
    }
    const double start = pickStartY(at(2, 10, 0));
    EXPECT_EQ(start, yOfTime(10, 0));
    EXPECT_EQ(pickEndY(at(2, 10, 50), start), yOfTime(11, 0));  // below: its bottom
    EXPECT_EQ(pickEndY(at(2, 10, 0), start), yOfTime(10, 10));  // the same slot: ten minutes
    EXPECT_EQ(pickEndY(at(2, 9, 0), start), yOfTime(9, 0));     // above: its top
    // The points snap to themselves, so the pick keeps them as they are.
    for (double y : {pickEndY(at(7, 21, 0), start), pickStartY(at(1, 7, 10))}) {
        EXPECT_TRUE(inPickArea(slotX({1, y}), y)) << y;
        EXPECT_EQ(snapPickY(y), y);
    }
}

TEST(KeyCursor, FindsTheEntryThatShowsInTheSlot_AsTheHitTestDoes) {
    const std::vector<ScheduleRecord> records = {
        areaEntry(2, 9, 0, 10, 0),   // 1: Tuesday 9:00-10:00
        areaEntry(3, 9, 5, 9, 8),    // 2: Wednesday, three minutes inside the slot of 9:00
        areaEntry(4, 12, 0, 12, 0),  // 3: Thursday, a flat entry at 12:00
        areaEntry(5, 6, 0, 6, 30),   // 4: Friday, before the area: its marker at the top
        areaEntry(2, 9, 30, 11, 0),  // 5: Tuesday, overlapping 1
    };
    struct Case {
        const char* name;
        KeySlot slot;
        std::size_t found;  // the record the probe's point hits, 0 for no probe
    } cases[] = {
        {"InsideABlock", at(2, 9, 20), 1},
        {"FirstSlotOfABlock", at(2, 9, 0), 1},
        {"SlotEndingOnTheBlocksTop", at(2, 8, 50), 0},
        {"SlotStartingOnTheBlocksBottom_TheLaterOneOverlapping", at(2, 10, 0), 5},
        {"OverlapFirstStoredWins", at(2, 9, 40), 1},
        {"AfterBoth", at(2, 11, 0), 0},
        {"SmallEntryInsideTheSlot", at(3, 9, 0), 2},
        {"SmallEntryNotInTheNextSlot", at(3, 9, 10), 0},
        {"FlatEntryOnTheSlotsTop", at(4, 12, 0), 3},
        {"MarkerAtTheTop", at(5, 7, 10), 4},
        {"OtherColumn", at(6, 9, 20), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto y = entryProbeY(records, c.slot);
        if (c.found == 0) {
            EXPECT_FALSE(y.has_value()) << *y;
            continue;
        }
        ASSERT_TRUE(y.has_value());
        EXPECT_GE(*y, c.slot.top);
        EXPECT_LE(*y, c.slot.bottom());
        EXPECT_EQ(hitRecord(records, slotX(c.slot), *y), c.found);
    }
}

TEST(KeyCursor, TabGoesByDayThenTimeThenFileOrder_SkippingDamagedRecords) {
    ScheduleRecord damaged = areaEntry(1, 8, 0, 9, 0);
    damaged.x = 7330;  // no column
    ScheduleRecord offGrid = areaEntry(1, 8, 0, 9, 0);
    offGrid.x = 400;  // inside Monday's band, but no block stands there
    const std::vector<ScheduleRecord> records = {
        areaEntry(4, 14, 0, 15, 30),  // 0
        areaEntry(1, 9, 5, 10, 0),    // 1
        damaged,                      // 2
        areaEntry(4, 9, 0, 9, 30),    // 3
        areaEntry(1, 9, 0, 9, 30),    // 4
        areaEntry(1, 9, 5, 9, 20),    // 5: starts with 1
        offGrid,                      // 6
        areaEntry(7, 4, 0, 5, 0),     // 7: Sunday, a marker at the top
    };
    EXPECT_EQ(entryTabOrder(records), (std::vector<std::size_t>{4, 1, 5, 3, 0, 7}));
    EXPECT_EQ(entrySlot(records[1]), at(1, 9, 0));  // the slot that holds its top
    EXPECT_EQ(entrySlot(records[0]), at(4, 14, 0));
    EXPECT_EQ(entrySlot(records[7]), at(7, 7, 10));
    EXPECT_FALSE(entrySlot(records[2]).has_value());
    EXPECT_FALSE(entrySlot(records[6]).has_value());
}

}  // namespace
}  // namespace diary::week
