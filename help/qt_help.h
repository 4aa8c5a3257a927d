#pragma once

class QWidget;

namespace diary {

struct AppContext;

// The help command of the weekly and the month window: shows the manual in the program's
// help window. When the manual is missing, the common error report (error 53) is shown in
// `window` (the window whose menu was used).
void runHelpCommand(QWidget* window, AppContext& context);

}  // namespace diary
