#pragma once

// The colours the windows draw their day numbers and names in, as the tests compare them:
// the red of Sundays and holidays, and black.

#include <QColor>

namespace diary::testing {

inline const QColor kRed(255, 0, 0);
inline const QColor kBlack(0, 0, 0);

}  // namespace diary::testing
