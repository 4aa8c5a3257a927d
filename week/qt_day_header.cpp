#include "week/qt_day_header.h"

#include <QFontMetricsF>
#include <QLabel>
#include <cmath>

namespace diary {

QRect labelInk(const QLabel& label) {
    return labelInk(label, label.text());
}

QRect labelInk(const QLabel& label, const QString& text) {
    if (text.isEmpty()) return {};
    const QFontMetricsF metrics(label.font());
    const QRectF box = label.geometry();
    // QLabel centres one line of ascent + descent in its box and the advance across it.
    const double baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    const double left = box.left() + (box.width() - metrics.horizontalAdvance(text)) / 2;
    const QRectF ink = metrics.tightBoundingRect(text).translated(left, baseline);
    return ink.intersected(box).toAlignedRect();
}

QRect printedInk(const QFont& font, const QString& text, QPointF topLeft) {
    if (text.isEmpty()) return {};
    const QFontMetricsF metrics(font);
    return metrics.tightBoundingRect(text)
        .translated(topLeft.x(), topLeft.y() + metrics.ascent())
        .toAlignedRect();
}

bool keepInkBetween(QLabel& label, int inkTop, int inkBottom) {
    const QRect ink = labelInk(label);
    if (ink.isEmpty()) return true;
    if (ink.height() > inkBottom - inkTop + 1) return false;
    int dy = 0;
    if (ink.bottom() > inkBottom) dy = inkBottom - ink.bottom();
    if (ink.top() + dy < inkTop) dy = inkTop - ink.top();
    if (dy != 0) label.move(label.x(), label.y() + dy);
    return true;
}

}  // namespace diary
