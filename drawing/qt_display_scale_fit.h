#pragma once

// Whether a window shown at another step of the display scale still fits the screen it is
// on: a window larger than the screen's free area hides its last rows and its status bar
// under the screen's edge or a panel, and the window manager may not let it be moved to
// reach them.
#include <QRect>
#include <QSize>
#include <functional>

class QMainWindow;
class QWidget;

namespace diary {

// The outer size `window` takes at `percent` with a client area below its menu bar of
// `clientTwips` (twips at 100 %): that area at the scale, the menu bar in the application's
// font at the scale, and the frame the desktop draws around the window (known once the
// window has been shown, none before).
QSize outerSizeAtScale(const QMainWindow& window, QSize clientTwips, int percent);

// The free area of the screen `window` is on (its whole area less panels and docks), or of
// the primary screen when it is on none yet; empty when there is no screen.
QRect screenRoom(const QWidget& window);

// The largest step of kDisplayScalePercents up to `wanted` that `fits`; 100 % when no step
// does, since the designed size is shown even on a screen smaller than it.
int largestFittingScale(int wanted, const std::function<bool(int)>& fits);

}  // namespace diary
