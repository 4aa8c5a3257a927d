#include "holidays/qt_date_field_guard.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "platform/qt_message_boxes.h"

namespace diary {

DateFieldGuard::DateFieldGuard(QWidget* dialog, MessageBoxes& boxes)
    : QObject(dialog), dialog_(dialog), boxes_(boxes) {}

void DateFieldGuard::watch(QLineEdit* box, const holidays::DateFieldRule& rule) {
    watched_.push_back({box, &rule});
    box->installEventFilter(this);
    if (watched_.size() == 1) {
        // Every control of the dialog, so a press that moved the focus can be dropped.
        for (QWidget* w : dialog_->findChildren<QWidget*>()) w->installEventFilter(this);
    }
}

const DateFieldGuard::Watched* DateFieldGuard::find(QObject* object) const {
    for (const Watched& w : watched_) {
        if (w.box == object) return &w;
    }
    return nullptr;
}

bool DateFieldGuard::check(QLineEdit* box) {
    const Watched* w = find(box);
    if (!w || refusing_) return true;
    const auto result = holidays::checkDateField(box->text().toStdString(), *w->rule);
    if (result.accepted) {
        const QString text = QString::fromStdString(result.text);
        if (text != box->text()) box->setText(text);
        return true;
    }
    refusing_ = true;
    boxes_.show(dialog_, QString::fromStdString(holidays::refusalMessage(*w->rule)),
                QString::fromUtf8(holidays::kRefusalTitle), MsgIcon::None, MsgButtons::Ok);
    box->setFocus(Qt::OtherFocusReason);
    refusing_ = false;
    return false;
}

void DateFieldGuard::dropPressesUntilIdle() {
    dropPresses_ = true;
    QTimer::singleShot(0, this, [this] { dropPresses_ = false; });
}

bool DateFieldGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusOut: {
            auto* box = qobject_cast<QLineEdit*>(watched);
            if (!box || !find(box)) break;
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Leaving the window (another window, a menu, a message box) is no leaving the box.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
            // The focus has already moved on when the box hears that it lost it.
            if (std::ranges::find(passes_, QApplication::focusWidget()) != passes_.end()) break;
            if (!check(box)) dropPressesUntilIdle();
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            if (dropPresses_) return true;
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace diary
