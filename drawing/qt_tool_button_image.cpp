#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include "drawing/tool_button_image.h"

namespace diary {
namespace {

// The button as assistive technology sees it: its role, and a press that runs its command
// after the request has been answered.
class AccessibleToolButton : public QAccessibleWidget {
  public:
    explicit AccessibleToolButton(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name != pressAction()) return;
        QMetaObject::invokeMethod(
            widget(), [b = static_cast<ToolButtonImage*>(widget())] { emit b->clicked(); },
            Qt::QueuedConnection);
    }
};

QAccessibleInterface* accessibleToolButton(const QString& className, QObject* object) {
    if (className != QLatin1String("diary::ToolButtonImage") || !object->isWidgetType())
        return nullptr;
    return new AccessibleToolButton(static_cast<QWidget*>(object));
}

}  // namespace

ToolButtonImage::ToolButtonImage(const QPixmap& normal, const QPixmap& pressed, QWidget* parent)
    : QWidget(parent), normal_(normal), pressed_(pressed) {
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleToolButton);
        return true;
    }();
    (void)installed;
    setAttribute(Qt::WA_NoMousePropagation);
    resize(normal.deviceIndependentSize().toSize());
}

bool ToolButtonImage::event(QEvent* event) {
    // The picture says nothing to a screen reader: the tooltip names the button.
    if (event->type() == QEvent::ToolTipChange) setAccessibleName(toolTip());
    return QWidget::event(event);
}

void ToolButtonImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Stretched to the button's size, as the pictures of the toolbar are.
    p.drawPixmap(rect(), picture());
}

void ToolButtonImage::mousePressEvent(QMouseEvent*) {
    pressedLook_ = true;
    repaint();
}

void ToolButtonImage::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasDown = pressedLook_;
    pressedLook_ = false;
    repaint();
    if (wasDown && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        emit clicked();
}

}  // namespace diary

#include "moc_tool_button_image.cpp"
