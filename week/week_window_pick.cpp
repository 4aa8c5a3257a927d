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
#include "week/week_window.h"

namespace diary {
namespace {

// The entry dialogs stand 850 units right of the column's blocks and 250 above the
// middle of the span, on the screen wherever the window is.
constexpr double kDialogRight = 850;
constexpr double kDialogAbove = 250;

}  // namespace

void WeekWindow::picture1MouseDown(Qt::MouseButton button, QPointF view) {
    reportErrors(this, context().boxes, [&] {
        const double x = view.x();
        const double y = view.y();
        if (!week::inPickArea(x, y)) return;
        Canvas& area = Picture1->canvas();

        if (button == Qt::LeftButton) {
            const double s = week::snapPickY(y);
            pickColumn_ = week::pickColumnX(x);
            if (!startMarked) {
                // The start mark: a triangle 50 wide and 50 high with its tip at s.
                startY = s;
                paintOps(area, week::startMarkOps(pickColumn_, s));
                Picture1->update();
                startMarked = true;
                return;
            }
            double endY = s;
            paintOps(area, week::endBoxOps(pickColumn_, startY, endY));
            Picture1->update();
            if (endY < startY) std::swap(startY, endY);
            xx3 = pickColumn_;
            yy5 = startY;
            yy2 = roundToInt16(endY);
            color1 = 0;
            startMarked = false;
            PickedEntry pick{shownMonday(), xx3, yy5, yy2, std::nullopt, color1, std::string()};
            handOver(pick, QPointF(xx3 + kDialogRight, (startY + endY) / 2 - kDialogAbove));
            return;
        }

        // Any other button: the first stored entry under the pointer. The file is made
        // empty when the week has none yet (its year folder must exist).
        const std::vector<storage::ScheduleRecord> records =
            storage::readWeek(currentWeekFile(), storage::IfMissing::CreateEmpty);
        const std::size_t n = week::hitRecord(records, x, y);
        if (n == 0) return;
        const storage::ScheduleRecord& r = records[n - 1];
        xx3 = week::hitColumnX(x);
        yy5 = r.y1;
        yy2 = r.y2;
        color1 = r.color;

        const PickedEntry pick{shownMonday(), xx3, yy5, yy2, n, color1, r.text};
        const week::ViewRect shown = week::entryPlace(r).box;
        handOver(pick, QPointF(xx3 + kDialogRight, (shown.y1 + shown.y2) / 2 - kDialogAbove));
    });
}

void WeekWindow::cancelPendingStart() {
    startMarked = false;
    // The start mark's own square, as a cancelled dialog wipes its span.
    paintOps(Picture1->canvas(), week::wipeOps(pickColumn_, startY, startY + week::kBlockWidth,
                                               week::kBlockWidth));
    Picture1->update();
}

void WeekWindow::handOver(const PickedEntry& pick, QPointF at) {
    // The dialog is modal: it is open, and the pick handed over, until the signal returns.
    handedOver_ = pick;
    struct Done {
        std::optional<PickedEntry>& pick;
        ~Done() { pick.reset(); }
    } done{handedOver_};
    emit entryPicked(pick, at);
}

void WeekWindow::cancelPick() {
    if (!handedOver_) return;
    paintOps(Picture1->canvas(), week::pickCancelledOps(*handedOver_));
    Picture1->update();
}

void WeekWindow::formSurfaceMouseMove() {
    startMarked = false;
}

}  // namespace diary
