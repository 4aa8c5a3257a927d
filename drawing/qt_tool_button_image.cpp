#include <QMouseEvent>
#include <QPainter>

#include "drawing/tool_button_image.h"

namespace diary {

ToolButtonImage::ToolButtonImage(const QPixmap& normal, const QPixmap& pressed, QWidget* parent)
    : QWidget(parent), normal_(normal), pressed_(pressed) {
    setAttribute(Qt::WA_NoMousePropagation);
    resize(normal.deviceIndependentSize().toSize());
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
