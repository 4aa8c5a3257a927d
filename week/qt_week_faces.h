#pragma once

#include <QFont>
#include <QString>

#include "drawing/qt_fonts.h"

// The faces the weekly window is designed with (their stand-ins on this system).
namespace diary::week {

inline QFont faceFont(const char* family, double points, bool bold = false) {
    return windowsFont(QString::fromUtf8(family), points, bold);
}

inline constexpr const char* kPGothic = "ＭＳ Ｐゴシック";

}  // namespace diary::week
