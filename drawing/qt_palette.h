#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>

#include "base/palette.h"

// The diary's colours in Qt.
namespace diary {

inline QColor toQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

// Sets the text colour of a label (its palette's window text).
inline void setTextColor(QLabel* label, const QColor& color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

}  // namespace diary
