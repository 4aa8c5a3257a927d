#include "week/week_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "week/span_pick.h"
#include "week/week_geometry.h"

namespace diary::week {
namespace {

using Kind = DrawOp::Kind;
using storage::ScheduleRecord;

ScheduleRecord entry(int d, int h1, int m1, int h2, int m2, float color, std::string text) {
    ScheduleRecord r;
    r.x = static_cast<std::int16_t>(columnX(d));
    r.y1 = static_cast<std::int16_t>(yOfTime(h1, m1));
    r.y2 = static_cast<std::int16_t>(yOfTime(h2, m2));
    r.color = color;
    r.text = std::move(text);
    return r;
}

// On the screen an entry is its block in the colours of its code, then the first five
// characters of its text in black at 7 points, 70 units above the block's middle.
TEST(WeekArea, AnEntryIsItsColouredBlockAndItsLabel) {
    struct {
        float code;
        Rgb outline;
        Rgb fill;
    } cases[] = {
        {0, kBlack, kLightGrey},
        {4, Rgb{128, 0, 0}, kLightRed},
        {1, Rgb{0, 0, 128}, kLightBlue},
        {12, kBrightRed, kLightGrey},                                   // other codes: grey fill
        {std::numeric_limits<float>::quiet_NaN(), kBlack, kLightGrey},  // damaged code
    };
    for (const auto& c : cases) {
        // Tuesday 9:00 .. 10:30: y 1650 .. 2100.
        const DrawList ops = entryOps(entry(2, 9, 0, 10, 30, c.code, "会議の準備をする"));
        ASSERT_EQ(ops.size(), 2u);
        EXPECT_EQ(ops[0], boxOp(1330, 1650, 1380, 2100, c.outline, c.fill)) << c.code;
        EXPECT_EQ(ops[1], textOp(1380, 1805, 7, "会議の準備")) << c.code;
    }
}

TEST(WeekArea, TheLabelKeepsBlanksAndHalfUnits) {
    // 9:00 .. 9:05 has its middle at 1662.5: the label's top is 1592.5.
    const DrawList ops =
        entryOps(entry(7, 9, 0, 9, 5, 0, "ab                                      "));
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[1].x1, 6380);
    EXPECT_EQ(ops[1].y1, 1592.5);
    EXPECT_EQ(ops[1].text, "ab   ");
}

TEST(WeekArea, AnEntryTheAreaCannotShowIsAMarkerAtItsEdge) {
    // Ends before 7:10: a marker box at the top edge, its label inside the area.
    const ScheduleRecord early = entry(1, 6, 0, 6, 30, 4, "早朝");
    const EntryPlace place = entryPlace(early);
    ASSERT_EQ(place.shape, EntryShape::TopMarker);
    const DrawList ops = entryOps(early);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0], boxOp(place.box.x1, place.box.y1, place.box.x2, place.box.y2, Rgb{128, 0, 0},
                            kLightRed));
    EXPECT_EQ(ops[1].x1, place.label.x);
    EXPECT_EQ(ops[1].y1, place.label.y);
    EXPECT_GE(ops[1].y1, kViewTop);
}

// The printed page: black outlines, nothing filled, at the stored place scaled by the
// layout; the label's rise of 70 is not scaled.
TEST(WeekArea, PrintedEntriesAreScaledOutlinesWithAnUnscaledLabelRise) {
    const ScheduleRecord r = entry(3, 9, 0, 10, 0, 4, "打合せ");  // x 2330, y 1650 .. 1950
    const EntryStyle enlarged{.inColour = false, .fitToArea = false, .scaleX = 1.4, .scaleY = 2};
    const DrawList ops = entryOps(r, enlarged);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0], boxOp(1.4 * 2330, 3300, 1.4 * 2380, 3900, kBlack, std::nullopt));
    EXPECT_EQ(ops[1], textOp(1.4 * 2380, 1650 + 1950 - 70, 7, "打合せ"));

    // An entry outside the area prints at its stored place, not as a marker.
    const EntryStyle compact{.inColour = false, .fitToArea = false};
    const DrawList early = entryOps(entry(1, 6, 0, 6, 30, 0, "x"), compact);
    EXPECT_EQ(early[0], boxOp(330, 750, 380, 900, kBlack, std::nullopt));
}

TEST(WeekArea, AWeekIsItsEntriesInFileOrder) {
    const std::vector<ScheduleRecord> records = {entry(1, 9, 0, 10, 0, 0, "one"),
                                                 entry(1, 9, 30, 11, 0, 1, "two")};
    const DrawList ops = weekEntryOps(records);
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[1].text, "one");
    EXPECT_EQ(ops[3].text, "two");
    EXPECT_EQ(ops[2].fill, kLightBlue);
}

TEST(WeekArea, WipesAndPickMarks) {
    // A wipe is one white box over the place, the width given.
    EXPECT_EQ(wipeOps(1330, 1650, 2100, 700),
              DrawList{filledBoxOp(1330, 1650, 2030, 2100, kWhite)});
    EXPECT_EQ(wipeOps(1330, 1650, 2100, 800)[0].x2, 2130);
    // The start mark: a triangle 50 wide and 50 high, its tip at y in the middle.
    EXPECT_EQ(startMarkOps(2330, 1650),
              (DrawList{lineOp(2330, 1700, 2355, 1650), lineOp(2355, 1650, 2380, 1700),
                        lineOp(2330, 1700, 2380, 1700)}));
    // The end box: outlined black and filled light grey, from the start to the end.
    EXPECT_EQ(endBoxOps(2330, 1650, 1500),
              DrawList{boxOp(2330, 1650, 2380, 1500, kBlack, kLightGrey)});
}

TEST(WeekArea, HeaderFrameAndHourNumbers) {
    const DrawList frame = headerFrameOps();
    ASSERT_EQ(frame.size(), 3u + 6u + 7u);
    EXPECT_EQ(frame[0], filledBoxOp(95, 580, 7130, 5320, kWhite, 3));
    EXPECT_EQ(frame[1], boxOp(95, 580, 7130, 5320, kBlack, kWhite, 3));
    EXPECT_EQ(frame[2], lineOp(95, 1095, 7130, 1095));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(frame[static_cast<std::size_t>(3 + i)],
                  lineOp(1120 + 1000 * i, 580, 1120 + 1000 * i, 1120));
    }
    const char* names[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    for (int i = 0; i < 7; ++i) {
        const DrawOp& name = frame[static_cast<std::size_t>(9 + i)];
        EXPECT_EQ(name, textOp(440 + 1000 * i, 940, 0, names[i],
                               i == 6 ? std::optional<Rgb>(kBrightRed) : std::nullopt))
            << names[i];
    }

    const DrawList hours = hourNumberOps(1140);
    const int expected[] = {8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(hours.size(), 13u);
    for (int r = 0; r < 13; ++r) {
        EXPECT_EQ(hours[static_cast<std::size_t>(r)], numberOp(1140, 800 + 300 * r, 6, expected[r]))
            << r;
    }
}

}  // namespace
}  // namespace diary::week
