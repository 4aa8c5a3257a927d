// The planner pages as data: which hours a week shows, where its entries stand, what each
// page says, how many pages a range makes, and the grey pages.
#include "printing/planner_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "printing/papers.h"
#include "week/week_geometry.h"

namespace diary::printing {
namespace {

using Kind = week::DrawOp::Kind;

// Builds planner pages from a small diary kept in memory and checks the drawing operations
// themselves, with no printer or PDF. A test hands a layout, a date and the diary to periodPages,
// then picks texts and entry boxes out of each page's operation list by kind, size and position.
// The sample week is shared by most tests, and some find its entries by index, so the order of its
// records matters. The remaining tests give hour ranges, page counts, greys, text widths and names
// directly to their functions and compare the results with worked values.
Date day(int y, int m, int d) {
    return makeDate(y, m, d);
}

storage::ScheduleRecord entry(int column, int fromHour, int fromMinute, int toHour, int toMinute,
                              float color, std::string text) {
    storage::ScheduleRecord r;
    // The day is held only as a horizontal position and the hours as vertical ones, so column 1 is
    // Monday and 7 is Sunday. Going through week_geometry keeps these records in step with the
    // screen's own layout.
    r.x = static_cast<std::int16_t>(week::columnX(column));
    r.y1 = static_cast<std::int16_t>(week::yOfTime(fromHour, fromMinute));
    r.y2 = static_cast<std::int16_t>(week::yOfTime(toHour, toMinute));
    r.color = color;
    r.text = std::move(text);
    return r;
}

// A diary held in tables: entries by Monday, memos and holidays by day.
class TableDiary final : public DiarySource {
  public:
    // Keys in all three tables are shortDateText values such as 2027/01/04, and here the date must
    // be the week's Monday. A key written any other way is simply not found, and the page comes
    // out without that item.
    std::map<std::string, std::vector<storage::ScheduleRecord>> weeks;
    std::map<std::string, std::string> memos;
    std::map<std::string, std::string> holidays;
    std::string era = "令和9年";

