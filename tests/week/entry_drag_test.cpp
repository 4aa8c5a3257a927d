/*
 * Checks the drag and nudge rules of the week area as calculations on records, with no window.
 * grabAt turns a press into an entry number and a handle; draggedRecord takes that handle, the
 * height of the press and the pointer's place and gives the new record, and nudgedRecord does the
 * same for a keyboard step. movedRecordBytes then puts the new place into the stored bytes.
 * Heights run at 5 units a minute with 9:00 at 1650, and columns stand 1000 apart.
 */
#include "week/entry_drag.h"

#include <gtest/gtest.h>

#include "base/diary_error.h"
#include "support/fakes.h"
#include "week/area_entry.h"

namespace diary::week {
namespace {

using storage::ScheduleRecord;

// A minute is 5 units, so a line can be taken from up to nine minutes away.
constexpr double kReach = 45;  // three pixels at 100 %
const Date kMonday{std::chrono::year{2027}, std::chrono::month{1}, std::chrono::day{4}};

// A stored entry with a colour, a text and a date of its own, which a drag keeps.
ScheduleRecord entry(int d, int h1, int m1, int h2, int m2) {
    ScheduleRecord r = testing::areaEntry(d, h1, m1, h2, m2);
    r.color = 4;
    r.text = "歯医者";
    // Day 1 is kMonday itself, so d = 5 gives 8 January: a move to another column has to change
    // the date together with x.
    r.date = toOleDate(addDays(kMonday, d - 1));
    return r;
}

ScheduleRecord withTimes(ScheduleRecord r, int h1, int m1, int h2, int m2) {
    r.y1 = static_cast<std::int16_t>(yOfTime(h1, m1));
    r.y2 = static_cast<std::int16_t>(yOfTime(h2, m2));
    return r;
}

// The block is 700 wide with its right edge included: x 3030 grabs, 3031 does not. The reach is
// inclusive too: 1905 and 1995 take the bottom line, while 1904 is the body and 1996 is nothing.
TEST(EntryDrag, GrabTakesTheBodyOrTheLineNearestThePress) {
    // Wednesday 9:00-10:00: x 2330, y 1650 .. 1950.
    const std::vector<ScheduleRecord> week{entry(3, 9, 0, 10, 0)};
    struct {
        double x, y;
        std::optional<DragGrab> grab;
    } cases[] = {
        {2340, 1800, DragGrab{1, DragHandle::Body}},
        {2330 + 600, 1800, DragGrab{1, DragHandle::Body}},  // over the label
        {2330 + 700, 1800, DragGrab{1, DragHandle::Body}},
        {2330 + 701, 1800, std::nullopt},
        {2329, 1800, std::nullopt},  // left of the block: a plain click there picks
        {2340, 1950, DragGrab{1, DragHandle::BottomEdge}},
        {2340, 1950 - 45, DragGrab{1, DragHandle::BottomEdge}},
        {2340, 1950 - 46, DragGrab{1, DragHandle::Body}},
        {2340, 1950 + 45, DragGrab{1, DragHandle::BottomEdge}},
        {2340, 1950 + 46, std::nullopt},
        {2340, 1650, DragGrab{1, DragHandle::TopEdge}},
        {2340, 1650 + 45, DragGrab{1, DragHandle::TopEdge}},
        {2340, 1650 + 46, DragGrab{1, DragHandle::Body}},
        {2340, 1650 - 45, DragGrab{1, DragHandle::TopEdge}},
        {2340, 1650 - 46, std::nullopt},
        {1340, 1800, std::nullopt},  // another day
    };
    for (const auto& c : cases)
        EXPECT_EQ(grabAt(week, c.x, c.y, kReach), c.grab) << c.x << "," << c.y;
}

// Entry numbers count from 1 in the vector's order. The later entry wins with its lines as well as
// its body: 2040 lies inside entry 1, but within 45 of entry 2's bottom at 2000, so 2 is taken.
TEST(EntryDrag, GrabOfShortFlatOverlappingAndOutsideEntries) {
    const std::vector<ScheduleRecord> week{
        entry(1, 9, 0, 11, 0),    // 1: under 2
        entry(1, 10, 0, 10, 10),  // 2: ten minutes, 1950 .. 2000, drawn over 1
        entry(2, 9, 0, 9, 0),     // 3: flat at 1650
        entry(4, 6, 0, 7, 0),     // 4: a marker at the top edge
        entry(5, 6, 0, 9, 0),     // 5: cut at the top edge, 1100 .. 1650 shown
    };
    // Inside a short block the reach shrinks to a quarter of the height, here 50 / 4 = 12.5, so
    // 1962 is the top line and 1975 the body. With the full 45 the two lines would leave no middle
    // to move it by. From outside the full reach holds, as at 1920.
    struct {
        const char* name;
        double x, y;
        std::optional<DragGrab> grab;
    } cases[] = {
        {"short keeps its middle", 340, 1975, DragGrab{2, DragHandle::Body}},
        {"short's line inside by a quarter", 340, 1962, DragGrab{2, DragHandle::TopEdge}},
        {"short's line from outside", 340, 1920, DragGrab{2, DragHandle::TopEdge}},
        {"later entry wins", 340, 2040, DragGrab{2, DragHandle::BottomEdge}},
        {"earlier entry where the later is not", 340, 2200, DragGrab{1, DragHandle::Body}},
        {"flat on its line", 1340, 1650, DragGrab{3, DragHandle::Body}},
        {"flat within reach", 1340, 1695, DragGrab{3, DragHandle::Body}},
        {"flat beyond reach", 1340, 1696, std::nullopt},
        {"marker has no lines", 3340, 1100, DragGrab{4, DragHandle::Body}},
        {"marker's box", 3340, 1150, DragGrab{4, DragHandle::Body}},
        {"cut top is no line", 4340, 1100, DragGrab{5, DragHandle::Body}},
        {"cut block's own bottom", 4340, 1650, DragGrab{5, DragHandle::BottomEdge}},
    };
    for (const auto& c : cases) EXPECT_EQ(grabAt(week, c.x, c.y, kReach), c.grab) << c.name;

    // x has to be a column's exact value: one unit off 2330 and the entry cannot be grabbed, even
    // well inside its width.
    ScheduleRecord damaged = entry(3, 9, 0, 10, 0);
    damaged.x = 2331;
    EXPECT_EQ(grabAt({damaged}, 2340, 1800, kReach), std::nullopt);
}

// The step is 25 units, and a height exactly between two steps goes to the smaller one, below zero
// as well: -12.5 gives -25, not 0.
TEST(EntryDrag, SnapsToFiveMinutesWithHalvesDown) {
    struct {
        double y, snapped;
    } cases[] = {
        {1650, 1650},   {1662.4, 1650}, {1662.5, 1650}, {1662.6, 1675},
        {1687.5, 1675}, {1699, 1700},   {0, 0},         {-12.5, -25},
    };
    for (const auto& c : cases) EXPECT_EQ(snapDragY(c.y), c.snapped) << c.y;
}

// The entry shifts by the distance from the press: from 1800 to 1912 the top goes from 1650 to
// 1762, which snaps to 1750, 9:20. As the length is kept, the end sets the lower limit: 21:55 is
// 5525, so this entry of 300 starts at 5225 at the latest.
TEST(EntryDrag, MoveKeepsLengthColourTextAndFollowsTheColumn) {
    const ScheduleRecord wed = entry(3, 9, 0, 10, 0);  // 1650 .. 1950, pressed at 1800
    struct {
        const char* name;
        double x, y;
        ScheduleRecord expected;
    } cases[] = {
        {"still", 2400, 1800, wed},
        {"less than half a step", 2400, 1812, wed},
        {"down 20 minutes", 2400, 1912, withTimes(wed, 9, 20, 10, 20)},
        {"up 45 minutes", 2400, 1575, withTimes(wed, 8, 15, 9, 15)},
        {"to Friday", 4500, 1800, entry(5, 9, 0, 10, 0)},
        {"left of the area is Monday", 50, 1800, entry(1, 9, 0, 10, 0)},
        {"right of the area is Sunday", 8000, 1800, entry(7, 9, 0, 10, 0)},
        {"stops at 8:00", 2400, 0, withTimes(wed, 8, 0, 9, 0)},
        {"stops with its end at 21:55", 2400, 9000, withTimes(wed, 20, 55, 21, 55)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(draggedRecord(wed, DragHandle::Body, 1800, c.x, c.y, kMonday), c.expected)
            << c.name;
    }
}

TEST(EntryDrag, OutsideEntriesAreDraggedInFromTheirMarkers) {
    // 6:00-6:30 shows as a marker from 1100 (7:10): its top comes to where it is dragged.
    const ScheduleRecord early = entry(2, 6, 0, 6, 30);
    // The shift counts from the marker at 1100, not from the stored top at 750: 1100 + (1420 -
    // 1120) = 1400, which is 8:10.
    EXPECT_EQ(draggedRecord(early, DragHandle::Body, 1120, 1400, 1420, kMonday),
              withTimes(early, 8, 10, 8, 40));
    // Still inside the time rule's bounds when let go above 8:00.
    EXPECT_EQ(draggedRecord(early, DragHandle::Body, 1120, 1400, 1130, kMonday),
              withTimes(early, 8, 0, 8, 30));
    // Longer than the bounds allow: it starts at 8:00 and keeps its length.
    const ScheduleRecord allDay = entry(2, 0, 0, 23, 0);
    // Both limits cannot hold for 23 hours. The start at 8:00 wins, and the end runs on to 31:00,
    // height 8250, rather than the entry being shortened.
    EXPECT_EQ(draggedRecord(allDay, DragHandle::Body, 2000, 1400, 2100, kMonday),
              withTimes(allDay, 8, 0, 31, 0));
}

// The dragged line snaps by itself, so 2033 gives 2025, 10:15. It stops at the other line: an
// entry can become flat, but its two heights do not change places.
TEST(EntryDrag, ResizeMovesOneLineAndNeverPastTheOther) {
    const ScheduleRecord wed = entry(3, 9, 0, 10, 0);
    struct {
        const char* name;
        DragHandle handle;
        double press, y;
        ScheduleRecord expected;
    } cases[] = {
        {"end later", DragHandle::BottomEdge, 1950, 2033, withTimes(wed, 9, 0, 10, 15)},
        {"end earlier", DragHandle::BottomEdge, 1960, 1860, withTimes(wed, 9, 0, 9, 40)},
        {"end up to the start", DragHandle::BottomEdge, 1950, 1000, withTimes(wed, 9, 0, 9, 0)},
        {"end at most 21:55", DragHandle::BottomEdge, 1950, 9000, withTimes(wed, 9, 0, 21, 55)},
        {"start earlier", DragHandle::TopEdge, 1650, 1560, withTimes(wed, 8, 40, 10, 0)},
        {"start down to the end", DragHandle::TopEdge, 1650, 3000, withTimes(wed, 10, 0, 10, 0)},
        {"start at least 8:00", DragHandle::TopEdge, 1650, 0, withTimes(wed, 8, 0, 10, 0)},
    };
    for (const auto& c : cases) {
        // A resize keeps the day, whatever column the pointer is over.
        EXPECT_EQ(draggedRecord(wed, c.handle, c.press, 6500, c.y, kMonday), c.expected) << c.name;
    }
    // An entry that starts before 8:00 may have its end pulled up to 8:00, no further.
    const ScheduleRecord early = entry(3, 7, 10, 9, 0);
    EXPECT_EQ(draggedRecord(early, DragHandle::BottomEdge, 1650, 2400, 1100, kMonday),
              withTimes(early, 7, 10, 8, 0));
}

// A step is 50 units or one column. A limit cuts a step short: an end at 21:50 has only 25 left to
// 21:55, so the entry moves five minutes. From above 8:00, Later lifts the start to 8:00, but
// Earlier leaves the record alone, as the limit would otherwise push it later.
TEST(EntryDrag, KeyboardStepsOfTenMinutesAndADay) {
    const ScheduleRecord wed = entry(3, 9, 0, 10, 0);
    const ScheduleRecord early = entry(1, 7, 10, 7, 50);  // picked above the 8:00 line
    const ScheduleRecord late = entry(7, 21, 0, 21, 55);
    struct {
        const char* name;
        ScheduleRecord from;
        EntryNudge nudge;
        ScheduleRecord expected;
    } cases[] = {
        {"earlier", wed, EntryNudge::Earlier, withTimes(wed, 8, 50, 9, 50)},
        {"later", wed, EntryNudge::Later, withTimes(wed, 9, 10, 10, 10)},
        {"end earlier", wed, EntryNudge::EndEarlier, withTimes(wed, 9, 0, 9, 50)},
        {"end later", wed, EntryNudge::EndLater, withTimes(wed, 9, 0, 10, 10)},
        {"day before", wed, EntryNudge::DayBefore, entry(2, 9, 0, 10, 0)},
        {"day after", wed, EntryNudge::DayAfter, entry(4, 9, 0, 10, 0)},
        {"no day before Monday", early, EntryNudge::DayBefore, early},
        {"no day after Sunday", late, EntryNudge::DayAfter, late},
        {"before 8:00 it goes no earlier", early, EntryNudge::Earlier, early},
        {"before 8:00 it goes later", early, EntryNudge::Later, withTimes(early, 8, 0, 8, 40)},
        {"end before 8:00 goes no earlier", early, EntryNudge::EndEarlier, early},
        {"at the end of the rule", late, EntryNudge::Later, late},
        {"end at the end of the rule", late, EntryNudge::EndLater, late},
        {"later by a part of a step", withTimes(wed, 20, 30, 21, 50), EntryNudge::Later,
         withTimes(wed, 20, 35, 21, 55)},
        {"end earlier stops at the start", withTimes(wed, 9, 0, 9, 5), EntryNudge::EndEarlier,
         withTimes(wed, 9, 0, 9, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nudgedRecord(c.from, c.nudge, kMonday), c.expected) << c.name;
}

TEST(EntryDrag, StatusTextOfTheDraggedTimes) {
    EXPECT_EQ(dragTimesText(yOfTime(14, 10), yOfTime(15, 40)), "14:10～15:40");
    EXPECT_EQ(dragTimesText(yOfTime(9, 5), yOfTime(10, 0)), "9:05～10:00");
    EXPECT_EQ(dragTimesText(yOfTime(21, 55), yOfTime(21, 55)), "21:55～21:55");
}

// Colour and text bytes that no decode gives back (a damaged float, bytes of no character)
// are kept as they were; only the place and the day are written.
TEST(EntryDrag, MovedBytesKeepTheColourAndTheTextAsStored) {
    // The place takes bytes 0 to 5, the colour 6 to 9, the text 10 to 49 and the date 50 to 57.
    // The 44 bytes compared below are therefore the colour and the text together.
    const std::string stored = diary::testing::hexBytes(
        "4A 01 46 05 72 06"  // Monday 8:00-9:00
        "FF FF FF 7F"        // colour: a NaN
        "81 FF 82 A0"        // a lead byte without its pair, then あ
        "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
        "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
        "00 00 00 00 00 8C E2 40");
    const ScheduleRecord moved = entry(3, 9, 0, 10, 0);
    const std::string bytes = movedRecordBytes(stored, moved);
    ASSERT_EQ(bytes.size(), 58u);
    EXPECT_EQ(bytes.substr(6, 44), stored.substr(6, 44));
    // Decoding has to get through the damaged colour and text without throwing, so that the place
    // and the date can be read back.
    const ScheduleRecord read = ScheduleRecord::decode(bytes);
    EXPECT_EQ(read.x, moved.x);
    EXPECT_EQ(read.y1, moved.y1);
    EXPECT_EQ(read.y2, moved.y2);
    EXPECT_EQ(read.date, moved.date);
    // Without its first byte the record is 57 bytes long, and it is refused rather than written at
    // shifted places.
    EXPECT_THROW(movedRecordBytes(stored.substr(1), moved), DiaryError);
}

}  // namespace
}  // namespace diary::week
