#include "drawing/qt_canvas_view.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace diary {

CanvasView::CanvasView(QSize pixelSize, QColor background, QWidget* parent)
    : QWidget(parent), canvas_(pixelSize, background, qApp->devicePixelRatio()) {
    resize(pixelSize);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves are reported without a button held, as the time hint needs.
    setMouseTracking(true);
}

QPoint CanvasView::toWidget(double x, double y) const {
    const QPointF p = canvas_.toDevice(x, y);
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

QColor CanvasView::colorAt(double x, double y) const {
    const QPoint p = toWidget(x, y);
    // The top-left device pixel of the logical one.
    const QPoint device = (QPointF(p) * canvas_.devicePixelRatio()).toPoint();
    if (!canvas_.image().rect().contains(device)) return canvas_.background();
    return canvas_.image().pixelColor(device);
}

void CanvasView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const qreal ratio = canvas_.devicePixelRatio();
    const QRect imageRect(QPoint(), canvas_.image().deviceIndependentSize().toSize());
    // One copy per rectangle of the region to repaint: child widgets (the hour strips and
    // lines over the entry area) cut the region into pieces, and one copy through such a
    // clip goes span by span, spread over a pool of threads; a copy into one whole
    // rectangle is a plain copy of lines.
    for (const QRect& dirty : event->region()) {
        // Device pixels of the image to device pixels of the screen, one to one.
        p.drawImage(QRectF(dirty), canvas_.image(),
                    QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
        if (!imageRect.contains(dirty)) {
            const QRegion rest = QRegion(dirty).subtracted(imageRect);
            for (const QRect& r : rest) p.fillRect(r, canvas_.background());
        }
    }
}

void CanvasView::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->button(), toView(event->position()));
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event->button(), toView(event->position()));
}

void CanvasView::mouseMoveEvent(QMouseEvent* event) {
    // Accepted here: a move over a drawing area is its own, not its parent's.
    emit mouseMoved(toView(event->position()));
}

}  // namespace diary

#include "moc_qt_canvas_view.cpp"
