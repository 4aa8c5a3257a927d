#pragma once

// Showing a top-level window at a chosen place on the screen.
#include <QPoint>

class QMainWindow;
class QWidget;

namespace diary {

// Shows `window` with its outer top-left corner (frame included) at `framePos`, in
// logical pixels from the screen's top-left corner. A window manager places a window
// that is mapped again as it likes (a hidden window is withdrawn, and the place it was
// moved to while hidden counts for nothing), so the place is asked for once more after
// the window is shown.
void showAtFramePosition(QWidget& window, QPoint framePos);

// The height that `window`'s layout gives its menu bar at `width` pixels: the bar's
// height for that width, which includes the row some styles leave below it (the Windows
// styles do), where its size hint does not. A client area sized by the hint comes out a
// row short there.
int menuBarHeight(QMainWindow& window, int width);

}  // namespace diary
