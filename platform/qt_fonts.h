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
QFont windowsFont(const QString& face, double points, bool bold = false);

}  // namespace diary
