#pragma once

#include <QImage>
#include <QRect>

namespace diary::testing {

// The box of the dark pixels (grey below 128) of `image`, empty when it has none.
inline QRect darkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace diary::testing
