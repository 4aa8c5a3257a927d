#include "week/qt_print_page.h"

#include <QString>

#include "platform/qt_canvas.h"

namespace diary {

void drawPrintOps(Canvas& page, const std::vector<week::PrintOp>& ops) {
    const QColor black(Qt::black);
    page.setForeColor(black);
    page.setFillColor(QColor());
    for (const week::PrintOp& op : ops) {
        switch (op.kind) {
            case week::PrintOp::Kind::Line:
                page.setDrawWidth(op.lineWidth);
                page.line(op.x1, op.y1, op.x2, op.y2, black);
                break;
            case week::PrintOp::Kind::Box:
                page.setDrawWidth(op.lineWidth);
                page.box(op.x1, op.y1, op.x2, op.y2, black);
                break;
            case week::PrintOp::Kind::Text:
                page.setFontSize(op.points);
                page.moveTo(op.x1, op.y1);
                page.print(QString::fromStdString(op.text));
                break;
            case week::PrintOp::Kind::Number:
                page.setFontSize(op.points);
                page.moveTo(op.x1, op.y1);
                page.printNumber(op.number);
                break;
        }
    }
    page.setDrawWidth(1);
}

}  // namespace diary
