#include "week/span_pick.h"

#include <gtest/gtest.h>

#include "week/area_entry.h"
#include "week/week_geometry.h"

namespace diary::week {
namespace {

using storage::ScheduleRecord;

using testing::areaEntry;

TEST(SpanPick, AcceptedAreaIncludesItsBounds) {
    struct {
        double x, y;
        bool in;
    } cases[] = {
        {120, 1100, true},    {7120, 5300, true},   {120, 5300, true},
        {7120, 1100, true},   {119.9, 2000, false}, {7120.5, 2000, false},
        {500, 1099.9, false}, {500, 5300.5, false}, {3000, 3000, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inPickArea(c.x, c.y), c.in) << c.x << "," << c.y;
    }
}

TEST(SpanPick, SnapsToTenMinutesWithHalvesUp) {
    struct {
        double y, snapped;
    } cases[] = {
        {1100, 1100}, {1124.9, 1100}, {1125, 1150}, {1174.9, 1150}, {1175, 1200},
        {1650, 1650}, {1655, 1650},   {2105, 2100}, {5300, 5300},   {5275, 5300},
    };
    for (const auto& c : cases) EXPECT_EQ(snapPickY(c.y), c.snapped) << c.y;
}

TEST(SpanPick, ColumnBandsOfAThousandUnits) {
    struct {
        double x, column;
    } cases[] = {
        {120, 330},   {1119.9, 330}, {1120, 1330}, {2119, 1330}, {2120, 2330},   {3120, 3330},
        {4120, 4330}, {5120, 5330},  {6119, 5330}, {6120, 6330}, {7119.9, 6330}, {7120, 6330},
    };
    for (const auto& c : cases) EXPECT_EQ(pickColumnX(c.x), c.column) << c.x;
}

TEST(HitTest, ColumnValueRunsPastSundayAtTheRightEdge) {
    EXPECT_EQ(hitColumnX(120), 330);
    EXPECT_EQ(hitColumnX(1120), 1330);
    EXPECT_EQ(hitColumnX(7119), 6330);
    EXPECT_EQ(hitColumnX(7120), 7330);
}

TEST(HitTest, InsideTheBlockAcrossTheBandAndNotOnItsEdges) {
    const std::vector<ScheduleRecord> week{areaEntry(2, 9, 0, 10, 30)};  // Tuesday 1650..2100
    EXPECT_EQ(hitRecord(week, 1340, 1800), 1u);
    EXPECT_EQ(hitRecord(week, 1120, 1651), 1u) << "left edge of the band";
    EXPECT_EQ(hitRecord(week, 2119, 2099), 1u) << "right of the block, over its label";
    EXPECT_EQ(hitRecord(week, 1340, 1650), 0u) << "top line";
    EXPECT_EQ(hitRecord(week, 1340, 2100), 0u) << "bottom line";
    EXPECT_EQ(hitRecord(week, 1110, 1800), 0u) << "Monday";
    EXPECT_EQ(hitRecord(week, 2120, 1800), 0u) << "Wednesday";
}

TEST(HitTest, FirstStoredOfOverlappingEntriesWins) {
    const std::vector<ScheduleRecord> week{areaEntry(3, 8, 0, 9, 0), areaEntry(3, 9, 0, 12, 0),
                                           areaEntry(3, 10, 0, 11, 0)};
    EXPECT_EQ(hitRecord(week, 2400, yOfTime(10, 30)), 2u);
    EXPECT_EQ(hitRecord(week, 2400, yOfTime(8, 30)), 1u);
    EXPECT_EQ(hitRecord(week, 2400, yOfTime(9, 0)), 0u) << "the line between 1 and 2";
}

TEST(HitTest, TheRightEdgeAndOutsideTheAreaHitNothing) {
    const std::vector<ScheduleRecord> week{areaEntry(7, 8, 0, 20, 0)};
    EXPECT_EQ(hitRecord(week, 7000, 3000), 1u);
    EXPECT_EQ(hitRecord(week, 7120, 3000), 0u);
    EXPECT_EQ(hitRecord(week, 7000, 1099), 0u);
}

// Mended: a block of no height (two clicks at one height) is found within 25 units of
// its line; the strict test y1 < y < y2 could never find it.
TEST(HitTest, FlatEntryIsFoundWithinFiveMinutes) {
    const std::vector<ScheduleRecord> week{areaEntry(1, 9, 0, 9, 0)};  // y = 1650
    EXPECT_EQ(hitRecord(week, 400, 1650), 1u);
    EXPECT_EQ(hitRecord(week, 400, 1625), 1u);
    EXPECT_EQ(hitRecord(week, 400, 1675), 1u);
    EXPECT_EQ(hitRecord(week, 400, 1624), 0u);
    EXPECT_EQ(hitRecord(week, 400, 1676), 0u);
}

// Mended: entries the area cannot show are markers at the edge that a click finds.
TEST(HitTest, EntriesOutsideTheAreaAreFoundOnTheirEdgeMarkers) {
    const std::vector<ScheduleRecord> week{
        areaEntry(4, 21, 20, 22, 0),  // typed after the area's end
        areaEntry(4, 6, 0, 7, 10),    // ends on the area's top edge
        areaEntry(4, 0, 0, 0, 0),     // an empty hour field stored as 0:00
    };
    EXPECT_EQ(hitRecord(week, 3400, 5300), 1u);
    EXPECT_EQ(hitRecord(week, 3400, 5251), 1u);
    EXPECT_EQ(hitRecord(week, 3400, 5250), 0u);
    EXPECT_EQ(hitRecord(week, 3400, 1100), 2u);
    EXPECT_EQ(hitRecord(week, 3400, 1149), 2u);
    EXPECT_EQ(hitRecord(week, 3400, 1150), 0u);
    EXPECT_EQ(hitRecord({week[2]}, 3400, 1120), 1u);
    EXPECT_EQ(hitRecord(week, 3400, 3000), 0u);
}

TEST(HitTest, PartlyOutsideEntryIsFoundWhereItShows) {
    const std::vector<ScheduleRecord> week{areaEntry(5, 6, 0, 8, 0), areaEntry(6, 20, 0, 23, 0)};
    EXPECT_EQ(hitRecord(week, 4400, 1100), 1u);
    EXPECT_EQ(hitRecord(week, 4400, 1349), 1u);
    EXPECT_EQ(hitRecord(week, 4400, 1350), 0u);
    EXPECT_EQ(hitRecord(week, 5400, 5300), 2u);
    EXPECT_EQ(hitRecord(week, 5400, yOfTime(20, 0)), 0u);
}

TEST(EntryPlace, ShapesAndBoxes) {
    struct {
        const char* name;
        ScheduleRecord record;
        EntryShape shape;
        ViewRect box;
    } cases[] = {
        {"inside", areaEntry(2, 9, 0, 10, 30), EntryShape::Block, {1330, 1650, 1380, 2100}},
        {"flat", areaEntry(2, 9, 0, 9, 0), EntryShape::Block, {1330, 1650, 1380, 1650}},
        {"pickedAt7:10", areaEntry(1, 7, 10, 8, 0), EntryShape::Block, {330, 1100, 380, 1350}},
        {"to21:10", areaEntry(1, 20, 0, 21, 10), EntryShape::Block, {330, 4950, 380, 5300}},
        {"startsEarly", areaEntry(1, 6, 0, 8, 0), EntryShape::ClippedBlock, {330, 1100, 380, 1350}},
        {"endsLate", areaEntry(1, 20, 0, 23, 0), EntryShape::ClippedBlock, {330, 4950, 380, 5300}},
        {"endsAt7:10", areaEntry(1, 6, 0, 7, 10), EntryShape::TopMarker, {330, 1100, 380, 1150}},
        {"startsAt21:10",
         areaEntry(7, 21, 10, 22, 0),
         EntryShape::BottomMarker,
         {6330, 5250, 6380, 5300}},
    };
    for (const auto& c : cases) {
        const EntryPlace p = entryPlace(c.record);
        EXPECT_EQ(p.shape, c.shape) << c.name;
        EXPECT_EQ(p.box, c.box) << c.name;
    }
}

TEST(EntryPlace, LabelsBesideTheBoxAndInsideTheAreaForMarkers) {
    EXPECT_EQ(entryPlace(areaEntry(2, 9, 0, 10, 30)).label, (ViewPoint{1380, 1805}));
    // Wholly inside keeps the label 70 above the middle, even where that is cut off.
    EXPECT_EQ(entryPlace(areaEntry(2, 7, 10, 7, 20)).label, (ViewPoint{1380, 1055}));
    EXPECT_EQ(entryPlace(areaEntry(2, 6, 0, 7, 0)).label, (ViewPoint{1380, 1100}));
    EXPECT_EQ(entryPlace(areaEntry(2, 22, 0, 23, 0)).label, (ViewPoint{1380, 5160}));
}

}  // namespace
}  // namespace diary::week
