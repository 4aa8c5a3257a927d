// The month window's drawings as data: the grid of its day rows and the small calendars.
#include "memo/month_drawing.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace diary::memo {
namespace {

using week::DrawOp;

TEST(MonthDrawing, GridIsTheOutlinedBoxWithFifteenRowLinesAndThreeColumnLines) {
    const week::DrawList ops = monthGridOps();
    ASSERT_EQ(ops.size(), 1u + 15u + 3u);
    const DrawOp& frame = ops[0];
    EXPECT_EQ(frame.kind, DrawOp::Kind::Box);
    EXPECT_EQ(std::make_pair(frame.x1, frame.y1), std::make_pair(360.0, 710.0));
    EXPECT_EQ(std::make_pair(frame.x2, frame.y2), std::make_pair(6000.0, 4800.0));
    EXPECT_EQ(frame.color, kBlack);
    EXPECT_EQ(frame.fill, kWhite);
    EXPECT_EQ(frame.lineWidth, 3);
    // The rows' lines, the top one under the header (980) and the last at 4480, across
    // the box; then the lines beside the day numbers, the memo column and the calendars.
    const double rowY[15] = {980,  1230, 1480, 1730, 1980, 2230, 2480, 2730,
                             2980, 3230, 3480, 3730, 3980, 4230, 4480};
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(ops[1 + i], week::lineOp(360, rowY[i], 6000, rowY[i])) << i;
    }
    const double columnX[3] = {700, 3200, 3600};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ops[16 + i], week::lineOp(columnX[i], 710, columnX[i], 4800)) << i;
    }
}

// Every character at its own column: February 2000 starts on a Tuesday (its 1st under
// 火), has the 6th, 13th, 20th and 27th as Sundays, and here the 11th as a holiday.
TEST(MonthDrawing, SmallCalendarPutsEachCharacterInItsColumnAndColour) {
    const double cell = 100;
    const double step = 144;
    const week::DrawList ops = smallCalendarOps(2000, 2, {11}, cell, step);
    // Every text by its place: (column from 1, line from 0) -> text and red.
    std::map<std::pair<int, int>, std::pair<std::string, bool>> at;
    for (const DrawOp& op : ops) {
        ASSERT_EQ(op.kind, DrawOp::Kind::Text);
        EXPECT_EQ(op.points, 0) << "the picture's own font";
        const int column = static_cast<int>(op.x1 / cell) + 1;
        const int line = static_cast<int>((op.y1 - 30) / step);
        EXPECT_EQ(op.x1, (column - 1) * cell);
        EXPECT_EQ(op.y1, 30 + line * step);
        ASSERT_TRUE(op.color == kBlack || op.color == kBrightRed);
        at[{column, line}] = {op.text, op.color == kBrightRed};
    }
    const struct {
        int column, line;
        const char* text;
        bool red;
    } expected[] = {
        {2, 0, "月", false}, {5, 0, "火", false}, {20, 0, "日", true},  // full-width: 2 columns
        {6, 1, "1", false},  {18, 1, "5", false}, {21, 1, "6", true},   // Sunday the 6th
        {14, 2, "1", true},  {15, 2, "1", true},                        // the holiday 11
        {17, 2, "1", false}, {18, 2, "2", false},                       // Saturday 12
        {20, 4, "2", true},  {21, 4, "7", true},                        // Sunday 27
        {2, 5, "2", false},  {3, 5, "8", false},                        // Monday 28
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(std::to_string(e.column) + "/" + std::to_string(e.line) + " " + e.text);
        const auto it = at.find({e.column, e.line});
        ASSERT_NE(it, at.end());
        EXPECT_EQ(it->second.first, e.text);
        EXPECT_EQ(it->second.second, e.red);
    }
    // Blanks are not drawn: 29 days of one or two digits and the header's seven texts.
    EXPECT_EQ(ops.size(), 7u + 9 + 2 * 20);
}

}  // namespace
}  // namespace diary::memo
