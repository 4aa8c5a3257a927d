#include "week/week_area.h"

#include <utility>

#include "text/cp932.h"
#include "week/span_pick.h"
#include "week/week_geometry.h"

namespace diary::week {

DrawOp lineOp(double x1, double y1, double x2, double y2, int width) {
    DrawOp op;
    op.kind = DrawOp::Kind::Line;
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    op.lineWidth = width;
    return op;
}

DrawOp boxOp(double x1, double y1, double x2, double y2, Rgb outline, std::optional<Rgb> fill,
             int width) {
    DrawOp op = lineOp(x1, y1, x2, y2, width);
    op.kind = DrawOp::Kind::Box;
    op.color = outline;
    op.fill = fill;
    return op;
}

DrawOp filledBoxOp(double x1, double y1, double x2, double y2, Rgb color, int width) {
    DrawOp op = lineOp(x1, y1, x2, y2, width);
    op.kind = DrawOp::Kind::FilledBox;
    op.color = color;
    return op;
}

DrawOp textOp(double x, double y, double points, std::string text, std::optional<Rgb> color) {
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.x1 = x, op.y1 = y;
    op.points = points;
    op.text = std::move(text);
    op.color = color;
    return op;
}

DrawOp numberOp(double x, double y, double points, int value) {
    DrawOp op;
    op.kind = DrawOp::Kind::Number;
    op.x1 = x, op.y1 = y;
    op.points = points;
    op.number = value;
    return op;
}

DrawList entryOps(const storage::ScheduleRecord& record, const EntryStyle& style) {
    const double x = record.x, y1 = record.y1, y2 = record.y2;
    const EntryPlace place = style.fitToArea ? entryPlace(record)
                                             : EntryPlace{EntryShape::Block, blockRect(x, y1, y2),
                                                          labelPlace(x, y1, y2)};
    const ViewRect& b = place.box;
    const double sx = style.scaleX, sy = style.scaleY;
    DrawList ops;
    if (style.inColour) {
        const BlockColors colors = blockColors(record.color);
        ops.push_back(
            boxOp(sx * b.x1, sy * b.y1, sx * b.x2, sy * b.y2, colors.outline, colors.fill));
    } else {
        ops.push_back(boxOp(sx * b.x1, sy * b.y1, sx * b.x2, sy * b.y2, kBlack, std::nullopt));
    }
    // The label stands beside the scaled block's middle; its rise is not scaled.
    ops.push_back(textOp(sx * place.label.x, sy * (place.label.y + kLabelRise) - kLabelRise,
                         kEntryPoints, cp932::leftChars(record.text, kEntryLabelChars)));
    return ops;
}

DrawList repeatMarkOps(const storage::ScheduleRecord& record) {
    const EntryPlace place = entryPlace(record);
    const ViewRect& b = place.box;
    if (place.shape != EntryShape::Block || b.y2 - b.y1 < 90) return {};
    return {filledBoxOp(b.x1 + 1, b.y1 + 15, b.x2 - 1, b.y1 + 45, kWhite)};
}

DrawList weekEntryOps(const std::vector<storage::ScheduleRecord>& records, const EntryStyle& style,
                      const std::vector<bool>& repeats) {
    DrawList ops;
    ops.reserve(records.size() * 2);
    for (std::size_t i = 0; i < records.size(); ++i) {
        DrawList one = entryOps(records[i], style);
        if (i < repeats.size() && repeats[i]) {
            const DrawList mark = repeatMarkOps(records[i]);
            one.insert(one.begin() + 1, mark.begin(), mark.end());
        }
        ops.insert(ops.end(), std::make_move_iterator(one.begin()),
                   std::make_move_iterator(one.end()));
    }
    return ops;
}

DrawList wipeOps(double x, double y1, double y2, double width) {
    const ViewRect r = wipeRect(x, y1, y2, width);
    return {filledBoxOp(r.x1, r.y1, r.x2, r.y2, kWhite)};
}

DrawList startMarkOps(double columnX, double y) {
    const double c = columnX;
    return {lineOp(c, y + 50, c + 25, y), lineOp(c + 25, y, c + 50, y + 50),
            lineOp(c, y + 50, c + 50, y + 50)};
}

DrawList endBoxOps(double columnX, double startY, double endY) {
    return {boxOp(columnX, startY, columnX + kBlockWidth, endY, kBlack, kLightGrey)};
}

DrawList headerFrameOps(const WeekdayNamePlaces& names) {
    DrawList ops;
    ops.push_back(filledBoxOp(95, 580, 7130, 5320, kWhite, 3));
    ops.push_back(boxOp(95, 580, 7130, 5320, kBlack, kWhite, 3));
    ops.push_back(lineOp(95, 1095, 7130, 1095));
    for (int x = 1120; x <= 6120; x += 1000) ops.push_back(lineOp(x, 580, x, 1120));
    for (int i = 0; i < 7; ++i) {
        const std::optional<Rgb> color = i == 6 ? std::optional<Rgb>(kBrightRed) : std::nullopt;
        const auto at = static_cast<std::size_t>(i);
        ops.push_back(textOp(names.left[at], names.top, 0, kWeekdayNames[at], color));
    }
    return ops;
}

int printedHour(int row) {
    const int hour = 8 + row;
    return hour <= 12 ? hour : hour - 12;
}

DrawList hourNumberOps(double numberX) {
    DrawList ops;
    for (int r = 0; r <= 12; ++r)
        ops.push_back(numberOp(numberX, 800 + 300 * r, 6, printedHour(r)));
    return ops;
}

}  // namespace diary::week
