#pragma once

#include <QFont>
#include <QString>

namespace diary {

// The Windows faces the windows name are shown in the IPA fonts:
// ＭＳ ゴシック -> IPAGothic, ＭＳ Ｐゴシック -> IPAPGothic, ＭＳ 明朝 -> IPAMincho,
// ＭＳ Ｐ明朝 -> IPAPMincho; and the application's text unhinted. Call once after the
// application object is made, before the first window.
void installFontSubstitutions();

// A font of a face the windows name ("ＭＳ Ｐゴシック"), unhinted, asking for its
// substitute by name when that is installed: a face that is not installed makes every font
// request search the system's fallbacks, which costs milliseconds per face at start-up.
// `points` are the design's, at the display scale of 100 %: the font has them at the scale
// now (qt_display_scale.h).
QFont windowsFont(const QString& face, double points, bool bold = false);

// The application's font (menus, the status bar, Qt's own dialogs) at its size of 100 %
// times `scale`. The display scale calls it.
void scaleApplicationFont(double scale);

}  // namespace diary
