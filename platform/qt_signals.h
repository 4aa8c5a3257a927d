#pragma once

class QWidget;

namespace diary {

// SIGTERM and SIGINT close `window` as its close box does (so the shutdown runs), from
// the event loop rather than inside the signal handler. Call once; a no-op on Windows.
void closeOnTerminationSignals(QWidget* window);

}  // namespace diary
