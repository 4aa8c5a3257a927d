#pragma once

namespace diary {

// The Windows faces the windows name are shown in the IPA fonts:
// ＭＳ ゴシック -> IPAGothic, ＭＳ Ｐゴシック -> IPAPGothic, ＭＳ 明朝 -> IPAMincho,
// ＭＳ Ｐ明朝 -> IPAPMincho. Call once after the application object is made.
void installFontSubstitutions();

}  // namespace diary
