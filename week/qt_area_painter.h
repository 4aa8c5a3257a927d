#pragma once

#include "week/week_area.h"

namespace diary {

class Canvas;

// Draws a list of week-area operations on a canvas in its own units: the screen's entry
// area, the window's surface or an hour strip, or the printed page in twips. Lines and
// boxes take their widths, a box its fill for its inside only (the canvas's fill colour is
// as before afterwards), texts and numbers their point sizes (the canvas's font otherwise)
// and their colours, a text without one the canvas's text colour at the start. The line
// width is as before afterwards; the text colour is the last text's.
void paintOps(Canvas& surface, const week::DrawList& ops);

}  // namespace diary
