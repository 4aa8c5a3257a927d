#include "platform/qt_dialog_place.h"

#include <QGuiApplication>
#include <QScreen>

namespace diary {

void moveFromScreenCorner(QWidget* dialog, int left, int top) {
    const QWidget* parent = dialog->parentWidget();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QPoint corner = screen ? screen->geometry().topLeft() : QPoint();
    dialog->move(corner + QPoint(twipsToPixels(left), twipsToPixels(top)));
}

}  // namespace diary
