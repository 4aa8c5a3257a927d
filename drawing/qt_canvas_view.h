#pragma once

#include <QWidget>

#include "drawing/qt_canvas.h"

namespace diary {

// A widget that shows a Canvas: what is drawn on the canvas stays until it is cleared
// or drawn over, and the widget repaints from the canvas's image. Call update() after
// drawing. Outside the image (a widget larger than its canvas) the canvas's background
// shows. Mouse positions are reported in the canvas's user units.
class CanvasView : public QWidget {
    Q_OBJECT
  public:
    // A canvas of `pixelSize` cleared to `background`; the widget takes the same size. The
    // canvas has the density of the densest screen, so it shows sharp on every screen.
    CanvasView(QSize pixelSize, QColor background, QWidget* parent = nullptr);

    Canvas& canvas() { return canvas_; }
    const Canvas& canvas() const { return canvas_; }

    // The user point of a widget pixel position, and back.
    QPointF toView(QPointF widgetPos) const { return canvas_.toUser(widgetPos); }
    QPoint toWidget(double x, double y) const;

    // The colour shown at a user point (tests read pixels inside boxes and lines).
    QColor colorAt(double x, double y) const;

  signals:
    void mousePressed(Qt::MouseButton button, QPointF viewPoint);
    void mouseReleased(Qt::MouseButton button, QPointF viewPoint);
    void mouseMoved(QPointF viewPoint);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    Canvas canvas_;
};

}  // namespace diary
