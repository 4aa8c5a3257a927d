#include "week/span_pick.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "text/cp932.h"

namespace diary::week {
namespace {

constexpr double kViewBottom = kViewTop + kViewHeight;  // 5300: 21:10
constexpr double kViewRight = kViewLeft + kViewWidth;   // 7120

double clampLabelY(double y) {
    return std::clamp(y, kViewTop, kViewBottom - kLabelHeight);
}

}  // namespace

bool inPickArea(double x, double y) {
    return y >= kViewTop && y <= kViewBottom && x >= kViewLeft && x <= kViewRight;
}

double snapPickY(double y) {
    return static_cast<double>(roundHalfAwayFromZero(2 * y * 0.01)) * 50;
}

double pickColumnX(double x) {
    const int d = columnOfX(x).value_or(x >= kViewRight ? 7 : 1);
    return columnX(d);
}

double hitColumnX(double x) {
    return kColumnWidth * std::floor((x - kViewLeft) * 0.001) + columnX(1);
}

EntryPlace entryPlace(const storage::ScheduleRecord& record) {
    const double x = record.x;
    const double top = std::min(record.y1, record.y2);
    const double bottom = std::max(record.y1, record.y2);
    EntryPlace place;
    if (bottom <= kViewTop) {
        place.shape = EntryShape::TopMarker;
        place.box = blockRect(x, kViewTop, kViewTop + kMarkerHeight);
    } else if (top >= kViewBottom) {
        place.shape = EntryShape::BottomMarker;
        place.box = blockRect(x, kViewBottom - kMarkerHeight, kViewBottom);
    } else if (top < kViewTop || bottom > kViewBottom) {
        place.shape = EntryShape::ClippedBlock;
        place.box = blockRect(x, std::max(top, kViewTop), std::min(bottom, kViewBottom));
    } else {
        // Wholly inside: drawn exactly as stored, the label 70 units above the middle.
        place.shape = EntryShape::Block;
        place.box = blockRect(x, record.y1, record.y2);
        place.label = labelPlace(x, record.y1, record.y2);
        return place;
    }
    place.label = labelPlace(x, place.box.y1, place.box.y2);
    place.label.y = clampLabelY(place.label.y);
    return place;
}

double labelReach(std::string_view text) {
    // A byte of code page 932 is half an em: one for a half-width character, two for a
    // full-width one.
    return 15 + 70 * static_cast<double>(cp932::encode(cp932::leftChars(text, 5)).size());
}

ViewRect wipeRect(double x, double y1, double y2, double width) {
    storage::ScheduleRecord r;
    r.x = static_cast<std::int16_t>(x);
    r.y1 = static_cast<std::int16_t>(y1);
    r.y2 = static_cast<std::int16_t>(y2);
    const EntryPlace place = entryPlace(r);
    if (place.shape == EntryShape::Block && width < kEntryWipeWidth) return {x, y1, x + width, y2};
    return {x, std::min(place.box.y1, place.label.y), x + width,
            std::max(place.box.y2, place.label.y + kLabelHeight)};
}

std::size_t hitRecord(const std::vector<storage::ScheduleRecord>& records, double x, double y) {
    if (!inPickArea(x, y)) return 0;
    const double column = hitColumnX(x);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const storage::ScheduleRecord& r = records[i];
        if (r.x != column) continue;
        const double top = std::min(r.y1, r.y2);
        const double bottom = std::max(r.y1, r.y2);
        const EntryPlace place = entryPlace(r);
        bool hit = false;
        switch (place.shape) {
            case EntryShape::TopMarker:
                hit = y < place.box.y2;
                break;
            case EntryShape::BottomMarker:
                hit = y > place.box.y1;
                break;
            case EntryShape::Block:
            case EntryShape::ClippedBlock:
                // Strict on both lines, so a click on a block's edge finds nothing; the
                // click lies inside the area, so a clipped block is found where it shows.
                hit = top == bottom ? std::fabs(y - top) <= kFlatHitReach : top < y && y < bottom;
                break;
        }
        if (hit) return i + 1;
    }
    return 0;
}

}  // namespace diary::week
