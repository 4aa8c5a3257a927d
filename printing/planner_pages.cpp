/*
 * Builds planner pages as lists of drawing operations and draws nothing itself. pagePeriods cuts a
 * date range into weeks, months or years, and periodPages turns each period into one page, or two
 * for the spread, reading entries, memos, day marks and era years from the DiarySource. Colour is
 * taken out only at the end, from the finished lists, so the page builders deal in colours alone.
 * plannerPageCount works out the number of pages by arithmetic from the same period rules as
 * pagePeriods, so a change to one needs the same change in the other. Texts are kept in their
 * cells by an estimate of their width, not by measuring a font.
 */
#include "printing/planner_pages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "text/cp932.h"
#include "week/week_geometry.h"

namespace diary::printing {
namespace {

using week::boxOp;
using week::DrawList;
using week::lineOp;
using week::textOp;

constexpr Rgb kRuleGrey{200, 200, 200};  // hour lines and the rows of the month
constexpr std::array<const char*, 7> kJapaneseWeekdays = {"月", "火", "水", "木", "金", "土", "日"};

int days(Date a, Date b) {  // b - a
    return static_cast<int>((std::chrono::sys_days{b} - std::chrono::sys_days{a}).count());
}

bool isSunday(Date d) {
    return weekdaySunday1(d) == 1;
}

// Monday = 0 .. Sunday = 6.
int mondayIndex(Date d) {
    // weekdaySunday1 counts from Sunday = 1, so Monday = 2 gives (2 + 5) % 7 = 0 and Sunday gives
    // (1 + 5) % 7 = 6.
    return (weekdaySunday1(d) + 5) % 7;
}

std::optional<Rgb> dayColor(bool red) {
    return red ? std::optional<Rgb>(kBrightRed) : std::optional<Rgb>(kBlack);
}

std::string numberText(int n) {
    return std::to_string(n);
}

// A memo as one line: its line breaks become blanks.
std::string oneLine(std::string text) {
    // Going byte by byte cannot damage UTF-8, since the bytes of a multi-byte character are all
    // 0x80 or above. A CR LF pair becomes two blanks, so the length stays the same.
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return text;
}

// Pushes `text` at the largest of `points`, then smaller ones down to `smallest`, that fits
// `width`; at the smallest it is cut.
void pushFitted(DrawList& ops, double x, double y, double points, double smallest,
                const std::string& text, double width, Rgb color) {
    if (text.empty()) return;
    // The size falls in half points. A holiday name on the month page has 1120 twips: at 6 points
    // a full-width character takes 120, so 9 fit, and at 4 points it takes 80, so 14 fit. Only a
    // longer name loses its end in fitText.
    double p = points;
    while (p > smallest && textWidthTwips(text, p) > width) p -= 0.5;
    ops.push_back(textOp(x, y, p, fitText(text, p, width), color));
}

// ---- the week pages ------------------------------------------------------------------

// One column of a week page: a day, or the memo column of the spread's first page.
struct WeekColumn {
    // Empty marks the memo column, which gets no hour numbers and can never match an entry's day.
    std::optional<Date> day;
};

// A week page in the window's units scaled by (sx, sy): frame from x = 120 over 1000 twips
// a column and y = 450 to 5300, header rule at 1100, the hours from y = 1350 to 5250.
struct WeekFrame {
    // Only positions are scaled. Point sizes stay the same in every layout, which is why small
    // offsets that follow from a text's size are added after X() or Y(), not inside them.
    double sx = 1, sy = 1;
    int frameWidth = 1;  // printer pixels
    double X(double x) const { return x * sx; }
    double Y(double y) const { return y * sy; }
};

// Unscaled, the grid is 3900 high, so the usual 13 hours from 8 to 21 take 300 each, or 5 to the
// minute.
constexpr double kFrameTop = 450, kRuleY = 1100, kGridTop = 1350, kGridBottom = 5250,
                 kFrameBottom = 5300, kPageBottom = 5420;

// Draws one page of a week from the columns it is given. `monday` and `entries` are those of the
// whole week even when the page holds only part of it: the title, the memo column and the hour
// range depend on them, so both pages of a spread agree.
PlannerPage weekPage(const std::vector<WeekColumn>& columns, Date monday,
                     const std::vector<storage::ScheduleRecord>& entries, const WeekFrame& f,
                     const DiarySource& diary, const PageChoices& choices) {
    const int n = static_cast<int>(columns.size());
    // Seven columns end at 7120 and make a page 7240 wide before scaling; the four of a spread
    // page end at 4120 and make it 4240.
    const double right = 120 + 1000.0 * n;
    PlannerPage page;
    page.width = f.X(right + 120);
    page.height = f.Y(kPageBottom);
    DrawList& ops = page.ops;

    // The title: the year (with its era year) and the month of the week's Thursday.
    const Date thursday = addDays(monday, 3);
    const std::string year = numberText(yearOf(thursday));
    ops.push_back(textOp(f.X(200), f.Y(130), 12, year));
    const std::string era = diary.eraYear(thursday);
    if (!era.empty())
        ops.push_back(textOp(f.X(200) + textWidthTwips(year, 12) + 150, f.Y(130) + 70, 8, era));
    ops.push_back(
        textOp(f.X(120 + 500.0 * n) - 200, f.Y(130), 12, numberText(monthOf(thursday)) + "月"));

    // Taken from all the entries of the week, not just those in this page's columns, so that
    // facing pages keep the same scale.
    const HourRange hours = hourRange(entries, choices.fitTimeRange);
    const double top = f.Y(kGridTop), bottom = f.Y(kGridBottom);
    // hourRange never gives less than 8 to 21, so the divisor is at least 780 minutes and cannot
    // be zero.
    const double perMinute = (bottom - top) / ((hours.last - hours.first) * 60.0);
    auto yOfMinutes = [&](double m) {
        // Times outside the shown hours land on the grid's top or bottom edge. With the range 8 to
        // 21 at scale 1, 10:00 gives 1350 + (600 - 480) * 5 = 1950, and 23:00 gives 5250.
        m = std::clamp(m, hours.first * 60.0, hours.last * 60.0);
        return top + (m - hours.first * 60.0) * perMinute;
    };

    // The hour lines and numbers, under everything else.
    for (int h = hours.first; h <= hours.last; ++h) {
        const double y = yOfMinutes(h * 60.0);
        ops.push_back(lineOp(f.X(120), y, f.X(right), y));
        // Changes the line just pushed, so nothing may be pushed between the two statements.
        ops.back().color = kRuleGrey;
        // The last hour only closes the grid: its line is drawn, but a number there would name an
        // hour that is not shown.
        if (h == hours.last) continue;
        // Twelve-hour numbers: 12 stays 12, 13 becomes 1, and 0 stays 0 when the range reaches
        // back to midnight.
        const int shown = h <= 12 ? h : h - 12;
        for (int i = 0; i < n; ++i)
            if (columns[static_cast<std::size_t>(i)].day)
                ops.push_back(textOp(f.X(120 + 1000.0 * i + 20), y - 110, 5, numberText(shown)));
    }

    ops.push_back(boxOp(f.X(120), f.Y(kFrameTop), f.X(right), f.Y(kFrameBottom), kBlack,
                        std::nullopt, f.frameWidth));
    ops.push_back(lineOp(f.X(120), f.Y(kRuleY), f.X(right), f.Y(kRuleY), f.frameWidth));
    for (int i = 1; i < n; ++i)
        ops.push_back(lineOp(f.X(120 + 1000.0 * i), f.Y(kFrameTop), f.X(120 + 1000.0 * i),
                             f.Y(kFrameBottom), f.frameWidth));

    for (int i = 0; i < n; ++i) {
        const double left = 120 + 1000.0 * i;
        // 880 units. With the text starting 60 inside the column, 60 stay free on the right as
        // well.
        const double inner = f.X(1000) - f.X(120);  // room for a text across the column
        if (!columns[static_cast<std::size_t>(i)].day) {
            // The memo column: the week's memo lines below its heading, for the days that have one.
            ops.push_back(textOp(f.X(left + 320), f.Y(880), 8, "メモ"));
            double y = top;
            // Runs over all seven days, not just those with a column on this page, since the memo
            // column serves the whole spread.
            for (int d = 0; d < 7; ++d) {
                const Date day = addDays(monday, d);
                const std::string memo = oneLine(diary.memo(day));
                if (memo.empty()) continue;
                const std::string line =
                    numberText(monthOf(day)) + "/" + numberText(dayOf(day)) + " " + memo;
                // Wrapped over as many lines as it takes, as far as the column goes.
                for (std::string_view rest = line; !rest.empty() && y + 120 < bottom;) {
                    const std::string part = fitText(rest, 5, inner);
                    // Not even one character fits. Without this exit nothing would be taken off
                    // `rest` and the loop would not end.
                    if (part.empty()) break;
                    ops.push_back(textOp(f.X(left + 60), y + 10, 5, part));
                    // fitText returns whole characters, so its size in bytes is the right amount
                    // to drop and the next line starts on a character.
                    rest.remove_prefix(part.size());
                    y += 120;
                }
                // A small gap between one day's memo and the next; days without a memo take no
                // room.
                y += 40;
            }
            continue;
        }
        const Date day = *columns[static_cast<std::size_t>(i)].day;
        const DayMarks marks = diary.marks(day);
        // A holiday reddens the day's number, while the weekday name below turns red on Sundays
        // only.
        const bool red = marks.holiday || isSunday(day);
        if (!marks.rokuyo.empty()) ops.push_back(textOp(f.X(left + 60), f.Y(490), 5, marks.rokuyo));
        ops.push_back(textOp(f.X(left + 430), f.Y(480), 10, numberText(dayOf(day)), dayColor(red)));
        if (!marks.name.empty())
            ops.push_back(
                textOp(f.X(left + 60), f.Y(720), 5, fitText(marks.name, 5, inner), kBrightRed));
        ops.push_back(textOp(f.X(left + 320), f.Y(880), 8,
                             week::kWeekdayNames[static_cast<std::size_t>(mondayIndex(day))],
                             dayColor(isSunday(day))));
    }

    // The entries of the days on the page, in file order, each in its day's column at its
    // place across the column.
    for (const storage::ScheduleRecord& r : entries) {
        // The stored x is brought inside the week view before its column is looked up. If there is
        // still no column, the entry goes to day 1, Monday.
        const double x =
            std::clamp<double>(r.x, week::kViewLeft, week::kViewLeft + week::kViewWidth - 1);
        const int d = week::columnOfX(x).value_or(1);
        int at = -1;
        for (int i = 0; i < n; ++i) {
            const auto& c = columns[static_cast<std::size_t>(i)];
            // `d` counts from Monday = 1 and mondayIndex from 0. The search is by weekday, because
            // a column's position differs from its day on the spread's second page, where Thursday
            // comes first.
            if (c.day && mondayIndex(*c.day) == d - 1) at = i;
        }
        // The entry's day is on the other page of the spread, which draws it.
        if (at < 0) continue;
        // Keeps the entry's distance from the left of its day. On the spread's second page, a
        // Friday entry 300 into its column has at = 1 and lands at 120 + 1000 + 300 = 1420.
        const double bx = f.X(120 + 1000.0 * at + (x - week::columnLeft(d)));
        // The two ends may be stored in either order; the smaller y is the earlier time.
        const double m1 = minutesOfY(std::min(r.y1, r.y2)), m2 = minutesOfY(std::max(r.y1, r.y2));
        double y1 = yOfMinutes(m1), y2 = yOfMinutes(m2);
        // An entry cut to nothing at the grid's end (outside a range not fitted to it)
        // still shows, as a short block at that end.
        const double least = f.Y(40);
        // 40 units are 8 minutes at the usual range, so very short entries grow to this height
        // too. At scale 1, 23:00 to 23:30 is cut to 5250 at both ends and drawn from 5210 to 5250,
        // while 6:00 to 7:00 is drawn from 1350 to 1390.
        if (y2 - y1 < least) {
            if (y1 + least <= bottom)
                y2 = y1 + least;
            else
                y1 = y2 - least;
        }
        const week::BlockColors colors = week::blockColors(r.color);
        ops.push_back(boxOp(bx, y1, bx + f.X(week::kBlockWidth), y2, colors.outline, colors.fill));
        // The label beside the block's middle, kept inside the grid.
        const double labelY = std::clamp((y1 + y2) / 2 - week::kLabelRise, top - 100,
                                         bottom - week::kEntryPoints * 20);
        ops.push_back(textOp(bx + f.X(week::kBlockWidth), labelY, week::kEntryPoints,
                             cp932::leftChars(r.text, week::kEntryLabelChars)));
    }
    return page;
}

std::vector<PlannerPage> weekPages(PageLayout layout, Date monday, const DiarySource& diary,
                                   const PageChoices& choices) {
    // Read once and passed to both pages of the spread.
    const std::vector<storage::ScheduleRecord> entries = diary.week(monday);
    std::vector<WeekColumn> all;
    for (int d = 0; d < 7; ++d) all.push_back({addDays(monday, d)});
    switch (layout) {
        case PageLayout::WeekLarge:
            // Widths times 1.4, heights times 2 and frame lines of 3 printer pixels, for a page of
            // 10136 by 10840 twips.
            return {weekPage(all, monday, entries, {1.4, 2, 3}, diary, choices)};
        case PageLayout::WeekSpread: {
            // Tall pages of four columns each, as a planner's facing pages.
            const WeekFrame tall{1, 1.45, 1};
            std::vector<WeekColumn> left(all.begin(), all.begin() + 3);
            // The fourth column, without a day, is the memo column.
            left.push_back({std::nullopt});
            const std::vector<WeekColumn> right(all.begin() + 3, all.end());
            return {weekPage(left, monday, entries, tall, diary, choices),
                    weekPage(right, monday, entries, tall, diary, choices)};
        }
        default:
            return {weekPage(all, monday, entries, {1, 1, 1}, diary, choices)};
    }
}

// ---- the month and the year ----------------------------------------------------------

constexpr double kSheetWidth = 7000, kSheetHeight = 9900;  // A-series proportions

// A month as a small calendar: its name, the weekday initials, the days in rows from
// Monday, Sundays and holidays red. `cell` across, `row` down, all at `points`.
void smallCalendar(DrawList& ops, int y, int m, double x0, double y0, double cell, double row,
                   double points, double titlePoints, const DiarySource& diary) {
    ops.push_back(textOp(x0, y0, titlePoints, numberText(m) + "月"));
    // The weekday initials stand below the title: its height, 20 twips a point, and a gap of 60.
    const double headY = y0 + titlePoints * 20 + 60;
    for (int k = 0; k < 7; ++k)
        ops.push_back(textOp(x0 + cell * k, headY, points,
                             kJapaneseWeekdays[static_cast<std::size_t>(k)], dayColor(k == 6)));
    const Date first = makeDate(y, m, 1);
    const int offset = mondayIndex(first);
    const int length = daysInMonth(y, m);
    for (int d = 1; d <= length; ++d) {
        // The cell counted from the first Monday of the table. A 31-day month that starts on a
        // Sunday has offset 6 and ends in slot 36, in the sixth row, so callers must leave room
        // for six rows below the initials.
        const int slot = offset + d - 1;
        const Date day = addDays(first, d - 1);
        const bool red = isSunday(day) || diary.marks(day).holiday;
        // Numbers right-aligned in their cell: one digit stands half an em in.
        const double x = x0 + cell * (slot % 7) + (d < 10 ? points * 10 : 0) - points * 5;
        ops.push_back(
            textOp(x, headY + row * (1 + slot / 7), points, numberText(d), dayColor(red)));
    }
}

// `first` must be the 1st of the month, since the days are counted on from it.
PlannerPage monthPage(Date first, const DiarySource& diary) {
    PlannerPage page{kSheetWidth, kSheetHeight, {}};
    DrawList& ops = page.ops;
    const int y = yearOf(first), m = monthOf(first);
    const std::string title = numberText(y) + "年" + numberText(m) + "月";
    ops.push_back(textOp(400, 250, 16, title));
    const std::string era = diary.eraYear(first);
    if (!era.empty()) ops.push_back(textOp(400 + textWidthTwips(title, 16) + 120, 350, 9, era));
    // The year is read from the shifted date as well, so that January's neighbour is December of
    // the year before.
    const Date before = addMonths(first, -1), after = addMonths(first, 1);
    smallCalendar(ops, yearOf(before), monthOf(before), 4300, 120, 170, 140, 6, 7, diary);
    smallCalendar(ops, yearOf(after), monthOf(after), 5650, 120, 170, 140, 6, 7, diary);

    constexpr double left = 300, right = 6700, gridTop = 1400, gridBottom = 9700;
    constexpr std::array<double, 4> lines{800, 1150, 1750, 3000};
    // There are 31 rows whatever the month, about 268 twips each; a shorter month leaves the last
    // ones blank.
    const double rowHeight = (gridBottom - gridTop) / 31;
    const std::array<std::pair<double, const char*>, 5> heads{
        {{420, "日"}, {880, "曜"}, {1250, "六曜"}, {1850, "祝日"}, {3100, "メモ"}}};
    for (const auto& [x, text] : heads) ops.push_back(textOp(x, gridTop - 180, 6, text));
    for (int r = 1; r < 31; ++r) {
        ops.push_back(lineOp(left, gridTop + rowHeight * r, right, gridTop + rowHeight * r));
        ops.back().color = kRuleGrey;
    }
    ops.push_back(boxOp(left, gridTop, right, gridBottom, kBlack, std::nullopt));
    for (double x : lines) ops.push_back(lineOp(x, gridTop, x, gridBottom));

    for (int d = 1; d <= daysInMonth(y, m); ++d) {
        const Date day = addDays(first, d - 1);
        const double top = gridTop + rowHeight * (d - 1);
        const DayMarks marks = diary.marks(day);
        const bool red = marks.holiday || isSunday(day);
        // By the half-em estimate a digit at 9 points is 90 wide, so one digit ends at 610 and two
        // end at 600, nearly in line.
        ops.push_back(textOp(d < 10 ? 520 : 420, top + 45, 9, numberText(d), dayColor(red)));
        ops.push_back(textOp(880, top + 55, 8,
                             kJapaneseWeekdays[static_cast<std::size_t>(mondayIndex(day))],
                             dayColor(isSunday(day))));
        if (!marks.rokuyo.empty()) ops.push_back(textOp(1230, top + 75, 6, marks.rokuyo));
        pushFitted(ops, 1800, top + 75, 6, 4, marks.name, 3000 - 1800 - 80, kBrightRed);
        pushFitted(ops, 3080, top + 65, 7, 5, oneLine(diary.memo(day)), right - 3080 - 80, kBlack);
    }
    return page;
}

PlannerPage yearPage(int y, const DiarySource& diary) {
    PlannerPage page{kSheetWidth, kSheetHeight, {}};
    DrawList& ops = page.ops;
    const std::string title = numberText(y) + "年";
    ops.push_back(textOp(400, 250, 16, title));
    // Asked for the last day, so a year in which the era changes shows the era it ends in.
    const std::string era = diary.eraYear(makeDate(y, 12, 31));
    if (!era.empty()) ops.push_back(textOp(400 + textWidthTwips(title, 16) + 120, 350, 9, era));
    for (int m = 1; m <= 12; ++m) {
        // Three months across and four down: December has column 11 % 3 = 2 and row 11 / 3 = 3,
        // and starts at (4800, 7650).
        const double x0 = 400 + 2200.0 * ((m - 1) % 3), y0 = 900 + 2250.0 * ((m - 1) / 3);
        smallCalendar(ops, y, m, x0, y0, 290, 250, 7, 11, diary);
    }
    return page;
}

}  // namespace

namespace {
struct LayoutName {
    PageLayout layout;
    const char* key;
    const char* label;
};
// The one list behind layoutNamed, layoutKey and layoutLabel. A new PageLayout needs a row here
// and its own case in the switches below, whose default treats it as a week.
constexpr std::array<LayoutName, 5> kLayoutNames{{
    {PageLayout::Week, "week", "週（1ページ）"},
    {PageLayout::WeekLarge, "week-large", "週（1ページ・大）"},
    {PageLayout::WeekSpread, "week-spread", "見開き1週間（2ページ）"},
    {PageLayout::Month, "month", "月（メモ付き）"},
    {PageLayout::Year, "year", "年間カレンダー"},
}};
const LayoutName& nameOf(PageLayout layout) {
    for (const LayoutName& n : kLayoutNames)
        if (n.layout == layout) return n;
    // Reached only for a value without a row, which then goes by the name of the week layout.
    return kLayoutNames[0];
}
}  // namespace

std::optional<PageLayout> layoutNamed(std::string_view name) {
    // The match is exact, capitals included: "Week" finds nothing.
    for (const LayoutName& n : kLayoutNames)
        if (name == n.key) return n.layout;
    return std::nullopt;
}

const char* layoutKey(PageLayout layout) {
    return nameOf(layout).key;
}

const char* layoutLabel(PageLayout layout) {
    return nameOf(layout).label;
}

double minutesOfY(double y) {
    // For example, y = 5250 gives 420 + 840 = 1260 minutes, 21:00, and y below -1050 gives a
    // negative time.
    return 420 + (y - 1050) / 5;
}

HourRange hourRange(const std::vector<storage::ScheduleRecord>& entries, bool fit) {
    HourRange range;
    if (!fit) return range;
    for (const storage::ScheduleRecord& r : entries) {
        for (double y : {double(r.y1), double(r.y2)}) {
            // Limited to one day before rounding, which keeps the hours within 0 to 24. An entry
            // from y = 1290 to 5300 runs from 468 to 1270 minutes and widens the range to 7 to 22;
            // an end exactly on 21:00 leaves it as it is.
            const double m = std::clamp(minutesOfY(y), 0.0, 24 * 60.0);
            range.first = std::min(range.first, static_cast<int>(std::floor(m / 60)));
            range.last = std::max(range.last, static_cast<int>(std::ceil(m / 60)));
        }
    }
    return range;
}

std::vector<Date> pagePeriods(PageLayout layout, Date from, Date to) {
    std::vector<Date> periods;
    if (std::chrono::sys_days{to} < std::chrono::sys_days{from}) return periods;
    switch (layout) {
        case PageLayout::Month:
            // Starting from the 1st, not from `from`, takes in a month that the range only
            // touches.
            for (Date d = makeDate(yearOf(from), monthOf(from), 1);
                 std::chrono::sys_days{d} <= std::chrono::sys_days{to}; d = addMonths(d, 1))
                periods.push_back(d);
            break;
        case PageLayout::Year:
            for (int y = yearOf(from); y <= yearOf(to); ++y) periods.push_back(makeDate(y, 1, 1));
            break;
        default:
            // The first Monday may lie before `from`: a range from a Wednesday to the next Tuesday
            // gives two weeks.
            for (Date d = mondayOf(from); std::chrono::sys_days{d} <= std::chrono::sys_days{to};
                 d = addDays(d, 7))
                periods.push_back(d);
    }
    return periods;
}

std::size_t plannerPageCount(PageLayout layout, Date from, Date to) {
    // Also keeps the differences below from going negative, which would turn into huge counts in
    // std::size_t.
    if (std::chrono::sys_days{to} < std::chrono::sys_days{from}) return 0;
    switch (layout) {
        case PageLayout::Month:
            // November to February of the next year: 12 + 2 - 11 + 1 = 4.
            return static_cast<std::size_t>((yearOf(to) - yearOf(from)) * 12 + monthOf(to) -
                                            monthOf(from) + 1);
        case PageLayout::Year:
            return static_cast<std::size_t>(yearOf(to) - yearOf(from) + 1);
        default: {
            // Both ends are moved to their Mondays first, so the difference is a whole number of
            // weeks.
            const auto weeks = static_cast<std::size_t>(days(mondayOf(from), mondayOf(to)) / 7 + 1);
            return layout == PageLayout::WeekSpread ? 2 * weeks : weeks;
        }
    }
}

std::vector<PlannerPage> periodPages(PageLayout layout, Date period, const DiarySource& diary,
                                     const PageChoices& choices) {
    std::vector<PlannerPage> pages;
    switch (layout) {
        case PageLayout::Month:
            pages.push_back(monthPage(period, diary));
            break;
        case PageLayout::Year:
            pages.push_back(yearPage(yearOf(period), diary));
            break;
        default:
            pages = weekPages(layout, period, diary, choices);
    }
    // Each list is moved through inGrey and back, so that it need not be copied.
    if (!choices.colour)
        for (PlannerPage& p : pages) p.ops = inGrey(std::move(p.ops));
    return pages;
}

std::vector<PlannerPage> plannerPages(PageLayout layout, Date from, Date to,
                                      const DiarySource& diary, const PageChoices& choices) {
    std::vector<PlannerPage> pages;
    for (Date period : pagePeriods(layout, from, to)) {
        std::vector<PlannerPage> more = periodPages(layout, period, diary, choices);
        pages.insert(pages.end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
    }
    return pages;
}

Rgb greyOf(Rgb c) {
    // The weights add up to 1, so the result stays within a byte and a grey keeps its value. Pure
    // red (255, 0, 0) becomes 76.
    const auto v = static_cast<std::uint8_t>(std::lround(0.299 * c.r + 0.587 * c.g + 0.114 * c.b));
    return {v, v, v};
}

week::DrawList inGrey(week::DrawList ops) {
    for (week::DrawOp& op : ops) {
        // An operation without a colour or a fill stays without one.
        if (op.color) op.color = greyOf(*op.color);
        if (op.fill) op.fill = greyOf(*op.fill);
    }
    return ops;
}

double textWidthTwips(std::string_view utf8, double points) {
    double ems = 0;
    for (unsigned char c : utf8) {
        // Only the first byte of a character counts, so "12月" at 12 points is 0.5 + 0.5 + 1 = 2
        // ems, or 480 twips. Anything outside ASCII counts as a full em, even narrow letters, so
        // such texts are reckoned too wide rather than too narrow.
        if (c < 0x80)
            ems += 0.5;
        else if ((c & 0xC0) != 0x80)
            ems += 1;  // the lead byte of a wider character
    }
    return ems * points * 20;
}

std::string fitText(std::string_view utf8, double points, double width) {
    std::size_t end = 0;
    double used = 0;
    while (end < utf8.size()) {
        // Takes one byte and the continuation bytes after it, so a character is never split and
        // the loop moves on even in malformed text.
        std::size_t next = end + 1;
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80)
            ++next;
        const double w = textWidthTwips(utf8.substr(end, next - end), points);
        // At 5 points in 880 twips, eight full-width characters take 800 and a ninth would need
        // 100. If the first character is too wide the result is empty, which callers that loop
        // must check for.
        if (used + w > width) break;
        used += w;
        end = next;
    }
    return std::string(utf8.substr(0, end));
}

}  // namespace diary::printing
