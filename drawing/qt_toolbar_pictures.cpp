/*
 * Paints the toolbar's button faces and the window icon in code. toolbarPicture() fills a pixmap
 * with the button grey, has drawContent() pick the drawing for the kind, and lays the border on
 * last; programIcon() calls drawIcon() directly and adds no border. The helpers place shapes as
 * fractions of the size given, so one drawing serves different sizes, while outlines stay one
 * logical pixel wide. Both public functions make pixmaps, so a QGuiApplication must exist first.
 */
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "drawing/toolbar_pictures.h"

namespace diary {
namespace {

const QColor kFace(192, 192, 192);
const QColor kLight(255, 255, 255);
const QColor kShadow(128, 128, 128);
const QColor kArrowRed(220, 0, 0);

// One arrow head pointing left (dir = -1) or right (dir = +1) with its tip at tipX.
void arrow(QPainter& p, double tipX, double midY, int dir, double w, double h) {
    QPolygonF head;
    head << QPointF(tipX, midY) << QPointF(tipX - dir * w, midY - h / 2)
         << QPointF(tipX - dir * w, midY + h / 2);
    p.drawPolygon(head);
}

void drawArrows(QPainter& p, QSizeF s, int dir, int count) {
    p.setPen(QPen(QColor(128, 0, 0), 1));
    p.setBrush(kArrowRed);
    const double w = s.width() * 0.30;
    const double h = s.height() * 0.55;
    const double midY = s.height() / 2;
    if (count == 1) {
        const double tip = dir < 0 ? s.width() * 0.25 : s.width() * 0.75;
        arrow(p, tip, midY, dir, w, h);
        // The shaft behind the head.
        const double x0 = dir < 0 ? tip + w - 1 : tip - w - s.width() * 0.22 + 1;
        // Head and shaft overlap by one pixel, so no gap shows between them. At 21 x 19 the left
        // arrow has its tip at 5.25 and its base at 11.55, and the shaft starts at 10.55.
        p.drawRect(QRectF(x0, midY - h / 6, s.width() * 0.22, h / 3));
    } else {
        const double first = dir < 0 ? s.width() * 0.2 : s.width() * 0.8;
        arrow(p, first, midY, dir, w, h);
        // The second head's tip touches the base of the first: at width 21 going left, the tips
        // are at 4.2 and 10.5.
        arrow(p, first - dir * w, midY, dir, w, h);
    }
}

void drawPrinter(QPainter& p, QSizeF s) {
    const double W = s.width(), H = s.height();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(W * 0.3, H * 0.15, W * 0.4, H * 0.3));  // paper going in
    p.setBrush(QColor(160, 160, 160));
    // The order layers the parts: the body covers the lower end of the paper, and the printed
    // sheet then covers part of the body's lower edge.
    p.drawRect(QRectF(W * 0.15, H * 0.42, W * 0.7, H * 0.3));  // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(W * 0.3, H * 0.66, W * 0.4, H * 0.18));  // printed sheet
    p.setPen(QPen(QColor(0, 160, 0), 1));
    p.drawPoint(QPointF(W * 0.75, H * 0.5));
}

void drawNotepad(QPainter& p, QSizeF s) {
    const double W = s.width(), H = s.height();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 200));
    p.drawRect(QRectF(W * 0.25, H * 0.18, W * 0.5, H * 0.66));
    p.setPen(QPen(QColor(0, 0, 160), 1));
    for (int i = 0; i < 3; ++i) {
        const double y = H * (0.38 + 0.14 * i);
        p.drawLine(QPointF(W * 0.32, y), QPointF(W * 0.68, y));
    }
    // The spiral: rings across the top edge.
    p.setPen(QPen(QColor(64, 64, 64), 1));
    // Without a fill the page's top edge, at 0.18 of the height, shows through the rings, which
    // span 0.10 to 0.26.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
        const double x = W * (0.3 + 0.13 * i);
        p.drawEllipse(QRectF(x, H * 0.1, W * 0.08, H * 0.16));
    }
}

void drawIcon(QPainter& p, QSizeF s) {
    const double W = s.width(), H = s.height();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(W * 0.15, H * 0.18, W * 0.7, H * 0.66));
    p.setBrush(QColor(255, 0, 0));
    p.drawRect(QRectF(W * 0.15, H * 0.18, W * 0.7, H * 0.16));
    p.setPen(QPen(QColor(128, 128, 128), 1));
    for (int c = 1; c < 4; ++c) {
        // The lines make four equal columns, at 0.325, 0.5 and 0.675 of W, and start at 0.34 of H,
        // where the red band ends (0.18 + 0.16).
        const double x = W * (0.15 + 0.7 * c / 4);
        p.drawLine(QPointF(x, H * 0.34), QPointF(x, H * 0.84));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 128, 255));
    p.drawRect(QRectF(W * 0.4, H * 0.45, W * 0.06, H * 0.25));
}

void drawContent(QPainter& p, ToolPicture kind, QSizeF s) {
    switch (kind) {
        case ToolPicture::Printer:
            drawPrinter(p, s);
            break;
        case ToolPicture::Notepad:
            drawNotepad(p, s);
            break;
        case ToolPicture::DoubleArrowLeft:
            drawArrows(p, s, -1, 2);
            break;
        case ToolPicture::ArrowLeft:
            drawArrows(p, s, -1, 1);
            break;
        case ToolPicture::ArrowRight:
            drawArrows(p, s, +1, 1);
            break;
        case ToolPicture::DoubleArrowRight:
            drawArrows(p, s, +1, 2);
            break;
        case ToolPicture::ProgramIcon:
            drawIcon(p, s);
            break;
    }
}

}  // namespace

QPixmap toolbarPicture(ToolPicture kind, bool pressed, QSize size) {
    // At the density of the densest screen, drawn in logical pixels: sharp there too.
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pm((QSizeF(size) * ratio).toSize());
    pm.setDevicePixelRatio(ratio);
    pm.fill(kFace);
    QPainter p(&pm);
    const QSizeF s(size);
    // Limits the shift and the smoothing to the content: after restore() the border lies on the
    // pixmap's own edge with unsmoothed lines.
    p.save();
    if (pressed) p.translate(1, 1);
    p.setRenderHint(QPainter::Antialiasing, true);
    drawContent(p, kind, s);
    p.restore();
    // The 3D edge: one pixel, light top/left and grey bottom/right when raised.
    const QColor topLeft = pressed ? kShadow : kLight;
    const QColor bottomRight = pressed ? kLight : kShadow;
    const int r = size.width() - 1, b = size.height() - 1;
    p.setPen(topLeft);
    p.drawLine(0, 0, r, 0);
    p.drawLine(0, 0, 0, b);
    // Drawn second, this colour takes the two corners that both pairs share: (0, 18) and (20, 0)
    // at the default size.
    p.setPen(bottomRight);
    p.drawLine(0, b, r, b);
    p.drawLine(r, 0, r, b);
    return pm;
}

QIcon programIcon() {
    QIcon icon;
    for (int side : {16, 32, 48}) {
        QPixmap pm(side, side);
        // What the drawing leaves uncovered stays see-through, where a button would show its grey
        // face.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        drawIcon(p, QSizeF(side, side));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace diary
