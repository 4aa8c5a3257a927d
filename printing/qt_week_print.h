#pragma once

#include "printing/print_layout.h"

namespace diary {

class WeekWindow;

// Prints the week `window` shows on the default printer after asking, in `layout` (the
// toolbar's button: compact; the menu bar's 「印刷(&P)」: enlarged), under the common error
// report of the window. A week without a file prints as the empty week; printing makes no
// file.
void printWeek(WeekWindow& window, PrintLayout layout);

}  // namespace diary
