#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QWidget;

namespace diary {

// A line control of the weekly window: a strip of one colour at `r` in `parent`, named
// `name`. It takes no mouse: the area under it gets the events, as with drawn lines.
QWidget* makeLine(QWidget* parent, const QString& name, QRect r, QColor color);

}  // namespace diary
