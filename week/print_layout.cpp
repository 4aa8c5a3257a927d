#include "week/print_layout.h"

#include "platform/cp932.h"

namespace diary::week {
namespace {

// Where a layout puts its fixed elements, in twips. The column pitch is the distance
// between two day columns; first* are the places of column 1 (Monday).
struct FixedPlaces {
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
constexpr double kEntryPoints = 7;
constexpr std::size_t kEntryTextChars = 5;
constexpr double kBlockWidth = 50;

const FixedPlaces& placesOf(PrintLayout layout) {
    return layout == PrintLayout::Enlarged ? kEnlarged : kCompact;
}

PrintOp line(double x1, double y1, double x2, double y2, int width) {
    PrintOp op;
    op.kind = PrintOp::Kind::Line;
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    op.lineWidth = width;
    return op;
}

PrintOp box(double x1, double y1, double x2, double y2, int width) {
    PrintOp op = line(x1, y1, x2, y2, width);
    op.kind = PrintOp::Kind::Box;
    return op;
}

PrintOp text(double x, double y, double points, std::string content) {
    PrintOp op;
    op.kind = PrintOp::Kind::Text;
    op.x1 = x, op.y1 = y;
    op.points = points;
    op.text = std::move(content);
    return op;
}

PrintOp number(double x, double y, double points, int value) {
    PrintOp op;
    op.kind = PrintOp::Kind::Number;
    op.x1 = x, op.y1 = y;
    op.points = points;
    op.number = value;
    return op;
}

}  // namespace

int printedHour(int row) {
    const int hour = 8 + row;
    return hour <= 12 ? hour : hour - 12;
}

std::vector<PrintOp> printFrameOps(PrintLayout layout, const PrintCaptions& captions) {
    const FixedPlaces& p = placesOf(layout);
    std::vector<PrintOp> ops;
    ops.push_back(box(kFrameLeft, kFrameTop, p.frameRight, p.frameBottom, p.frameLineWidth));
    ops.push_back(line(kFrameLeft, p.ruleY, p.frameRight, p.ruleY, p.frameLineWidth));
    for (int i = 1; i <= 6; ++i) {
        const double x = p.firstSeparatorX + p.columnPitch * (i - 1);
        ops.push_back(line(x, kFrameTop, x, p.frameBottom, p.frameLineWidth));
    }
    for (int i = 1; i <= 7; ++i) {
        ops.push_back(text(p.weekdayX + p.columnPitch * (i - 1), p.weekdayY, kWeekdayPoints,
                           kPrintedWeekdays[static_cast<std::size_t>(i - 1)]));
    }
    for (int r = 0; r <= 12; ++r) {
        for (int n = 1; n <= 7; ++n) {
            ops.push_back(number(p.hourX + p.columnPitch * (n - 1), p.hourY + p.hourPitch * r,
                                 kHourPoints, printedHour(r)));
        }
    }
    for (int n = 1; n <= 7; ++n) {
        ops.push_back(text(p.dayX + p.columnPitch * (n - 1), p.dayY, kDayPoints,
                           captions.dayNumbers[static_cast<std::size_t>(n - 1)]));
    }
    ops.push_back(text(p.monthX, p.monthY, kMonthYearPoints, captions.month));
    ops.push_back(text(p.yearX, p.yearY, kMonthYearPoints, captions.year));
    return ops;
}

std::vector<PrintOp> printEntryOps(PrintLayout layout,
                                   const std::vector<storage::ScheduleRecord>& records) {
    std::vector<PrintOp> ops;
    ops.reserve(records.size() * 2);
    for (const storage::ScheduleRecord& r : records) {
        const double x = r.x, y1 = r.y1, y2 = r.y2;
        std::string label = cp932::leftChars(r.text, kEntryTextChars);
        if (layout == PrintLayout::Enlarged) {
            ops.push_back(box(1.4 * x, 2 * y1, 1.4 * (x + kBlockWidth), 2 * y2, 1));
            ops.push_back(text(1.4 * (x + kBlockWidth), y1 + y2 - 70, kEntryPoints, label));
        } else {
            ops.push_back(box(x, y1, x + kBlockWidth, y2, 1));
            ops.push_back(text(x + kBlockWidth, (y1 + y2) / 2 - 70, kEntryPoints, label));
        }
    }
    return ops;
}

std::vector<PrintOp> printPageOps(PrintLayout layout, const PrintCaptions& captions,
                                  const std::vector<storage::ScheduleRecord>& records) {
    std::vector<PrintOp> ops = printFrameOps(layout, captions);
    std::vector<PrintOp> entries = printEntryOps(layout, records);
    ops.insert(ops.end(), entries.begin(), entries.end());
    return ops;
}

}  // namespace diary::week
