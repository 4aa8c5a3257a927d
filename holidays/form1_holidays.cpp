// The weekly window's File menu item "祝日設定": the holiday editor, modal over the window.
#include "holidays/form4.h"
#include "week/form1.h"

namespace diary {

void Form1::openHolidayEditor() {
    Form4 editor(context(), this);
    editor.exec();
}

}  // namespace diary
