#pragma once

class QApplication;

namespace diary::testing {

// The one QApplication of a test program, made on first use on the offscreen platform
// (unless QT_QPA_PLATFORM says otherwise), with the diary's font substitutions.
QApplication& qtApp();

}  // namespace diary::testing
