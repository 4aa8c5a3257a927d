// The weekly window's help command (mnuhelphelp, Ctrl+H).
#include "help/qt_help.h"
#include "week/form1.h"

namespace diary {

void Form1::openHelp() {
    runHelpCommand(this, context());
}

}  // namespace diary
