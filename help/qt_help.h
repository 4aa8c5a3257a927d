#pragma once

class QWidget;

namespace diary {

struct AppContext;

// The help command of the weekly and the month window: opens the program's help as a
// process of its own, each time anew. When nothing can be started, the common error report
// is shown in `window` (the window whose menu was used).
void runHelpCommand(QWidget* window, AppContext& context);

}  // namespace diary
