/*
 * Lays out a week for the two print layouts as drawing operations in twips. Each layout has a
 * table of fixed places from which printFrameOps draws the frame, the rules, the hour numbers and
 * the captions, while weekEntryOps draws the records under a style from printedEntryStyle. The
 * tables and the style's scales describe the same enlargement separately, so they must be changed
 * together or the entries no longer meet their columns and hours. printPageOps puts the frame
 * first and the entries after it.
 */
#include "printing/print_layout.h"

namespace diary::printing {
namespace {

using week::boxOp;
using week::DrawList;
using week::EntryStyle;
using week::kWeekdayNames;
using week::lineOp;
using week::numberOp;
using week::printedHour;
using week::textOp;
using week::weekEntryOps;

// Where a layout puts its fixed elements, in twips. The column pitch is the distance
// between two day columns; first* are the places of column 1 (Monday).
struct FixedPlaces {
    // The left and top edges are not here, because both layouts share kFrameLeft and kFrameTop.
    double frameRight, frameBottom;
    double ruleY;
    double firstSeparatorX;
    double columnPitch;
    double weekdayX, weekdayY;
    double hourX, hourY, hourPitch;
    double dayX, dayY;
    double monthX, monthY;
    double yearX, yearY;
    int frameLineWidth;  // printer pixels
};

// An hour is 300 twips, the 5 units a minute that minutesOfY reckons with, so the numbers keep
// step with the stored y of the entries.
constexpr FixedPlaces kCompact{.frameRight = 7100,
                               .frameBottom = 5300,
                               .ruleY = 1100,
                               .firstSeparatorX = 1130,
                               .columnPitch = 1000,
                               .weekdayX = 440,
                               .weekdayY = 900,
                               .hourX = 140,
                               .hourY = 1300,
                               .hourPitch = 300,
                               .dayX = 480,
                               .dayY = 700,
                               .monthX = 3600,
                               .monthY = 350,
                               .yearX = 200,
                               .yearY = 350,
                               .frameLineWidth = 1};
// Each x is the compact one times 1.4 and each y the compact one times 2, for example 7100 to 9940
// and 5300 to 10600. The point sizes and the frame's left and top edges are not enlarged.
constexpr FixedPlaces kEnlarged{.frameRight = 9940,
                                .frameBottom = 10600,
                                .ruleY = 2200,
                                .firstSeparatorX = 1582,
                                .columnPitch = 1400,
                                .weekdayX = 616,
                                .weekdayY = 1800,
                                .hourX = 196,
                                .hourY = 2600,
                                .hourPitch = 600,
                                .dayX = 672,
                                .dayY = 1400,
                                .monthX = 5040,
                                .monthY = 700,
                                .yearX = 280,
                                .yearY = 700,
                                .frameLineWidth = 3};

constexpr double kFrameLeft = 120;
constexpr double kFrameTop = 600;
constexpr double kWeekdayPoints = 8;
constexpr double kHourPoints = 5;
constexpr double kDayPoints = 10;
constexpr double kMonthYearPoints = 12;

// Any layout other than Enlarged gets the compact places. The reference stays valid, as both
// tables are constants with static lifetime.
const FixedPlaces& placesOf(PrintLayout layout) {
    return layout == PrintLayout::Enlarged ? kEnlarged : kCompact;
}

}  // namespace

DrawList printFrameOps(PrintLayout layout, const PrintCaptions& captions) {
    const FixedPlaces& p = placesOf(layout);
    DrawList ops;
    ops.push_back(boxOp(kFrameLeft, kFrameTop, p.frameRight, p.frameBottom, kBlack, std::nullopt,
                        p.frameLineWidth));
    ops.push_back(lineOp(kFrameLeft, p.ruleY, p.frameRight, p.ruleY, p.frameLineWidth));
    // Six lines part seven columns; in the compact layout they run from x = 1130 to 6130.
    for (int i = 1; i <= 6; ++i) {
        const double x = p.firstSeparatorX + p.columnPitch * (i - 1);
        ops.push_back(lineOp(x, kFrameTop, x, p.frameBottom, p.frameLineWidth));
    }
    for (int i = 1; i <= 7; ++i) {
        ops.push_back(textOp(p.weekdayX + p.columnPitch * (i - 1), p.weekdayY, kWeekdayPoints,
                             kWeekdayNames[static_cast<std::size_t>(i - 1)]));
    }
    // Thirteen hours, repeated in every day column. `r` is a row, not an hour: printedHour turns
    // it into the number shown. The last compact row is at 1300 + 12 * 300 = 4900, above the
    // frame's bottom at 5300.
    for (int r = 0; r <= 12; ++r) {
        for (int n = 1; n <= 7; ++n) {
            ops.push_back(numberOp(p.hourX + p.columnPitch * (n - 1), p.hourY + p.hourPitch * r,
                                   kHourPoints, printedHour(r)));
        }
    }
    for (int n = 1; n <= 7; ++n) {
        // Element 0 is Monday's number, and all seven must be there.
        ops.push_back(textOp(p.dayX + p.columnPitch * (n - 1), p.dayY, kDayPoints,
                             captions.dayNumbers[static_cast<std::size_t>(n - 1)]));
    }
    ops.push_back(textOp(p.monthX, p.monthY, kMonthYearPoints, captions.month));
    ops.push_back(textOp(p.yearX, p.yearY, kMonthYearPoints, captions.year));
    return ops;
}

EntryStyle printedEntryStyle(PrintLayout layout) {
    EntryStyle style{.inColour = false, .fitToArea = false};
    // The same factors as between the two tables: the column pitch goes from 1000 to 1400 and the
    // hour pitch from 300 to 600. The compact layout keeps the scales EntryStyle starts with.
    if (layout == PrintLayout::Enlarged) style.scaleX = 1.4, style.scaleY = 2;
    return style;
}

DrawList printEntryOps(PrintLayout layout, const std::vector<storage::ScheduleRecord>& records) {
    return weekEntryOps(records, printedEntryStyle(layout));
}

DrawList printPageOps(PrintLayout layout, const PrintCaptions& captions,
                      const std::vector<storage::ScheduleRecord>& records) {
    DrawList ops = printFrameOps(layout, captions);
    DrawList entries = printEntryOps(layout, records);
    ops.insert(ops.end(), entries.begin(), entries.end());
    return ops;
}

}  // namespace diary::printing
