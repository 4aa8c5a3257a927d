// Mouse presses in the week area: two left clicks pick a span for a new entry, any other
// button opens the stored entry under the pointer.
#include <utility>

#include "base/numbers.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "drawing/qt_canvas_view.h"
#include "storage/week_file.h"
#include "week/picked_redraw.h"
#include "week/qt_area_painter.h"
#include "week/span_pick.h"
#include "week/week_area.h"
#include "week/week_entry_area.h"

namespace diary {
namespace {

// The entry dialogs stand 850 units right of the column's blocks and 250 above the
// middle of the span, on the screen wherever the window is.
constexpr double kDialogRight = 850;
constexpr double kDialogAbove = 250;

}  // namespace

void WeekEntryArea::pressAt(Qt::MouseButton button, QPointF view) {
    reportErrors(window(), context_.boxes, [&] {
        const double x = view.x();
        const double y = view.y();
        if (!week::inPickArea(x, y)) return;
        Canvas& area = canvas();

        if (button == Qt::LeftButton) {
            const double s = week::snapPickY(y);
            pickColumn_ = week::pickColumnX(x);
            if (!startMarked_) {
                // The start mark: a triangle 50 wide and 50 high with its tip at s.
                startY_ = s;
                paintOps(area, week::startMarkOps(pickColumn_, s));
                update();
                startMarked_ = true;
                return;
            }
            double endY = s;
            paintOps(area, week::endBoxOps(pickColumn_, startY_, endY));
            update();
            if (endY < startY_) std::swap(startY_, endY);
            xx3 = pickColumn_;
            yy5 = startY_;
            yy2 = roundToInt16(endY);
            color1 = 0;
            startMarked_ = false;
            PickedEntry pick{monday(), xx3, yy5, yy2, std::nullopt, color1, std::string()};
            handOver(pick, QPointF(xx3 + kDialogRight, (startY_ + endY) / 2 - kDialogAbove));
            return;
        }

        // Any other button: the first stored entry under the pointer. The file is made
        // empty when the week has none yet (its year folder must exist).
        const std::vector<storage::ScheduleRecord> records =
            storage::readWeek(weekFile_, storage::IfMissing::CreateEmpty);
        const std::size_t n = week::hitRecord(records, x, y);
        if (n == 0) return;
        const storage::ScheduleRecord& r = records[n - 1];
        xx3 = week::hitColumnX(x);
        yy5 = r.y1;
        yy2 = r.y2;
        color1 = r.color;

        const PickedEntry pick{monday(), xx3, yy5, yy2, n, color1, r.text};
        const week::ViewRect shown = week::entryPlace(r).box;
        handOver(pick, QPointF(xx3 + kDialogRight, (shown.y1 + shown.y2) / 2 - kDialogAbove));
    });
}

void WeekEntryArea::cancelPendingStart() {
    startMarked_ = false;
    // The start mark's own square, as a cancelled dialog wipes its span.
    paintOps(canvas(),
             week::wipeOps(pickColumn_, startY_, startY_ + week::kBlockWidth, week::kBlockWidth));
    update();
}

void WeekEntryArea::handOver(const PickedEntry& pick, QPointF at) {
    // The dialog is modal: it is open, and the pick handed over, until the signal returns.
    handedOver_ = pick;
    struct Done {
        std::optional<PickedEntry>& pick;
        ~Done() { pick.reset(); }
    } done{handedOver_};
    emit entryPicked(pick, at);
}

void WeekEntryArea::cancelPick() {
    if (!handedOver_) return;
    paintOps(canvas(), week::pickCancelledOps(*handedOver_));
    update();
}

std::optional<double> WeekEntryArea::pendingStart() const {
    if (!startMarked_) return std::nullopt;
    return startY_;
}

void WeekEntryArea::dropPendingStart() {
    startMarked_ = false;
}

}  // namespace diary
