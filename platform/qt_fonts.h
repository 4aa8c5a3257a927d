#pragma once

#include <QFont>
#include <QString>

namespace diary {

// The Windows faces the windows name are shown in the IPA fonts:
// ＭＳ ゴシック -> IPAGothic, ＭＳ Ｐゴシック -> IPAPGothic, ＭＳ 明朝 -> IPAMincho,
// ＭＳ Ｐ明朝 -> IPAPMincho. Call once after the application object is made.
void installFontSubstitutions();

// A font of a face the windows name ("ＭＳ Ｐゴシック"), asking for its substitute by
// name first: a face that is not installed makes every font request search the system's
// fallbacks, which costs milliseconds per face at start-up.
QFont windowsFont(const QString& face, double points, bool bold = false);

}  // namespace diary
