#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include "drawing/qt_canvas.h"

// Placing dialogs' controls and windows by twips.
namespace diary {

// The objectName of element `index` of a control array: "Option1(0)", "Label(7)".
inline QString arrayName(const char* base, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

// A rectangle given in twips, in pixels.
inline QRect twipsRect(int left, int top, int width, int height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// Names a control (its objectName) and places it at a twips rectangle of its dialog.
template <typename W>
W* placeControl(W* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(twipsRect(left, top, width, height));
    return control;
}

// Moves a dialog's top-left corner to (left, top) twips from the top-left corner of the
// screen of its parent (the primary screen without one).
void moveFromScreenCorner(QWidget* dialog, int left, int top);

// Moves a dialog that is not shown yet beside `window` (besidePlace on the window's
// screen), so that both stay in sight; its frame is taken to be as wide as the window's.
void placeBeside(QWidget& dialog, const QWidget& window);

}  // namespace diary
