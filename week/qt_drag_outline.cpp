#include "week/qt_drag_outline.h"

#include <QFontMetrics>
#include <QPainter>

namespace diary {

DragOutline::DragOutline(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void DragOutline::showAt(const QRect& block, QColor outline, QColor fill, const QString& label,
                         QPoint labelAt, const QFont& font) {
    setFont(font);
    const QRect text = QFontMetrics(font).boundingRect(label).translated(labelAt);
    // The text's box is taken from its top-left corner, as the area draws its labels.
    const QRect labelBox(labelAt, QSize(text.width() + 2, QFontMetrics(font).height()));
    // Two pixels around the block for the outline's width, and a block of no height shown.
    const QRect whole = block.adjusted(-2, -2, 2, 2).united(labelBox);
    block_ = block.translated(-whole.topLeft());
    labelAt_ = labelAt - whole.topLeft();
    outline_ = outline;
    fill_ = fill;
    label_ = label;
    setGeometry(whole);
    show();
    raise();
    update();
}

void DragOutline::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor fill = fill_;
    fill.setAlpha(150);
    p.fillRect(block_, fill);
    QPen pen(outline_, 2, Qt::DashLine);
    p.setPen(pen);
    p.drawRect(block_);
    p.setPen(Qt::black);
    const QFontMetrics metrics(font());
    p.drawText(labelAt_ + QPoint(0, metrics.ascent()), label_);
}

}  // namespace diary

#include "moc_qt_drag_outline.cpp"
