#include "platform/qt_fonts.h"

#include <QFont>
#include <QString>
#include <QStringList>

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

QFont windowsFont(const QString& face, double points, bool bold) {
    QFont f;
    const QString substitute = QFont::substitute(face);
    if (substitute.compare(face, Qt::CaseInsensitive) != 0) {
        f.setFamilies({substitute, face});
    } else {
        f.setFamily(face);
    }
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace diary
