/*
 * Compares the free room on either side of a window and returns a corner, in plain integer
 * arithmetic that touches no widget.
 */
#include "widgets/beside_place.h"

#include <algorithm>

namespace diary {

PixelPoint besidePlace(PixelRect window, int width, int height, PixelRect screen, int gap) {
    const int roomRight = screen.right() - (window.right() + gap);
    const int roomLeft = (window.left - gap) - screen.left;
    int x = 0;
    if (roomRight >= width) {
        x = window.right() + gap;
    } else if (roomLeft >= width) {
        x = window.left - gap - width;
    } else if (roomRight >= roomLeft) {
        x = std::max(screen.left, screen.right() - width);
    } else {
        x = screen.left;
    }
    // The outer max wins when `height` exceeds the screen's, so the top stays in sight and the
    // bottom runs over.
    const int y = std::max(screen.top, std::min(window.top, screen.bottom() - height));
    return {x, y};
}

}  // namespace diary