    std::vector<storage::ScheduleRecord> week(Date monday) const override {
        auto it = weeks.find(shortDateText(monday));
        return it == weeks.end() ? std::vector<storage::ScheduleRecord>{} : it->second;
    }
    std::string memo(Date d) const override {
        auto it = memos.find(shortDateText(d));
        return it == memos.end() ? std::string() : it->second;
    }
    DayMarks marks(Date d) const override {
        DayMarks m;
        if (auto it = holidays.find(shortDateText(d)); it != holidays.end()) {
            m.holiday = true;
            m.name = it->second;
        }
        m.rokuyo = dayOf(d) % 2 ? "大安" : "仏滅";
        return m;
    }
    // The same era year is given for any date, so tests on other years must not read meaning into
    // it.
    std::string eraYear(Date) const override { return era; }
};

// The week of Monday 4 January 2027, with entries before 8:00 and after 21:00, and one
// in the small hours that the screen shows only as a marker.
TableDiary sampleDiary() {
    TableDiary diary;
    // Keep this order: tests below take box 0 as Monday, 1 as Tuesday, 3 as Thursday and 4 as
    // Sunday.
    diary.weeks["2027/01/04"] = {
        entry(1, 5, 0, 6, 0, 4, "早朝の走り"),    // Monday 05:00, red
        entry(2, 11, 0, 24, 0, 1, "長い作業"),    // Tuesday 11:00-24:00, blue
        entry(3, 21, 30, 22, 0, 0, "夜の電話"),   // Wednesday 21:30
        entry(4, 23, 30, 23, 50, 4, "遅い予定"),  // Thursday 23:30
        entry(7, 1, 0, 1, 30, 1, "夜中の便"),     // Sunday 01:00
    };
    diary.memos["2027/01/05"] = "歯医者の予約を取る";
    diary.holidays["2027/01/11"] = "成人の日";
    diary.holidays["2027/01/01"] = "元日";
    return diary;
}

std::vector<std::string> textsOf(const week::DrawList& ops) {
    std::vector<std::string> texts;
    for (const week::DrawOp& op : ops)
        if (op.kind == Kind::Text) texts.push_back(op.text);
    return texts;
}

bool hasText(const week::DrawList& ops, const std::string& text) {
    const auto texts = textsOf(ops);
    // The whole text must match, so a search for 1月 is not satisfied by 11月 or by 2027年1月.
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The boxes of entries: the narrow ones (the frame and the grid are wide).
std::vector<week::DrawOp> entryBoxes(const week::DrawList& ops) {
    // Boxes keep their drawing order, which lets a test tie an index to a record of the sample
    // week.
    std::vector<week::DrawOp> boxes;
    for (const week::DrawOp& op : ops)
        if (op.kind == Kind::Box && op.x2 - op.x1 < 200) boxes.push_back(op);
    return boxes;
}

TEST(PlannerHours, TheRangeGrowsByWholeHoursToHoldEveryEntry) {
    struct Case {
        const char* name;
        std::vector<storage::ScheduleRecord> entries;
        bool fit;
        HourRange expected;
    };
    // A start is rounded down to its hour and an end up: 5:30 gives 5, 23:50 gives 24, while an
    // end at exactly 22:00 stays 22. The range never shrinks below 8 to 21, and times such as
    // -3:00 and 27:00 are held to 0 and 24.
    const Case cases[] = {
        {"no entries", {}, true, {8, 21}},
        {"inside 8-21", {entry(1, 9, 0, 20, 50, 0, "a")}, true, {8, 21}},
        {"05:00", {entry(1, 5, 0, 6, 0, 0, "a")}, true, {5, 21}},
        {"05:30 begins in hour 5", {entry(1, 5, 30, 6, 0, 0, "a")}, true, {5, 21}},
        {"21:30", {entry(1, 21, 30, 22, 0, 0, "a")}, true, {8, 22}},
        {"23:30 to 23:50", {entry(1, 23, 30, 23, 50, 0, "a")}, true, {8, 24}},
        {"01:00 and 23:30",
         {entry(1, 1, 0, 1, 30, 0, "a"), entry(2, 23, 30, 23, 40, 0, "b")},
         true,
         {1, 24}},
        {"beyond the day's ends", {entry(1, -3, 0, 27, 0, 0, "a")}, true, {0, 24}},
        {"not fitted", {entry(1, 5, 0, 6, 0, 0, "a")}, false, {8, 21}},
    };
    for (const Case& c : cases) EXPECT_EQ(hourRange(c.entries, c.fit), c.expected) << c.name;
}

// Each week layout: every entry of the days on the page is drawn inside the grid, and no
// operation leaves the content box.
TEST(PlannerWeekPages, EveryEntryIsInsideTheFrameAndNothingLeavesThePage) {
    const TableDiary diary = sampleDiary();
    for (PageLayout layout : {PageLayout::Week, PageLayout::WeekLarge, PageLayout::WeekSpread})
        for (bool fit : {true, false}) {
            SCOPED_TRACE(std::string(layoutKey(layout)) + (fit ? " fitted" : " 8-21"));
            const auto pages = periodPages(layout, day(2027, 1, 4), diary, {.fitTimeRange = fit});
            // Counted over all pages of the layout, because the spread divides the week into three
            // boxes on one page and two on the next.
            std::size_t boxes = 0;
            for (const PlannerPage& page : pages) {
                // The frame is the widest box; the grid is below its header rule (the second op
                // after the hour lines: the first long horizontal black line).
                double frameTop = 0, frameBottom = 0;
                // With several boxes wider than 2000, the last one drawn sets the frame.
                for (const week::DrawOp& op : page.ops)
                    if (op.kind == Kind::Box && op.x2 - op.x1 > 2000)
                        frameTop = op.y1, frameBottom = op.y2;
                // Both edges start at 0, so a page without a frame stops here instead of giving
                // misleading failures below.
                ASSERT_GT(frameBottom, frameTop);
                for (const week::DrawOp& op : page.ops) {
                    // A text operation is measured from its left edge by its computed width. Lines
                    // and boxes carry both ends, and the larger is taken so that their direction
                    // does not matter.
                    const double right = op.kind == Kind::Text
                                             ? op.x1 + textWidthTwips(op.text, op.points)
                                             : std::max(op.x1, op.x2);
                    // A text is allowed 24 twips of height per point, so one of 10 points must
                    // have 240 free below its top.
                    const double bottom =
                        op.kind == Kind::Text ? op.y1 + op.points * 24 : std::max(op.y1, op.y2);
                    EXPECT_GE(std::min(op.x1, op.x2), 0) << op.text;
                    EXPECT_GE(std::min(op.y1, op.y2), 0) << op.text;
                    EXPECT_LE(right, page.width) << op.text;
                    EXPECT_LE(bottom, page.height) << op.text;
                }
                for (const week::DrawOp& box : entryBoxes(page.ops)) {
                    ++boxes;
                    // The top tenth of the frame is taken up by the header, so an entry starting
                    // there would cover the day names.
                    EXPECT_GT(box.y1, frameTop + (frameBottom - frameTop) * 0.1);
                    EXPECT_LE(box.y2, frameBottom);
                    // Without fitting, Monday's 5:00 to 6:00 lies wholly before 8:00. Moving both
                    // its ends to 8:00 would leave no height, so this demands that such an entry
                    // still shows.
                    EXPECT_LT(box.y1, box.y2) << "an entry drawn as nothing";
                }
            }
            EXPECT_EQ(boxes, 5u) << "every entry of the week on its page";
        }
}

TEST(PlannerWeekPages, TheHoursAreSpreadEvenlyOverTheGrid) {
    const TableDiary diary = sampleDiary();
    const PlannerPage page = periodPages(PageLayout::Week, day(2027, 1, 4), diary, {})[0];
    // 1:00 .. 24:00: the Sunday entry at 1:00 is at the grid's top, Tuesday's ends at its
    // bottom, and 5:00 lies 4/23 of the way down.
    const auto boxes = entryBoxes(page.ops);
    ASSERT_EQ(boxes.size(), 5u);
    // Sunday's entry starts earliest, at 1:00, and Tuesday's ends latest, at 24:00, so these two
    // boxes mark the ends of the grid.
    const double top = boxes[4].y1, bottom = boxes[1].y2;
    EXPECT_DOUBLE_EQ(top, 1350);
    EXPECT_DOUBLE_EQ(bottom, 5250);
    // 5:00 is 4 hours into a range of 23, so on a grid 3900 high it falls about 678 below the top,
    // near 2028.
    EXPECT_NEAR(boxes[0].y1, top + (bottom - top) * 4 / 23, 1e-9);
    // Without fitting, the entries outside 8:00-21:00 are cut at the grid's ends.
    const PlannerPage cut = periodPages(PageLayout::Week, day(2027, 1, 4), diary,
                                        {.colour = true, .fitTimeRange = false})[0];
    const auto cutBoxes = entryBoxes(cut.ops);
    // Monday's 5:00 is before the first hour shown and is held at the grid's top; Thursday's 23:50
    // is past the last and is held at its bottom.
    EXPECT_DOUBLE_EQ(cutBoxes[0].y1, 1350);
    EXPECT_DOUBLE_EQ(cutBoxes[3].y2, 5250);
}

TEST(PlannerWeekPages, TheHeaderShowsHolidaysRokuyoAndTheEraYearInRed) {
    const TableDiary diary = sampleDiary();
    const PlannerPage page = periodPages(PageLayout::Week, day(2027, 1, 11), diary, {})[0];
    EXPECT_TRUE(hasText(page.ops, "令和9年"));
    EXPECT_TRUE(hasText(page.ops, "2027"));
    EXPECT_TRUE(hasText(page.ops, "1月"));
    EXPECT_TRUE(hasText(page.ops, "大安"));
    EXPECT_TRUE(hasText(page.ops, "仏滅"));
    for (const week::DrawOp& op : page.ops) {
        // Day numbers (10 points), weekday names (8) and holiday names (5): Monday 11th is
        // 成人の日, Sunday 17th is red, Tuesday 12th black. The hour numbers are black.
        if (op.kind != Kind::Text || (op.points == 5 && op.text != "成人の日")) continue;
        // Texts of 5 points other than the holiday name have been passed over, so a small number
        // that also reads 11, 12 or 17 is not taken for a day.
        const std::string& t = op.text;
        if (t == "成人の日" || t == "11" || t == "17" || t == "SUN") {
            EXPECT_EQ(op.color, kBrightRed) << t;
        } else if (t == "12" || t == "MON") {
            // MON stays black although Monday the 11th is a holiday: the holiday reddens the day
            // number and its own name, not the weekday.
            EXPECT_EQ(op.color, kBlack) << t;
        }
    }
}

TEST(PlannerWeekPages, TheSpreadHasMondayToWednesdayWithMemosThenThursdayToSunday) {
    const TableDiary diary = sampleDiary();
    const auto pages = periodPages(PageLayout::WeekSpread, day(2027, 1, 4), diary, {});
    ASSERT_EQ(pages.size(), 2u);
    for (const char* d : {"MON", "TUE", "WED", "メモ"}) EXPECT_TRUE(hasText(pages[0].ops, d)) << d;
    // The memo of Tuesday 5th, wrapped in the memo column.
    std::string memo;
    // The wrapped pieces are joined in drawing order with nothing between them, so the full memo
    // comes back only if wrapping loses no character. Size and position keep out other texts.
    for (const week::DrawOp& op : pages[0].ops)
        if (op.kind == Kind::Text && op.points == 5 && op.x1 > 3000) memo += op.text;
    // The page puts the month and day before the memo; the table holds only the words after them.
    EXPECT_EQ(memo, "1/5 歯医者の予約を取る");
    for (const char* d : {"THU", "FRI", "SAT", "SUN"}) {
        EXPECT_TRUE(hasText(pages[1].ops, d)) << d;
        EXPECT_FALSE(hasText(pages[0].ops, d)) << d;
    }
    EXPECT_EQ(entryBoxes(pages[0].ops).size(), 3u);  // Monday, Tuesday, Wednesday
    EXPECT_EQ(entryBoxes(pages[1].ops).size(), 2u);  // Thursday, Sunday
    EXPECT_TRUE(hasText(pages[1].ops, "遅い予定"));
    EXPECT_FALSE(hasText(pages[0].ops, "遅い予定"));
    EXPECT_GT(pages[0].height, pages[0].width * 1.5) << "a planner's tall page";
}

TEST(PlannerMonthPage, EachDayWithItsMemoRokuyoAndHolidayAndTheSmallCalendars) {
    const TableDiary diary = sampleDiary();
    const PlannerPage page = periodPages(PageLayout::Month, day(2027, 1, 1), diary, {})[0];
    for (const char* t : {"2027年1月", "令和9年", "歯医者の予約を取る", "成人の日", "元日", "12月",
                          "2月", "31", "大安"})
        EXPECT_TRUE(hasText(page.ops, t)) << t;
    // A memo too long for its cell is made smaller, then cut, never drawn past the page.
    TableDiary wordy = diary;
    // At 7 points each x is 70 twips wide, so the 60 of them alone need 4200, far more than one of
    // seven columns on a page about 6700 wide.
    wordy.memos["2027/01/06"] = std::string(60, 'x') + "長い長い長い長い長い長い長い長い長い長い";
    const PlannerPage cut = periodPages(PageLayout::Month, day(2027, 1, 1), wordy, {})[0];
    bool found = false;
    for (const week::DrawOp& op : cut.ops) {
        // Only the beginning is compared, since the end of the memo is expected to be cut off.
        if (op.kind != Kind::Text || op.text.rfind("xxxx", 0) != 0) continue;
        found = true;
        EXPECT_LT(op.points, 7);
        EXPECT_LE(op.x1 + textWidthTwips(op.text, op.points), 6700);
        EXPECT_LT(op.text.size(), wordy.memos["2027/01/06"].size());
    }
    // Without this the test would pass when the memo is not drawn at all, as the loop would check
    // nothing.
    EXPECT_TRUE(found);
}

TEST(PlannerYearPage, TwelveMonthsWithSundaysAndHolidaysInRed) {
    const TableDiary diary = sampleDiary();
    const PlannerPage page = periodPages(PageLayout::Year, day(2027, 1, 1), diary, {})[0];
    for (int m = 1; m <= 12; ++m) EXPECT_TRUE(hasText(page.ops, std::to_string(m) + "月")) << m;
    // January 2027: 1 (元日), 3 (a Sunday) and 11 (成人の日) red, 2 and 4 black; the
    // January calendar is the first to draw each number.
    std::map<std::string, std::optional<Rgb>> first;
    // Later months repeat the numbers in other colours: 1 January is red but 1 February, a Monday,
    // is black. Only the first colour seen is kept.
    for (const week::DrawOp& op : page.ops)
        if (op.kind == Kind::Text && !first.count(op.text)) first[op.text] = op.color;
    // 1 January 2027 is a Friday, so its red comes from the holiday table alone. A number never
    // drawn gives an empty colour here and fails as well.
    EXPECT_EQ(first["1"], kBrightRed);
    EXPECT_EQ(first["3"], kBrightRed);
    EXPECT_EQ(first["11"], kBrightRed);
    EXPECT_EQ(first["2"], kBlack);
    EXPECT_EQ(first["4"], kBlack);
}

TEST(PlannerPageCount, OnePagePerWeekMonthOrYearAndTwoPerSpread) {
    struct Case {
        PageLayout layout;
        Date from, to;
        std::size_t pages;
    };
    // Periods touched are counted, not days: 30 November to 1 February touches four months, and 4
    // January to 28 March is 84 days, or 12 weeks. A backwards range gives 0 even when both dates
    // are in the same week.
    const Case cases[] = {
        {PageLayout::Week, day(2027, 1, 4), day(2027, 1, 4), 1},
        {PageLayout::Week, day(2027, 1, 6), day(2027, 1, 4), 0},  // backwards
        {PageLayout::Week, day(2027, 1, 3), day(2027, 1, 4), 2},  // a Sunday, then its Monday
        {PageLayout::WeekLarge, day(2027, 1, 4), day(2027, 3, 28), 12},
        {PageLayout::WeekSpread, day(2027, 1, 4), day(2027, 1, 17), 4},
        {PageLayout::Month, day(2026, 11, 30), day(2027, 2, 1), 4},
        {PageLayout::Year, day(2026, 12, 31), day(2028, 1, 1), 3},
    };
    const TableDiary diary = sampleDiary();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(layoutKey(c.layout)) + " " + shortDateText(c.from));
        EXPECT_EQ(plannerPageCount(c.layout, c.from, c.to), c.pages);
        // The count is worked out without a diary, so it is held against the pages really built.
        EXPECT_EQ(plannerPages(c.layout, c.from, c.to, diary, {}).size(), c.pages);
    }
}

TEST(PlannerGrey, AGreyPageHasNoColourAndAColourPageHasRedAndBlue) {
    const TableDiary diary = sampleDiary();
    auto colours = [](const week::DrawList& ops) {
        int red = 0, blue = 0, other = 0;
        for (const week::DrawOp& op : ops)
            for (const auto& c : {op.color, op.fill}) {
                if (!c) continue;
                // A channel must lead both others by more than 50 to count as red or blue. Any
                // lesser tint goes to other, so three zeros mean that every colour used has equal
                // channels.
                if (c->r > c->g + 50 && c->r > c->b + 50)
                    ++red;
                else if (c->b > c->r + 50 && c->b > c->g + 50)
                    ++blue;
                else if (c->r != c->g || c->g != c->b)
                    ++other;
            }
        return std::array<int, 3>{red, blue, other};
    };
    const auto colour = colours(periodPages(PageLayout::Week, day(2027, 1, 4), diary, {})[0].ops);
    EXPECT_GT(colour[0], 0);
    EXPECT_GT(colour[1], 0);
    for (PageLayout l :
         {PageLayout::Week, PageLayout::WeekSpread, PageLayout::Month, PageLayout::Year})
        for (const PlannerPage& p : periodPages(l, day(2027, 1, 4), diary, {.colour = false}))
            EXPECT_EQ(colours(p.ops), (std::array<int, 3>{0, 0, 0})) << layoutKey(l);
    // Red weighs about 0.299 in the usual luma formula, and 255 times that is 76.2, giving 76.
    // White must stay exactly white, so the weights may not lose a step in rounding.
    EXPECT_EQ(greyOf({255, 0, 0}), (Rgb{76, 76, 76}));
    EXPECT_EQ(greyOf({255, 255, 255}), kWhite);
}

TEST(PlannerTexts, WidthsAndCutsKeepWholeCharacters) {
    // A Latin letter is half as wide as the type size and a Japanese character the full size, at
    // 20 twips a point: two letters at 10 points make 200.
    EXPECT_DOUBLE_EQ(textWidthTwips("ab", 10), 200);
    EXPECT_DOUBLE_EQ(textWidthTwips("成人の日", 5), 400);
    // All four characters need 400, one more than allowed, so the last is dropped whole and 300
    // remain.
    EXPECT_EQ(fitText("成人の日", 5, 399), "成人の");
    // The letter takes 50 and the next character 100, which is 150 against 149, so only the letter
    // fits.
    EXPECT_EQ(fitText("a成人", 5, 149), "a");
    EXPECT_EQ(fitText("成人", 5, 1000), "成人");
}

TEST(PlannerChoices, LayoutAndPaperNamesOfTheCommandLine) {
    for (PageLayout l : {PageLayout::Week, PageLayout::WeekLarge, PageLayout::WeekSpread,
                         PageLayout::Month, PageLayout::Year})
        EXPECT_EQ(layoutNamed(layoutKey(l)), l);
    // A name must match in full: beginning with a valid key such as week is not enough.
    EXPECT_FALSE(layoutNamed("weekly"));
    // Paper names are found in either case, as b5 here and both M5 and m5 below. An unknown name
    // gives an empty result, so test it before reading a size.
    const std::optional<Paper> b5 = paperNamed("b5");
    ASSERT_TRUE(b5);
    EXPECT_EQ(b5->widthMm, 182);  // JIS, not ISO's 176
    EXPECT_EQ(b5->heightMm, 257);
    ASSERT_TRUE(paperNamed("M5"));
    EXPECT_TRUE(paperNamed("m5")->refill);
    EXPECT_EQ(paperNamed("mini6")->widthMm, 80);
    EXPECT_EQ(paperNamed("bible")->heightMm, 171);
    EXPECT_FALSE(paperNamed("B6"));
    EXPECT_FALSE(paperNamed("A4")->refill);
}

}  // namespace
}  // namespace diary::printing
