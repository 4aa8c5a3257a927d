#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/palette.h"
#include "storage/week_file.h"

// What the week area shows, as a list of drawing operations made from the week geometry:
// the entries, the white wipes that take them away, the marks of a span being picked, and
// the fixed grid (the window's header frame and weekday names, the hour numbers of the
// strips). The printed page is a list of the same kind (print_layout.h), and one painter
// (qt_area_painter.h) draws a list on the screen's canvases and on the printer's page.
namespace diary::week {

struct DrawOp {
    enum class Kind { Line, Box, FilledBox, Text, Number };
    Kind kind = Kind::Line;
    double x1 = 0, y1 = 0;  // line and boxes: one corner; text and number: top-left corner
    double x2 = 0, y2 = 0;  // line and boxes: the other corner
    // The line, the outline, the filled box or the text. A text without a colour takes the
    // surface's own text colour (the one it had when the list began).
    std::optional<Rgb> color = kBlack;
    std::optional<Rgb> fill;  // Box: its inside; none: the outline only, nothing filled
    int lineWidth = 1;        // lines and boxes, in device pixels
    double points = 0;        // texts and numbers: font size; 0 keeps the surface's font
    std::string text;         // Kind::Text, UTF-8
    int number = 0;           // Kind::Number: printed with one blank before its digits
    bool operator==(const DrawOp&) const = default;
};
using DrawList = std::vector<DrawOp>;

DrawOp lineOp(double x1, double y1, double x2, double y2, int width = 1);
DrawOp boxOp(double x1, double y1, double x2, double y2, Rgb outline, std::optional<Rgb> fill,
             int width = 1);
DrawOp filledBoxOp(double x1, double y1, double x2, double y2, Rgb color, int width = 1);
DrawOp textOp(double x, double y, double points, std::string text,
              std::optional<Rgb> color = kBlack);
DrawOp numberOp(double x, double y, double points, int value);

// Entry labels: the first five characters of the entry's text (blanks that fill out a
// shorter text among them) at 7 points in black, 70 units above the middle of the block.
inline constexpr double kEntryPoints = 7;
inline constexpr std::size_t kEntryLabelChars = 5;
inline constexpr double kLabelRise = 70;

// How entries are drawn. On the screen: in the colours of their code, and an entry the
// area cannot show (outside 7:10 .. 21:10) as a marker at the area's edge or cut there.
// On the printed page: a black outline with nothing filled at the stored place, its x
// and y multiplied by the layout's scale while the label keeps its rise of 70 twips.
struct EntryStyle {
    bool inColour = true;
    bool fitToArea = true;
    double scaleX = 1, scaleY = 1;  // surface units per view unit
};
inline constexpr EntryStyle kAreaEntries{};

// One entry: its block, then its label.
DrawList entryOps(const storage::ScheduleRecord& record, const EntryStyle& style = kAreaEntries);
// The records of a week in file order: where blocks overlap, a later one covers an earlier.
// An entry whose `repeats` is set (by file order; none: no entry) is an occurrence of a
// repeating series and carries the repeat mark in its block.
DrawList weekEntryOps(const std::vector<storage::ScheduleRecord>& records,
                      const EntryStyle& style = kAreaEntries,
                      const std::vector<bool>& repeats = {});

// The repeat mark of an entry drawn as a block on the screen: a white notch across the
// block, 15 units below its top and 30 high, where the block is 90 high or more.
DrawList repeatMarkOps(const storage::ScheduleRecord& record);

// The white box that wipes a place, `width` units wide from x, over y1 .. y2; for an entry
// shown as a marker or cut at the edge, over what was drawn of it (week::wipeRect).
DrawList wipeOps(double x, double y1, double y2, double width);

// The start mark of a span: a black triangle 50 wide and 50 high over column x, pointing
// up with its tip at y.
DrawList startMarkOps(double columnX, double y);
// The end box of a span: black outline from the start to the end height, 50 wide, filled
// with the area's fill colour (light grey).
DrawList endBoxOps(double columnX, double startY, double endY);

// The weekday names of the window's header and the printed page, Monday first.
inline constexpr std::array<const char*, 7> kWeekdayNames = {"MON", "TUE", "WED", "THU",
                                                             "FRI", "SAT", "SUN"};

// Where the weekday names of the window's header stand, in twips of its surface: the left
// edge of each name (Monday first) and their common top. The designed places are 1000
// twips apart from x = 440, with their tops at y = 940.
struct WeekdayNamePlaces {
    std::array<double, 7> left{440, 1440, 2440, 3440, 4440, 5440, 6440};
    double top = 940;
};

// The window's header frame in twips of its surface: a white box with a 3-pixel black
// outline from (95, 580) to (7130, 5320), the day header's lower edge at y = 1095 and
// the six borders between its cells, then the weekday names at `names`: MON .. SAT in the
// surface's own text colour, SUN bright red. The names keep the surface's font.
DrawList headerFrameOps(const WeekdayNamePlaces& names = {});

// The number printed for hour row r (0 = 8:00 .. 12 = 20:00): 8 .. 12, then 1 .. 8.
int printedHour(int row);
// The hour numbers of one strip, in the strip's own units: for 8:00 .. 20:00 the number
// with its top-left corner at (numberX, 800 + 300 * r), 50 units above the hour's place
// in the entry area, 6 points, black.
DrawList hourNumberOps(double numberX);

}  // namespace diary::week
