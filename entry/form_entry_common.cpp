#include "entry/form_entry_common.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/qt_canvas_view.h"
#include "platform/qt_message_boxes.h"

namespace diary {
namespace {

// Swallows the mouse press that is being delivered: the click that took the focus from a
// refused field. Delivered after its box has closed, it would leave the clicked button
// looking pressed (its release went to the box), or change a colour the user did not
// get to choose. Gone by the next turn of the event loop in any case.
class ClickSwallower : public QObject {
  public:
    ClickSwallower() {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { deleteLater(); });
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonDblClick) {
            return false;
        }
        qApp->removeEventFilter(this);
        deleteLater();
        return true;
    }
};

}  // namespace

std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

TimeFieldGuard::TimeFieldGuard(QDialog& dialog, MessageBoxes& boxes)
    : QObject(&dialog), dialog_(dialog), boxes_(boxes) {}

void TimeFieldGuard::add(QLineEdit* field, TimeKind kind) {
    fields_.push_back({field, kind, field->text()});
    field->installEventFilter(this);
}

void TimeFieldGuard::rememberPrefill() {
    for (Field& f : fields_) f.prefill = f.edit->text();
}

const TimeFieldGuard::Field* TimeFieldGuard::find(QObject* object) const {
    for (const Field& f : fields_) {
        if (f.edit == object) return &f;
    }
    return nullptr;
}

bool TimeFieldGuard::check(QLineEdit* field) {
    const Field* f = find(field);
    if (!f) return true;
    const TimeFieldResult r = checkTimeField(utf8(field->text()), f->kind);
    if (r.accepted()) {
        const QString text = QString::fromStdString(r.text);
        if (text != field->text()) field->setText(text);
        return true;
    }
    busy_ = true;
    boxes_.show(&dialog_, QString::fromStdString(r.message), QString::fromUtf8(kTimeFieldTitle),
                MsgIcon::None, MsgButtons::Ok);
    field->setFocus(Qt::OtherFocusReason);
    busy_ = false;
    return false;
}

bool TimeFieldGuard::checkChanged() {
    for (const Field& f : fields_) {
        if (f.edit->text() != f.prefill && !check(f.edit)) return false;
    }
    return true;
}

bool TimeFieldGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusOut || busy_) return false;
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || !find(field)) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Only a move to another control of this dialog counts, not the window losing the
    // focus (another program, a box, a menu).
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    QWidget* next = QApplication::focusWidget();
    if (!next || next == field || next->window() != &dialog_) return false;
    if (qobject_cast<QPushButton*>(next)) return false;
    if (!check(field) && reason == Qt::MouseFocusReason) new ClickSwallower;
    return false;
}

void placeBesideArea(QWidget& dialog, const CanvasView& area, double x, double y) {
    const QPoint at = area.mapToGlobal(area.toWidget(x, y));
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = area.screen();
    QPoint topLeft = at;
    if (screen) {
        const QRect avail = screen->availableGeometry();
        const QSize size = dialog.frameGeometry().size();
        topLeft.setX(
            std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() - size.width())));
        topLeft.setY(
            std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() - size.height())));
    }
    dialog.move(topLeft);
}

}  // namespace diary
