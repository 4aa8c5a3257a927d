// Moving and resizing the shown week's entries: a left press on an entry that moves beyond
// the platform's drag distance drags it (its body moves it, its top or bottom line
// changes its start or end), Esc cancels; Alt with the arrows does the same in steps on
// the entry Tab reached. Each stored change is one step of the history. A press that does
// not move stays the click it is.
#include <QApplication>
#include <QLabel>

#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "drawing/qt_canvas_view.h"
#include "drawing/qt_palette.h"
#include "storage/record_file.h"
#include "store/diary_store.h"
#include "store/qt_undo_history.h"
#include "store/undo_step.h"
#include "text/cp932.h"
#include "week/qt_area_painter.h"
#include "week/qt_drag_outline.h"
#include "week/span_pick.h"
#include "week/week_area.h"
#include "week/week_entry_area.h"

namespace diary {
namespace {

// A press this close to an entry's top or bottom line takes the line.
constexpr int kEdgeReachPixels = 3;

std::optional<week::EntryNudge> nudgeOf(int key, bool end) {
    switch (key) {
        case Qt::Key_Up:
            return end ? week::EntryNudge::EndEarlier : week::EntryNudge::Earlier;
        case Qt::Key_Down:
            return end ? week::EntryNudge::EndLater : week::EntryNudge::Later;
        case Qt::Key_Left:
            return end ? std::nullopt : std::optional(week::EntryNudge::DayBefore);
        case Qt::Key_Right:
            return end ? std::nullopt : std::optional(week::EntryNudge::DayAfter);
        default:
            return std::nullopt;
    }
}

// The shown week's records as stored, and as read.
struct StoredWeek {
    std::vector<std::string> bytes;
    std::vector<storage::ScheduleRecord> records;
};
StoredWeek readStoredWeek(const std::filesystem::path& file) {
    StoredWeek week;
    week.bytes =
        storage::readRecords(file, storage::ScheduleRecord::kSize, storage::IfMissing::ReadEmpty);
    for (const std::string& r : week.bytes)
        week.records.push_back(storage::ScheduleRecord::decode(r));
    return week;
}

}  // namespace

void WeekEntryArea::setUpDrag() {
    dragOutline_ = new DragOutline(this);
    dragOutline_->setObjectName(QStringLiteral("DragOutline"));
    connect(this, &CanvasView::mouseMoved, this, &WeekEntryArea::entryAreaMove);
    connect(this, &CanvasView::mouseReleased, this, &WeekEntryArea::entryAreaRelease);
}

void WeekEntryArea::entryAreaPress(Qt::MouseButton button, QPointF view) {
    if (drag_) {
        // Another button while the left one is held is no new click; a second left press
        // means the release of the first never came (the window lost the mouse meanwhile):
        // that drag ends unstored.
        if (button != Qt::LeftButton) return;
        cancelDrag();
    }
    if (button == Qt::LeftButton) {
        reportErrors(window(), context_.boxes, [&] {
            if (!week::inPickArea(view.x(), view.y())) return;
            const StoredWeek week = readStoredWeek(weekFile_);
            const double reach =
                kEdgeReachPixels * (toView(QPointF(1, 0)).x() - toView(QPointF(0, 0)).x());
            const auto grab = week::grabAt(week.records, view.x(), view.y(), reach);
            if (!grab) return;
            drag_ =
                Drag{*grab, week.records[grab->record - 1], week.bytes[grab->record - 1], monday(),
                     view,  toWidget(view.x(), view.y())};
        });
        if (drag_) return;
    }
    pressAt(button, view);
}

void WeekEntryArea::entryAreaMove(QPointF view) {
    if (!drag_) return;
    if (!drag_->moving) {
        const QPoint at = toWidget(view.x(), view.y());
        if ((at - drag_->pressPixel).manhattanLength() < QApplication::startDragDistance()) return;
        drag_->moving = true;
        // Esc reaches the area wherever the focus is while the mouse is held.
        grabKeyboard();
    }
    showDragOutline(week::draggedRecord(drag_->record, drag_->grab.handle, drag_->press.y(),
                                        view.x(), view.y(), drag_->monday));
}

void WeekEntryArea::showDragOutline(const storage::ScheduleRecord& outline) {
    const week::EntryPlace place = week::entryPlace(outline);
    const week::BlockColors colors = week::blockColors(outline.color);
    const QPoint from = toWidget(place.box.x1, place.box.y1);
    const QPoint to = toWidget(place.box.x2, place.box.y2);
    dragOutline_->showAt(
        QRect(from, to), toQColor(colors.outline), toQColor(colors.fill),
        QString::fromStdString(cp932::leftChars(outline.text, week::kEntryLabelChars)),
        toWidget(place.label.x, place.label.y), canvas().font());
    emit hintChanged(QString::fromStdString(week::dragTimesText(outline.y1, outline.y2)));
}

void WeekEntryArea::entryAreaRelease(Qt::MouseButton button, QPointF view) {
    if (!drag_ || button != Qt::LeftButton) return;
    const Drag drag = *drag_;
    endDrag();
    if (!drag.moving) {
        // A press that did not move is the click it was: a step of span picking.
        pressAt(Qt::LeftButton, drag.press);
        return;
    }
    storeEntryChange(drag.grab.record, drag.stored,
                     week::draggedRecord(drag.record, drag.grab.handle, drag.press.y(), view.x(),
                                         view.y(), drag.monday),
                     drag.grab.handle != week::DragHandle::Body);
    showTimeHint(view);
}

void WeekEntryArea::cancelDrag() {
    if (!drag_) return;
    endDrag();
}

void WeekEntryArea::endDrag() {
    if (drag_ && drag_->moving) releaseKeyboard();
    drag_.reset();
    if (dragOutline_) dragOutline_->hide();
}

bool WeekEntryArea::nudgeEntryAtKeySlot(int key, Qt::KeyboardModifiers modifiers) {
    const bool end = modifiers & Qt::ShiftModifier;
    const std::optional<week::EntryNudge> nudge = nudgeOf(key, end);
    if (!nudge || !keySlot() || !tabPlace_ || tabPlace_->week != weekFile_ ||
        tabPlace_->slot != keySlot_) {
        return false;
    }
    reportErrors(window(), context_.boxes, [&] {
        const StoredWeek week = readStoredWeek(weekFile_);
        const std::vector<std::size_t> order = week::entryTabOrder(week.records);
        if (tabPlace_->rank >= order.size()) return;
        const std::size_t index = order[tabPlace_->rank];
        const storage::ScheduleRecord to =
            week::nudgedRecord(week.records[index], *nudge, monday());
        storeEntryChange(index + 1, week.bytes[index], to, end);
        // The cursor goes with the entry, which Tab goes on from.
        std::vector<storage::ScheduleRecord> now = week.records;
        now[index] = to;
        const std::vector<std::size_t> after = week::entryTabOrder(now);
        const auto rank =
            static_cast<std::size_t>(std::find(after.begin(), after.end(), index) - after.begin());
        keySlot_ = *week::entrySlot(to);
        showKeyCursor();
        tabPlace_ = TabPlace{weekFile_, rank, keySlot_};
    });
    return true;
}

void WeekEntryArea::storeEntryChange(std::size_t n, const std::string& from,
                                     const storage::ScheduleRecord& to, bool resized) {
    reportErrors(window(), context_.boxes, [&] {
        const std::string bytes = week::movedRecordBytes(from, to);
        if (bytes == from) return;
        const std::filesystem::path file = weekFile_;
        const std::vector<std::string> stored = storage::readRecords(
            file, storage::ScheduleRecord::kSize, storage::IfMissing::ReadEmpty);
        // The week may have changed while the entry was held (a sync): then the entry
        // taken is no longer there to store, and the week shows what the file holds.
        if (n > stored.size() || stored[n - 1] != from) {
            redrawEntries();
            return;
        }
        // The week draws the entry at its new place from the store's report.
        const store::Change change =
            context_.store->files().replaceRecord(store::FileKind::Week, monday(), n, bytes);
        if (UndoHistory* history = context_.history) {
            history->record(QString::fromStdString(entryStepName(
                                to.text, resized ? EntryStep::Resized : EntryStep::Moved)),
                            store::Changes{change});
        }
    });
}

}  // namespace diary
