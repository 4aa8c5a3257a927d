// The weekly window's side of the switch to the month window.
#include <QCoreApplication>

#include "memo/form8.h"
#include "platform/qt_window_place.h"
#include "week/form1.h"

namespace diary {

void Form1::showMonthWindow() {
    // The first switch loads the month window with this window's month.
    if (!form8) form8 = new Form8(*this);
    showAtFramePosition(*form8, pos());
    hide();
}

void Form1::closeMonthWindow() {
    // The shutdown unloads the month window without bringing this window back.
    Form8* month = form8;
    form8 = nullptr;
    delete month;
    // Closing this window ends the program. When it closes hidden, behind the month
    // window (a termination signal, a session's end), no visible window is left to
    // close last, so the end must be asked for; outside the event loop this does nothing.
    if (!isVisible()) QCoreApplication::quit();
}

}  // namespace diary
