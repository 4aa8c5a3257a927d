#pragma once

#include <QIcon>
#include <QPixmap>

namespace diary {

// The pictures of the toolbar buttons and the program's icon, drawn in code.
enum class ToolPicture {
    Printer,           // print the week
    Notepad,           // a spiral notepad: switch to the month window
    DoubleArrowLeft,   // 28 days back
    ArrowLeft,         // 7 days back
    ArrowRight,        // 7 days forward
    DoubleArrowRight,  // 28 days forward
    ProgramIcon,       // the window icon (also the month window's way back)
};

// A button picture of `size` device-independent pixels (default 312 x 288 twips) with a
// raised border (light top and left, grey bottom and right), or the sunken border of the
// pressed look (edge colours exchanged, the drawing one pixel down and right).
QPixmap toolbarPicture(ToolPicture kind, bool pressed, QSize size = QSize(21, 19));

// The window icon of the program.
QIcon programIcon();

}  // namespace diary
