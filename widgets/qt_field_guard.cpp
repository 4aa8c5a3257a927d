/*
 * Filters a dialog's events to check a text field as the focus leaves it. The FocusOut handler
 * runs check; after a refusal, mouse events are dropped until the event loop has caught up.
 * checkChanged sends edited fields through the same check on demand, and refusing_ keeps the two
 * paths from nesting.
 */
#include "widgets/qt_field_guard.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "context/qt_message_boxes.h"

namespace diary {

FieldGuard::FieldGuard(QWidget& dialog, MessageBoxes& boxes, QString title)
    : QObject(&dialog), dialog_(dialog), boxes_(boxes), title_(std::move(title)) {}

void FieldGuard::watch(QLineEdit* field, FieldCheck check) {
    // The text at this moment is the first prefill, until rememberPrefill replaces it.
    fields_.push_back({field, std::move(check), field->text()});
    field->installEventFilter(this);
    // Done once, with the first field, so the dialog's controls must exist by then. Installing the
    // same filter again on a field only moves it, so no event is seen twice.
    if (fields_.size() == 1) {
        // Every control of the dialog, so a press that moved the focus can be dropped.
        for (QWidget* w : dialog_.findChildren<QWidget*>()) w->installEventFilter(this);
    }
}

void FieldGuard::rememberPrefill() {
    for (Field& f : fields_) f.prefill = f.edit->text();
}

const FieldGuard::Field* FieldGuard::find(const QObject* object) const {
    for (const Field& f : fields_) {
        if (f.edit == object) return &f;
    }
    return nullptr;
}

bool FieldGuard::check(QLineEdit* field) {
    const Field* f = find(field);
    // A field that is not watched, or a call made while a box is up, counts as accepted without a
    // check.
    if (!f || refusing_) return true;
    const FieldVerdict verdict = f->check(field->text().toStdString());
    if (verdict.accepted) {
        const QString text = QString::fromStdString(verdict.text);
        // setText moves the cursor and clears the undo history, so it is skipped when the text is
        // already right.
        if (text != field->text()) field->setText(text);
        return true;
    }
    // Set before the box opens, because both the box and setFocus move the focus and would start
    // another check.
    refusing_ = true;
    boxes_.show(&dialog_, QString::fromStdString(verdict.message), title_, MsgIcon::None,
                MsgButtons::Ok);
    field->setFocus(Qt::OtherFocusReason);
    refusing_ = false;
    return false;
}

bool FieldGuard::checkChanged() {
    for (const Field& f : fields_) {
        // An untouched prefill is not checked, even if its check would refuse it.
        if (f.edit->text() != f.prefill && !check(f.edit)) return false;
    }
    return true;
}

void FieldGuard::dropPressesUntilIdle() {
    dropPresses_ = true;
    // A zero timer fires after the events already waiting, so the press that moved the focus still
    // finds the flag set.
    QTimer::singleShot(0, this, [this] { dropPresses_ = false; });
}

bool FieldGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusOut: {
            auto* field = qobject_cast<QLineEdit*>(watched);
            if (!field || !find(field) || refusing_) break;
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
            // The focus has already moved on when the field hears that it lost it.
            QWidget* next = QApplication::focusWidget();
            if (!next || next == field || next->window() != &dialog_) break;
            if (std::ranges::find(passes_, next) != passes_.end()) break;
            if (!check(field)) dropPressesUntilIdle();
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
