#include "week/qt_area_painter.h"

#include <QString>

#include "drawing/qt_canvas.h"
#include "drawing/qt_palette.h"

namespace diary {

void paintOps(Canvas& surface, const week::DrawList& ops) {
    Canvas::Batch batch(surface);
    const QColor ownText = surface.foreColor();
    const int width = surface.drawWidth();
    for (const week::DrawOp& op : ops) {
        const QColor color = op.color ? toQColor(*op.color) : ownText;
        switch (op.kind) {
            case week::DrawOp::Kind::Line:
                surface.setDrawWidth(op.lineWidth);
                surface.line(op.x1, op.y1, op.x2, op.y2, color);
                break;
            case week::DrawOp::Kind::Box: {
                const QColor areaFill = surface.fillColor();
                surface.setFillColor(op.fill ? toQColor(*op.fill) : QColor());
                surface.setDrawWidth(op.lineWidth);
                surface.box(op.x1, op.y1, op.x2, op.y2, color);
                surface.setFillColor(areaFill);
                break;
            }
            case week::DrawOp::Kind::FilledBox:
                surface.filledBox(op.x1, op.y1, op.x2, op.y2, color);
                break;
            case week::DrawOp::Kind::Text:
                if (op.points > 0) surface.setFontSize(op.points);
                surface.setForeColor(color);
                surface.moveTo(op.x1, op.y1);
                surface.print(QString::fromStdString(op.text));
                break;
            case week::DrawOp::Kind::Number:
                if (op.points > 0) surface.setFontSize(op.points);
                surface.setForeColor(color);
                surface.moveTo(op.x1, op.y1);
                surface.printNumber(op.number);
                break;
        }
    }
    surface.setDrawWidth(width);
}

}  // namespace diary
