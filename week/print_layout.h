#pragma once

#include <array>
#include <string>
#include <vector>

#include "storage/week_file.h"

namespace diary {

// The two printed layouts of a week: compact (view units printed as twips, from the
// toolbar) and enlarged (1.4 times as wide and twice as tall, from the menu bar).
enum class PrintLayout { Compact, Enlarged };

}  // namespace diary

// The printed week as a list of drawing operations, so the page can be checked without a
// printer. Coordinates are twips from the top-left corner of the printable area, x to the
// right and y downwards; a text is placed by the top-left corner of its first character.
// Everything is black, and boxes are outlines only.
namespace diary::week {

// The captions of the weekly window that the page shows, as they stand (UTF-8).
struct PrintCaptions {
    std::array<std::string, 7> dayNumbers;  // Label(1)..Label(7), Monday first
    std::string month;                      // Label9: month of the week's Thursday, "5"
    std::string year;                       // Label8: its four-digit year
};

struct PrintOp {
    enum class Kind { Line, Box, Text, Number };
    Kind kind = Kind::Line;
    double x1 = 0, y1 = 0;  // line and box: one corner; text and number: top-left corner
    double x2 = 0, y2 = 0;  // line and box: the other corner
    int lineWidth = 1;      // printer pixels, for lines and boxes
    double points = 0;      // font size of texts and numbers
    std::string text;       // Kind::Text, UTF-8
    int number = 0;         // Kind::Number: printed with one blank before its digits
    bool operator==(const PrintOp&) const = default;
};

// The weekday names, Monday first.
inline constexpr std::array<const char*, 7> kPrintedWeekdays = {"MON", "TUE", "WED", "THU",
                                                                "FRI", "SAT", "SUN"};

// The page before its entries, in printing order: frame, header rule and the six day
// separators (3 printer pixels wide in the enlarged layout, 1 in the compact one), the
// weekday names at 8 point, the hour numbers at 5 point row by row (r = 0..12, each row
// column by column), the day numbers at 10 point, then the month and the year at 12 point.
std::vector<PrintOp> printFrameOps(PrintLayout layout, const PrintCaptions& captions);

// Each record in file order: its box, then the first five characters of its text (trailing
// blanks included) at 7 point beside the box. The enlarged layout multiplies x by 1.4 and
// y by 2, so its text stands 70 twips above the middle of the doubled box.
std::vector<PrintOp> printEntryOps(PrintLayout layout,
                                   const std::vector<storage::ScheduleRecord>& records);

// The whole page: printFrameOps followed by printEntryOps.
std::vector<PrintOp> printPageOps(PrintLayout layout, const PrintCaptions& captions,
                                  const std::vector<storage::ScheduleRecord>& records);

// The number printed in hour row r (0..12): 8..12, then 1..8.
int printedHour(int row);

}  // namespace diary::week
