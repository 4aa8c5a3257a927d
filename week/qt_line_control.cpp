#include "week/qt_line_control.h"

#include <QPainter>
#include <QWidget>

namespace diary {
namespace {

// It paints itself over whatever lies under it instead of filling its background: a filled
// (opaque) child would cut the drawing area's repaint into pieces around it, and one copy
// of the area's image through such a clip goes span by span over a thread pool.
class LineControl final : public QWidget {
  public:
    LineControl(QWidget* parent, QColor color) : QWidget(parent), color_(color) {}

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

  private:
    QColor color_;
};

}  // namespace

QWidget* makeLine(QWidget* parent, const QString& name, QRect r, QColor color) {
    auto* line = new LineControl(parent, color);
    line->setObjectName(name);
    line->setGeometry(r);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    return line;
}

}  // namespace diary
