#pragma once

#include <QString>
#include <string>

class QWidget;

namespace diary {

class CanvasView;

// Moves a dialog so that its top-left corner is at the view point (x, y) of the week
// area on the screen, kept inside the screen that holds that point.
void placeBesideArea(QWidget& dialog, const CanvasView& area, double x, double y);

// Text of a line edit and of a multi-line box as std::string (UTF-8).
std::string utf8(const QString& text);

}  // namespace diary
