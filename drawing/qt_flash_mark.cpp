/*
 * Highlights a rectangle of its parent with a translucent widget that a single-shot timer hides
 * again, while mouse events pass through it.
 */
#include "drawing/qt_flash_mark.h"

#include <QPainter>
#include <QTimer>

namespace diary {

FlashMark::FlashMark(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void FlashMark::flash(const QRect& rect, int ms) {
    setGeometry(rect);
    show();
    raise();
    // Restarts a running timer, so a repeated flash lasts its full time.
    timer_->start(ms);
}

void FlashMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 200, 0, 90));
    painter.setPen(QPen(QColor(255, 140, 0), 2));
    // Inset by 1 so the 2-pixel pen is not clipped at the edges.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

}  // namespace diary

#include "moc_qt_flash_mark.cpp"
