#pragma once

#include <array>
#include <string>
#include <vector>

#include "storage/week_file.h"
#include "week/week_area.h"

namespace diary {

// The two printed layouts of a week: compact (view units printed as twips, from the
// toolbar) and enlarged (1.4 times as wide and twice as tall, from the menu bar).
enum class PrintLayout { Compact, Enlarged };

}  // namespace diary

// The printed week as a list of week-area drawing operations, so the page can be checked
// without a printer. Coordinates are twips from the top-left corner of the printable area, x to the
// right and y downwards; a text is placed by the top-left corner of its first character.
// Everything is black, and boxes are outlines only.
namespace diary::printing {

// The captions of the weekly window that the page shows, as they stand (UTF-8).
struct PrintCaptions {
    std::array<std::string, 7> dayNumbers;  // Label(1)..Label(7), Monday first
    std::string month;                      // Label9: month of the week's Thursday, "5"
    std::string year;                       // Label8: its four-digit year
};

// The page before its entries, in printing order: frame, header rule and the six day
// separators (3 printer pixels wide in the enlarged layout, 1 in the compact one), the
// weekday names at 8 point, the hour numbers at 5 point row by row (r = 0..12, each row
// column by column), the day numbers at 10 point, then the month and the year at 12 point.
week::DrawList printFrameOps(PrintLayout layout, const PrintCaptions& captions);

// Each record in file order: its box, then the first five characters of its text (trailing
// blanks included) at 7 point beside the box. The enlarged layout multiplies x by 1.4 and
// y by 2, so its text stands 70 twips above the middle of the doubled box.
week::DrawList printEntryOps(PrintLayout layout, const std::vector<storage::ScheduleRecord>& records);

// How a layout prints entries: black outlines at the stored places, scaled 1.4 across and 2
// down in the enlarged layout.
week::EntryStyle printedEntryStyle(PrintLayout layout);

// The whole page: printFrameOps followed by printEntryOps.
week::DrawList printPageOps(PrintLayout layout, const PrintCaptions& captions,
                      const std::vector<storage::ScheduleRecord>& records);

}  // namespace diary::printing
