#pragma once

#include <vector>

#include "week/print_layout.h"

namespace diary {

class Canvas;

// Draws printed-page operations on a canvas in twips: black lines and outlined boxes with
// their line widths (the fill colour is left invalid, so nothing is filled), texts and
// numbers at their top-left corners in the canvas's font at their point sizes.
void drawPrintOps(Canvas& page, const std::vector<week::PrintOp>& ops);

}  // namespace diary
