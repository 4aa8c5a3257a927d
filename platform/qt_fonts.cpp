#include "platform/qt_fonts.h"

#include <QFont>
#include <QString>

namespace diary {

void installFontSubstitutions() {
    static constexpr const char* kPairs[][2] = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},
    };
    for (const auto& pair : kPairs) {
        QFont::insertSubstitution(QString::fromUtf8(pair[0]), QString::fromUtf8(pair[1]));
    }
}

}  // namespace diary
