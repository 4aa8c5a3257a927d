#include "widgets/qt_dialog_place.h"

#include <QGuiApplication>
#include <QScreen>

#include "widgets/beside_place.h"

namespace diary {

void moveFromScreenCorner(QWidget* dialog, int left, int top) {
    const QWidget* parent = dialog->parentWidget();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // A second monitor's corner is seldom (0, 0), so the offset is added to it.
    const QPoint corner = screen ? screen->geometry().topLeft() : QPoint();
    dialog->move(corner + QPoint(screenTwipsToPixels(left), screenTwipsToPixels(top)));
}

void placeBeside(QWidget& dialog, const QWidget& window) {
    // A few pixels apart, so the two frames do not read as one window.
    constexpr int kGap = 8;
    const QRect frame = window.frameGeometry();
    // A dialog not yet shown has no frame to measure. A window of 800 x 600 in a frame of 816 x
    // 639 adds 16 x 39, so a 300 x 200 dialog counts as 316 x 239.
    const QSize frameExtra = frame.size() - window.size();
    const QSize outer = dialog.size() + frameExtra;
    const QScreen* screen = window.screen();
    const QRect room = screen ? screen->availableGeometry() : frame;
    const PixelPoint at =
        besidePlace({frame.x(), frame.y(), frame.width(), frame.height()}, outer.width(),
                    outer.height(), {room.x(), room.y(), room.width(), room.height()}, kGap);
    // move sets the corner of the frame, which is why the outer size was used.
    dialog.move(at.x, at.y);
}

}  // namespace diary
