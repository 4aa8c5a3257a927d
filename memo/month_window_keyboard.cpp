// The month window from the keyboard: the arrow keys move a cursor from day to day, Enter
// opens the day's memo as a press on its line does, Space shows its week as a click on its
// number does.
#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>

#include "context/qt_app_context.h"
#include "drawing/qt_key_cursor_mark.h"
#include "memo/day_cursor.h"
#include "memo/month_fill.h"
#include "memo/month_window.h"
#include "memo/qt_month_grid_accessible.h"
#include "platform/clock.h"

namespace diary {

namespace {

int lastDayShown(const MonthWindow& month) {
    int last = 28;
    while (last < memo::kDayRows && month.dayDate(last + 1)) ++last;
    return last;
}

}  // namespace

void MonthWindow::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    std::optional<memo::DayMove> move;
    switch (event->key()) {
        case Qt::Key_Up:
            move = memo::DayMove::Up;
            break;
        case Qt::Key_Down:
            move = memo::DayMove::Down;
            break;
        case Qt::Key_Left:
            move = memo::DayMove::Left;
            break;
        case Qt::Key_Right:
            move = memo::DayMove::Right;
            break;
        default:
            break;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool space = event->key() == Qt::Key_Space;
    const bool escape = event->key() == Qt::Key_Escape;
    if (mods != Qt::NoModifier || !(move || enter || space || (escape && keyDay_ != 0))) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    if (escape) {
        hideKeyCursor();
        return;
    }
    if (keyDay_ == 0) {
        // The first key shows the cursor: on today when the month shown holds it, else
        // on the 1st.
        const Date today = context().clock.today();
        const auto first = dayDate(1);
        keyDay_ = first && yearOf(*first) == yearOf(today) && monthOf(*first) == monthOf(today)
                      ? dayOf(today)
                      : 1;
        showKeyCursor();
        return;
    }
    if (move) {
        keyDay_ = memo::movedDay(keyDay_, lastDayShown(*this), *move);
        showKeyCursor();
    } else if (enter) {
        openMemo(keyDay_);
    } else {
        jumpToWeek(keyDay_);
    }
}

std::optional<int> MonthWindow::keyDay() const {
    if (keyDay_ == 0) return std::nullopt;
    return keyDay_;
}

void MonthWindow::showKeyCursor() {
    if (keyDay_ == 0) return;
    keyDay_ = std::min(keyDay_, lastDayShown(*this));
    // A screen reader follows the cursor: its day's cell of the grid's table takes the
    // focus event.
    if (QAccessible::isActive()) {
        if (QAccessibleInterface* cell = monthGridCell(*this, keyDay_)) {
            QAccessibleEvent focus(cell, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
    if (!dayCursor_) dayCursor_ = new KeyCursorMark(centralWidget(), QStringLiteral("DayCursor"));
    const auto d = static_cast<std::size_t>(keyDay_);
    // Around the day's number and its memo line.
    dayCursor_->showAt(Label1[d]->geometry().united(Label5[d]->geometry()).adjusted(-3, -2, 3, 2));
}

void MonthWindow::hideKeyCursor() {
    keyDay_ = 0;
    if (dayCursor_) dayCursor_->hide();
}

}  // namespace diary
