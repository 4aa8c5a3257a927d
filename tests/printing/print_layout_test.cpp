// Places of the printed page's elements, in twips from the printable area's top-left corner.
#include "printing/print_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace diary::printing {
namespace {

using week::DrawOp;
using week::kWeekdayNames;
using Kind = DrawOp::Kind;

// Seven day numbers from Monday to Sunday, then the month and the year, all as ready strings. The
// tests expect each one on the page exactly as given here.
PrintCaptions sampleCaptions() {
    // The week of Monday 28 April 2003: its Thursday is 1 May.
    return {{"28", "29", "30", "1", "2", "3", "4"}, "5", "2003"};
}

// Coordinates are cut to 16 bits, so callers must keep them within 32767. The text is stored as
// passed: callers pad it with blanks to 40 columns, a Japanese character counting as two (8 x 2 +
// 24, or 2 + 38).
storage::ScheduleRecord record(int x, int y1, int y2, float color, std::string text) {
    storage::ScheduleRecord r;
    r.x = static_cast<std::int16_t>(x);
    r.y1 = static_cast<std::int16_t>(y1);
    r.y2 = static_cast<std::int16_t>(y2);
    r.color = color;
    r.text = std::move(text);
    return r;
}

// Expected places of one layout, straight from the page's table.
struct LayoutCase {
    const char* name;
    PrintLayout layout;
    // The frame's left and top edges are 120 and 600 in both layouts, so only the right and bottom
    // edges vary here.
    double frameRight, frameBottom, ruleY;
    // Place of the first of a row of elements; each later one stands a further pitch to the right.
    // The weekday, hour and day places below share this pitch.
    double separatorX1, pitch;
    double weekdayX1, weekdayY;
    double hourX1, hourY0, hourPitch;
    double dayX1, dayY;
    double monthX, monthY, yearX, yearY;
    // Line width of the frame, the rule and the separators alike.
    int frameWidth;
};

// The enlarged places are the compact ones times 1.4 across and times 2 down: the pitch 1000
// becomes 1400, the frame's bottom 5300 becomes 10600. The frame's corner at 120, 600 stays, and
// its lines grow from width 1 to 3.
const LayoutCase kLayouts[] = {
    {"Compact", PrintLayout::Compact, 7100, 5300, 1100, 1130, 1000, 440, 900, 140, 1300, 300, 480,
     700, 3600, 350, 200, 350, 1},
    {"Enlarged", PrintLayout::Enlarged, 9940, 10600, 2200, 1582, 1400, 616, 1800, 196, 2600, 600,
     672, 1400, 5040, 700, 280, 700, 3},
};

// GoogleTest finds this overload through the argument's namespace and shows the case's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// One index walks the whole list, so the drawing order is checked along with the places: an
// element added or moved shifts every check after it.
TEST_P(PrintLayoutTest, FixedElementsStandInTheirPlacesAndOrder) {
    const LayoutCase& c = GetParam();
    const std::vector<DrawOp> ops = printFrameOps(c.layout, sampleCaptions());
    // 115 elements: frame, rule, 6 separators, 7 weekday names, 13 hour rows of 7, 7 day numbers,
    // month and year. A fatal check, because the indexing below would otherwise run past the end
    // of a shorter list.
    ASSERT_EQ(ops.size(), 1u + 1 + 6 + 7 + 13 * 7 + 7 + 2);
    std::size_t i = 0;

    const DrawOp& frame = ops[i++];
    EXPECT_EQ(frame.kind, Kind::Box);
    EXPECT_EQ(frame.x1, 120);
    EXPECT_EQ(frame.y1, 600);
    EXPECT_EQ(frame.x2, c.frameRight);
    EXPECT_EQ(frame.y2, c.frameBottom);
    EXPECT_EQ(frame.lineWidth, c.frameWidth);

    const DrawOp& rule = ops[i++];
    EXPECT_EQ(rule.kind, Kind::Line);
    EXPECT_EQ(rule.x1, 120);
    EXPECT_EQ(rule.x2, c.frameRight);
    EXPECT_EQ(rule.y1, c.ruleY);
    EXPECT_EQ(rule.y2, c.ruleY);
    EXPECT_EQ(rule.lineWidth, c.frameWidth);

    // Six lines part the seven columns: in the compact layout they stand at 1130, 2130 and so on
    // to 6130, inside the frame's right edge at 7100.
    for (int s = 1; s <= 6; ++s) {
        const DrawOp& sep = ops[i++];
        SCOPED_TRACE("separator " + std::to_string(s));
        EXPECT_EQ(sep.kind, Kind::Line);
        EXPECT_EQ(sep.x1, c.separatorX1 + c.pitch * (s - 1));
        EXPECT_EQ(sep.x2, sep.x1);
        EXPECT_EQ(sep.y1, 600);
        EXPECT_EQ(sep.y2, c.frameBottom);
        EXPECT_EQ(sep.lineWidth, c.frameWidth);
    }
    for (int d = 1; d <= 7; ++d) {
        const DrawOp& name = ops[i++];
        SCOPED_TRACE("weekday " + std::to_string(d));
        EXPECT_EQ(name.kind, Kind::Text);
        EXPECT_EQ(name.text, kWeekdayNames[static_cast<std::size_t>(d - 1)]);
        EXPECT_EQ(name.x1, c.weekdayX1 + c.pitch * (d - 1));
        EXPECT_EQ(name.y1, c.weekdayY);
        EXPECT_EQ(name.points, 8);
    }
    // Hours run from 8 in the morning to 8 in the evening on a twelve-hour clock, so the sixth row
    // prints 1. The last compact row stands at 1300 + 12 x 300 = 4900, above the frame's bottom.
    const int hours[13] = {8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int r = 0; r <= 12; ++r) {
        // Each hour is drawn across all seven days before the next row begins.
        for (int n = 1; n <= 7; ++n) {
            const DrawOp& hour = ops[i++];
            SCOPED_TRACE("hour row " + std::to_string(r) + " column " + std::to_string(n));
            EXPECT_EQ(hour.kind, Kind::Number);
            EXPECT_EQ(hour.number, hours[r]);
            EXPECT_EQ(hour.x1, c.hourX1 + c.pitch * (n - 1));
            EXPECT_EQ(hour.y1, c.hourY0 + c.hourPitch * r);
            EXPECT_EQ(hour.points, 5);
        }
    }
    for (int n = 1; n <= 7; ++n) {
        const DrawOp& day = ops[i++];
        SCOPED_TRACE("day " + std::to_string(n));
        EXPECT_EQ(day.kind, Kind::Text);
        EXPECT_EQ(day.text, sampleCaptions().dayNumbers[static_cast<std::size_t>(n - 1)]);
        EXPECT_EQ(day.x1, c.dayX1 + c.pitch * (n - 1));
        EXPECT_EQ(day.y1, c.dayY);
        EXPECT_EQ(day.points, 10);
    }
    const DrawOp& month = ops[i++];
    EXPECT_EQ(month.text, "5");
    EXPECT_EQ(month.x1, c.monthX);
    EXPECT_EQ(month.y1, c.monthY);
    EXPECT_EQ(month.points, 12);
    const DrawOp& year = ops[i++];
    EXPECT_EQ(year.text, "2003");
    EXPECT_EQ(year.x1, c.yearX);
    EXPECT_EQ(year.y1, c.yearY);
    EXPECT_EQ(year.points, 12);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PrintLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Entries: a Tuesday entry from 8:00 (1350) to 1651 (an odd sum, so the middle keeps a half).
struct EntryCase {
    const char* name;
    PrintLayout layout;
    // The box is a narrow bar, 50 wide in the compact layout and 70 in the enlarged one; the text
    // starts at its right edge.
    double boxX1, boxY1, boxX2, boxY2;
    double textX, textY;
};

// For the compact case the middle is (1350 + 1651) / 2 = 1500.5, and the text stands 70 above it,
// at 1430.5.
const EntryCase kEntries[] = {
    {"CompactViewUnitsAsTwips", PrintLayout::Compact, 1330, 1350, 1380, 1651, 1380, 1430.5},
    // 1.4 x 1330 = 1862, 2 x 1350 = 2700; the text 70 (not 140) above the doubled middle 3001.
    {"EnlargedWiderAndTaller", PrintLayout::Enlarged, 1862, 2700, 1932, 3302, 1932, 2931},
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(PrintEntryTest, BoxThenTextOfEachRecordScaledByTheLayout) {
    const EntryCase& c = GetParam();
    const std::vector<storage::ScheduleRecord> records = {
        record(1330, 1350, 1651, 0, "会議の準備をする" + std::string(24, ' ')),
        record(5330, 3000, 3300, 4, "ab" + std::string(38, ' ')),
    };
    // Each record gives two operations, its box and then its text, so the second record's are at 2
    // and 3.
    const std::vector<DrawOp> ops = printEntryOps(c.layout, records);
    ASSERT_EQ(ops.size(), 4u);

    EXPECT_EQ(ops[0].kind, Kind::Box);
    // Compared with a tolerance, because the factor 1.4 has no exact binary form.
    EXPECT_NEAR(ops[0].x1, c.boxX1, 1e-9);
    EXPECT_NEAR(ops[0].y1, c.boxY1, 1e-9);
    EXPECT_NEAR(ops[0].x2, c.boxX2, 1e-9);
    EXPECT_NEAR(ops[0].y2, c.boxY2, 1e-9);
    EXPECT_EQ(ops[0].lineWidth, 1);  // the enlarged layout's width is set back to 1

    EXPECT_EQ(ops[1].kind, Kind::Text);
    EXPECT_EQ(ops[1].text, "会議の準備");  // five characters, not five bytes
    EXPECT_NEAR(ops[1].x1, c.textX, 1e-9);
    EXPECT_NEAR(ops[1].y1, c.textY, 1e-9);
    EXPECT_EQ(ops[1].points, 7);

    // A red entry prints as any other box; a short text keeps its filling blanks.
    EXPECT_EQ(ops[2].kind, Kind::Box);
    EXPECT_EQ(ops[3].text, "ab   ");
}

INSTANTIATE_TEST_SUITE_P(Layouts, PrintEntryTest, ::testing::ValuesIn(kEntries),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(PrintPage, EntriesFollowTheFixedElementsInFileOrder) {
    const std::vector<storage::ScheduleRecord> records = {
        record(330, 1350, 1500, 0, "first" + std::string(35, ' ')),
        record(330, 1400, 1600, 1, "second" + std::string(34, ' ')),
    };
    const auto page = printPageOps(PrintLayout::Compact, sampleCaptions(), records);
    const auto fixed = printFrameOps(PrintLayout::Compact, sampleCaptions());
    // Two entries add four operations. The size must be checked before std::equal, which reads as
    // many elements of the page as the fixed list has.
    ASSERT_EQ(page.size(), fixed.size() + 4);
    EXPECT_TRUE(std::equal(fixed.begin(), fixed.end(), page.begin()));
    EXPECT_EQ(page[fixed.size() + 1].text, "first");
    EXPECT_EQ(page[fixed.size() + 3].text, "secon");
}

// An empty record list must give an empty operation list, not a placeholder box or text.
TEST(PrintPage, AWeekWithoutEntriesPrintsOnlyTheFixedElements) {
    EXPECT_TRUE(printEntryOps(PrintLayout::Enlarged, {}).empty());
}

}  // namespace
}  // namespace diary::printing
