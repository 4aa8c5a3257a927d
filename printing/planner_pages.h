#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"
#include "printing/diary_source.h"
#include "week/week_area.h"

// The pages of the print settings, the preview and the PDF export, as lists of week-area
// drawing operations: the week in the two layouts of the window's print commands, the
// week over two facing pages, the month and the year, with the entries in their colours,
// holiday names, 六曜 and the era year. Each page is laid out in twips of its own content
// box, (0, 0) at the top-left corner, and is scaled to the paper's printable area without
// distortion when it is drawn.
namespace diary::printing {

enum class PageLayout {
    Week,        // the week on one page, the toolbar's layout
    WeekLarge,   // the same 1.4 times as wide and twice as tall, the menu bar's layout
    WeekSpread,  // 見開き1週間: Monday to Wednesday and a memo column, then Thursday to Sunday
    Month,       // the month's days with their memos, and the small calendars beside
    Year,        // the twelve months with their holidays in red
};

// "week", "week-large", "week-spread", "month", "year": the command line's names.
std::optional<PageLayout> layoutNamed(std::string_view name);
const char* layoutKey(PageLayout layout);
const char* layoutLabel(PageLayout layout);  // what the print settings show, UTF-8

struct PageChoices {
    bool colour = true;  // false: every colour becomes its grey
    // The time range of the week pages: 8:00-21:00, extended by whole hours to hold every
    // entry of the week (at most 0:00-24:00) when true; when false an entry outside it is
    // cut at the frame.
    bool fitTimeRange = true;
};

struct PlannerPage {
    double width = 0, height = 0;  // the content box, twips
    week::DrawList ops;            // all inside the content box
};

// The minutes after midnight that a stored y stands for: 7:00 at y = 1050, 5 units to the
// minute; not limited to a day.
double minutesOfY(double y);

// The hours a week page shows: `first` at the grid's top to `last` at its bottom.
struct HourRange {
    int first = 8, last = 21;
    bool operator==(const HourRange&) const = default;
};
// 8 .. 21, widened to whole hours that hold each entry's both ends when `fit`; within
// 0 .. 24 (an entry beyond a day's ends is drawn at the frame).
HourRange hourRange(const std::vector<storage::ScheduleRecord>& entries, bool fit);

// The first day of each page's period from `from` to `to` (both included): the Mondays
// of the weeks, the 1sts of the months or the 1sts of January of the years they hold.
std::vector<Date> pagePeriods(PageLayout layout, Date from, Date to);
// The pages of the period that starts on `period` (week pages: a Monday): one, or two for
// the facing pages of the spread.
std::vector<PlannerPage> periodPages(PageLayout layout, Date period, const DiarySource& diary,
                                     const PageChoices& choices);
// Every page from `from` to `to`.
std::vector<PlannerPage> plannerPages(PageLayout layout, Date from, Date to,
                                      const DiarySource& diary, const PageChoices& choices);
// How many pages that is, without making them.
std::size_t plannerPageCount(PageLayout layout, Date from, Date to);

// A colour's grey of the same lightness (ITU-R BT.601 weights).
Rgb greyOf(Rgb c);
// The list with every colour of its lines, boxes and texts made grey.
week::DrawList inGrey(week::DrawList ops);

// The width a text takes at `points`, in twips, as the pages reckon it to keep texts in
// their cells: a full-width character is one em (20 twips a point), an ASCII one half.
double textWidthTwips(std::string_view utf8, double points);
// The longest start of `utf8` (whole characters) that is at most `width` twips wide.
std::string fitText(std::string_view utf8, double points, double width);

}  // namespace diary::printing
