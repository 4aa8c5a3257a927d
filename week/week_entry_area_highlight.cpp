// The weekly window's pointer at one entry, for a search hit that was picked.
#include <algorithm>

#include "drawing/qt_canvas_view.h"
#include "drawing/qt_flash_mark.h"
#include "week/week_entry_area.h"
#include "week/week_geometry.h"

namespace diary {

namespace {
// Around the block, in view units: the label (7 pt, about 140 units high) stands with its
// top 70 units above the block's middle.
constexpr double kMargin = 30;
constexpr double kLabelHalf = 80;
}  // namespace

void WeekEntryArea::highlightEntry(std::int16_t x, std::int16_t y1, std::int16_t y2) {
    if (!entryMark_) entryMark_ = new FlashMark(this, QStringLiteral("EntryMark"));
    const double left = week::columnLeft(week::columnOfX(x).value_or(1));
    const double middle = (y1 + y2) / 2.0;
    const double top = std::min<double>(y1, middle - kLabelHalf) - kMargin;
    const double bottom = std::max<double>(y2, middle + kLabelHalf) + kMargin;
    entryMark_->flash(QRect(toWidget(left + kMargin, top),
                            toWidget(left + week::kColumnWidth - kMargin, bottom)));
}

}  // namespace diary
