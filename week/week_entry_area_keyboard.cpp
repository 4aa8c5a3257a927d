// The keyboard in the week area: a cursor of one ten-minute slot that the arrow keys move,
// Enter and Space to pick a span or open the entry under it, Tab from entry to entry. Each
// key hands the point of its slot to the mouse's own handler, so a key does exactly what a
// click at that point does.
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <chrono>
#include <filesystem>

#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "drawing/qt_canvas_view.h"
#include "drawing/qt_key_cursor_mark.h"
#include "platform/clock.h"
#include "storage/week_file.h"
#include "week/key_cursor.h"
#include "week/qt_week_area_accessible.h"
#include "week/week_entry_area.h"

namespace diary {
namespace {

// Takes the entry area's key presses before the area's own handling, which
// would take Tab to move the focus.
class AreaKeys final : public QObject {
  public:
    // Goes with the area it watches (made anew at another display scale).
    explicit AreaKeys(WeekEntryArea& area) : QObject(&area), area_(area) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            return area_.keyPress(key->key(), key->modifiers());
        }
        // The menu key is taken as a key press above; a context menu asked for by the
        // keyboard besides would open the entry a second time.
        if (event->type() == QEvent::ContextMenu) {
            return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    WeekEntryArea& area_;
};

std::optional<week::SlotMove> slotMove(int key) {
    switch (key) {
        case Qt::Key_Up:
            return week::SlotMove::Up;
        case Qt::Key_Down:
            return week::SlotMove::Down;
        case Qt::Key_Left:
            return week::SlotMove::Left;
        case Qt::Key_Right:
            return week::SlotMove::Right;
        case Qt::Key_PageUp:
            return week::SlotMove::HourUp;
        case Qt::Key_PageDown:
            return week::SlotMove::HourDown;
        default:
            return std::nullopt;
    }
}

}  // namespace

void WeekEntryArea::setUpKeyboard() {
    setFocusPolicy(Qt::StrongFocus);
    installEventFilter(new AreaKeys(*this));
    setFocus(Qt::OtherFocusReason);
    // The mouse takes over: a press, or a move to another place (a move reported where
    // the pointer already was, as when a dialog closes over it, is no use of the mouse).
    connect(this, &CanvasView::mousePressed, this, [this] { hideKeyCursor(); });
    connect(this, &CanvasView::mouseMoved, this, [this](QPointF p) {
        if (p == lastMouse_) return;
        lastMouse_ = p;
        hideKeyCursor();
    });
}

std::optional<week::KeySlot> WeekEntryArea::keySlot() const {
    if (!keyCursor_ || keyCursor_->isHidden()) return std::nullopt;
    return keySlot_;
}

void WeekEntryArea::takeKeyPlace(const WeekEntryArea& other) {
    keySlot_ = other.keySlot_;
    keySlotPlaced_ = other.keySlotPlaced_;
    tabPlace_ = other.tabPlace_;
    lastMouse_ = other.lastMouse_;
}

bool WeekEntryArea::keyPress(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    if (key == Qt::Key_Escape && drag_) {
        cancelDrag();
        return true;
    }
    if (key == Qt::Key_Escape && startMarked_ && mods == Qt::NoModifier) {
        cancelPendingStart();
        return true;
    }
    if ((mods & ~Qt::ShiftModifier) == Qt::AltModifier && nudgeEntryAtKeySlot(key, mods)) {
        return true;
    }
    const bool shown = keySlot().has_value();
    if (const auto move = slotMove(key); move && mods == Qt::NoModifier) {
        // The first key shows the cursor where it stands; the next ones move it.
        if (shown) keySlot_ = week::movedSlot(keySlot_, *move);
        tabPlace_.reset();
        showKeyCursor();
        return true;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
        (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        tabToEntry(key == Qt::Key_Backtab || mods == Qt::ShiftModifier);
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if ((enter || key == Qt::Key_Space) && mods == Qt::NoModifier) {
        if (!shown) {
            showKeyCursor();
        } else if (enter && !startMarked_ && entryProbe()) {
            openEntryAtKeySlot();
        } else {
            // Space always picks, so that a span may start over an entry.
            pickAtKeySlot();
        }
        return true;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        if (shown) {
            openEntryAtKeySlot();
        } else {
            showKeyCursor();
        }
        return true;
    }
    if (key == Qt::Key_Escape && shown && mods == Qt::NoModifier) {
        hideKeyCursor();
        return true;
    }
    return false;
}

void WeekEntryArea::showKeyCursor() {
    if (!keyCursor_) keyCursor_ = new KeyCursorMark(this, QStringLiteral("KeyCursor"));
    if (!keySlotPlaced_) {
        keySlotPlaced_ = true;
        // It first stands at 9:00 of today when the week shown holds today, else of Monday.
        reportErrors(window(), context_.boxes, [this] {
            const auto offset =
                (std::chrono::sys_days{context_.clock.today()} - std::chrono::sys_days{monday()})
                    .count();
            if (offset >= 0 && offset < 7) keySlot_.day = static_cast<int>(offset) + 1;
        });
    }
    const double left = week::columnLeft(keySlot_.day);
    const QPoint from = toWidget(left, keySlot_.top);
    const QPoint to = toWidget(left + week::kColumnWidth, keySlot_.bottom());
    keyCursor_->showAt(QRect(from, to).adjusted(1, 0, -1, 0));
    showTimeHint(QPointF(week::slotX(keySlot_), keySlot_.top));
    keySlotMoved(*this);
}

void WeekEntryArea::hideKeyCursor() {
    if (keyCursor_) keyCursor_->hide();
    tabPlace_.reset();
}

std::optional<double> WeekEntryArea::entryProbe() {
    std::optional<double> y;
    reportErrors(window(), context_.boxes, [&] {
        y = week::entryProbeY(storage::readWeek(weekFile_, storage::IfMissing::ReadEmpty),
                              keySlot_);
    });
    return y;
}

void WeekEntryArea::pickAtKeySlot() {
    const double y = startMarked_ ? week::pickEndY(keySlot_, startY_) : week::pickStartY(keySlot_);
    pressAt(Qt::LeftButton, QPointF(week::slotX(keySlot_), y));
}

void WeekEntryArea::openEntryAtKeySlot() {
    if (const auto y = entryProbe()) {
        pressAt(Qt::RightButton, QPointF(week::slotX(keySlot_), *y));
    }
}

void WeekEntryArea::tabToEntry(bool backwards) {
    reportErrors(window(), context_.boxes, [&] {
        const auto records = storage::readWeek(weekFile_, storage::IfMissing::ReadEmpty);
        const std::vector<std::size_t> order = week::entryTabOrder(records);
        if (order.empty()) {
            showKeyCursor();
            return;
        }
        const std::size_t n = order.size();
        const auto slotOf = [&](std::size_t rank) {
            return *week::entrySlot(records[order[rank]]);
        };
        const bool shown = keySlot().has_value();
        std::size_t rank = backwards ? n - 1 : 0;
        if (shown && tabPlace_ && tabPlace_->week == weekFile_ && tabPlace_->slot == keySlot_ &&
            tabPlace_->rank < n) {
            // On from the entry Tab reached last, round to the first after the last.
            rank = backwards ? (tabPlace_->rank + n - 1) % n : (tabPlace_->rank + 1) % n;
        } else if (shown) {
            // From where the cursor stands: the first entry after it (before it, backwards).
            const auto after = [&](const week::KeySlot& s) {
                return s.day != keySlot_.day ? s.day > keySlot_.day : s.top > keySlot_.top;
            };
            const auto before = [&](const week::KeySlot& s) {
                return s.day != keySlot_.day ? s.day < keySlot_.day : s.top < keySlot_.top;
            };
            if (backwards) {
                for (std::size_t r = 0; r < n; ++r)
                    if (before(slotOf(r))) rank = r;
            } else {
                for (std::size_t r = n; r-- > 0;)
                    if (after(slotOf(r))) rank = r;
            }
        }
        keySlot_ = slotOf(rank);
        keySlotPlaced_ = true;
        showKeyCursor();
        tabPlace_ = TabPlace{weekFile_, rank, keySlot_};
    });
}

}  // namespace diary
