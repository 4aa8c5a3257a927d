#include <QPainter>

#include "drawing/qt_canvas.h"

// The canvas of a window on the screen: an image at the display scale. Kept apart from the
// rest of the canvas so that the printing module, which draws on pages only, has no part of
// the screen's scale.
namespace diary {
namespace {
constexpr int kDotsPerMeter96Dpi = 3780;  // 96 dpi, so points map to pixels as on screen
}

Canvas::Canvas(QSize pixelSize, QColor background, qreal devicePixelRatio)
    : image_((QSizeF(pixelSize) * devicePixelRatio).toSize(), QImage::Format_RGB32),
      deviceSize_(pixelSize),
      background_(background),
      screenScale_(displayScale()) {
    // A painter on the image then works in logical pixels and draws at the full density.
    image_.setDevicePixelRatio(devicePixelRatio);
    image_.setDotsPerMeterX(kDotsPerMeter96Dpi);
    image_.setDotsPerMeterY(kDotsPerMeter96Dpi);
    image_.fill(background_);
    width_ = pixelSize.width();
    height_ = pixelSize.height();
}

}  // namespace diary
