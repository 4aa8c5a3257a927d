/*
 * Lays a child widget over a rectangle of its parent and paints it in the palette's highlight
 * colour, translucent so that the parent's drawing shows through.
 */
#include "drawing/qt_key_cursor_mark.h"

#include <QPainter>

namespace diary {

KeyCursorMark::KeyCursorMark(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void KeyCursorMark::showAt(const QRect& rect) {
    QRect r = rect;
    if (r.height() < kLeastHeight) {
        const int grow = kLeastHeight - r.height();
        // An odd shortfall puts its spare pixel below: height 3 gives grow 3, so top moves up 1,
        // bottom down 2.
        r.adjust(0, -grow / 2, 0, grow - grow / 2);
    }
    setGeometry(r);
    show();
    raise();
    update();
}

void KeyCursorMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlpha(170);
    painter.fillRect(rect(), fill);
    painter.setPen(palette().color(QPalette::Highlight).darker(130));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace diary

#include "moc_qt_key_cursor_mark.cpp"
