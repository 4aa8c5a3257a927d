// The month window's help command (mnuHelphlp, Ctrl+C): the same as the weekly window's.
#include "help/qt_help.h"
#include "memo/form8.h"

namespace diary {

void Form8::openHelp() {
    runHelpCommand(this, context());
}

}  // namespace diary
