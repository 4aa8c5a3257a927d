#include "widgets/qt_window_place.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

namespace diary {

void showAtFramePosition(QWidget& window, QPoint framePos) {
    // Before the first showing the frame is not known yet; moving first lets the window
    // manager put the frame, not the inside, at the place.
    window.move(framePos);
    window.show();
    // Set on the native window: the widget may already believe it stands there and would
    // then ask for nothing.
    if (QWindow* handle = window.windowHandle()) handle->setFramePosition(framePos);
}

int menuBarHeight(QMainWindow& window, int width) {
    const QMenuBar* bar = window.menuBar();
    const int height = bar->heightForWidth(width);
    return height >= 0 ? height : bar->sizeHint().height();
}

}  // namespace diary
