// The weekly window's side of the switch to the month window.
#include "memo/form8.h"
#include "week/form1.h"

namespace diary {

void Form1::showMonthWindow() {
    // The first switch loads the month window with this window's month.
    if (!form8) form8 = new Form8(*this);
    form8->move(pos());
    form8->show();
    hide();
}

void Form1::closeMonthWindow() {
    // The shutdown unloads the month window without bringing this window back.
    Form8* month = form8;
    form8 = nullptr;
    delete month;
}

}  // namespace diary
