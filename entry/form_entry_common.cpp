#include "entry/form_entry_common.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "drawing/qt_canvas_view.h"

namespace diary {

std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

void placeBesideArea(QWidget& dialog, const CanvasView& area, double x, double y) {
    const QPoint at = area.mapToGlobal(area.toWidget(x, y));
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = area.screen();
    QPoint topLeft = at;
    if (screen) {
        const QRect avail = screen->availableGeometry();
        const QSize size = dialog.frameGeometry().size();
        topLeft.setX(
            std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() - size.width())));
        topLeft.setY(
            std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() - size.height())));
    }
    dialog.move(topLeft);
}

}  // namespace diary
