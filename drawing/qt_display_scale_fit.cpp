#include "drawing/qt_display_scale_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <iterator>

#include "drawing/qt_canvas.h"
#include "drawing/qt_display_scale.h"

namespace diary {
namespace {

// The application's font at `percent`, from the font it has at the scale now.
QFont applicationFontAt(int percent) {
    QFont font = QApplication::font();
    const double factor = static_cast<double>(percent) / displayScalePercent();
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * factor);
    } else if (font.pixelSize() > 0) {
        font.setPixelSize(static_cast<int>(font.pixelSize() * factor + 0.5));
    }
    return font;
}

int pixelsAt(int twips, int percent) {
    return static_cast<int>(twips * percent / 100.0 / kTwipsPerPixel + 0.5);
}

}  // namespace

QSize outerSizeAtScale(const QMainWindow& window, QSize clientTwips, int percent) {
    const QSize client(pixelsAt(clientTwips.width(), percent),
                       pixelsAt(clientTwips.height(), percent));
    // The bar's own margins stay what they are; its text row grows with the font.
    int bar = 0;
    if (const QMenuBar* menuBar = window.menuBar()) {
        int now = menuBar->heightForWidth(window.width());
        if (now < 0) now = menuBar->sizeHint().height();
        const int rowNow = QFontMetrics(QApplication::font()).height();
        const int rowThen = QFontMetrics(applicationFontAt(percent)).height();
        bar = now - rowNow + rowThen;
    }
    // A window never shown has no frame yet: its frame geometry is its geometry.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    return {client.width() + frame.width(), client.height() + bar + frame.height()};
}

QRect screenRoom(const QWidget& window) {
    QScreen* screen = window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

int largestFittingScale(int wanted, const std::function<bool(int)>& fits) {
    int best = 100;
    for (int percent : kDisplayScalePercents) {
        if (percent <= wanted && fits(percent)) best = percent;
    }
    return best;
}

}  // namespace diary
