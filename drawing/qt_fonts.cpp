#include "drawing/qt_fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cmath>

#include "drawing/qt_display_scale.h"

namespace diary {

namespace {

// The family a face is asked for by: its substitute when that is installed, else the face
// itself. One family only: a font that names further families has the system's fallback
// list for its first family looked up at once (a sort of every installed font), which a
// face that holds every glyph the windows show never needs.
QString familyFor(const QString& face) {
    static QHash<QString, QString> known;
    auto it = known.constFind(face);
    if (it != known.constEnd()) return *it;
    const QString substitute = QFont::substitute(face);
    const bool useSubstitute =
        substitute.compare(face, Qt::CaseInsensitive) != 0 && QFontDatabase::hasFamily(substitute);
    return *known.insert(face, useSubstitute ? substitute : face);
}

}  // namespace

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
    // Text is drawn from the outlines as they are. Hinting them makes the font engine fit
    // every face at every size before its first glyph (for the CJK faces a sweep over
    // thousands of glyphs: most of the start-up's font work and megabytes of the font
    // files read), for no visible gain at these sizes on a grey-scale screen.
    QFont appFont = QApplication::font();
    appFont.setHintingPreference(QFont::PreferNoHinting);
    // Menus, the status bar and Qt's own dialogs are Japanese text: in the stand-in of
    // ＭＳ Ｐゴシック they need no fallback font (whose lookup sorts every installed font),
    // and one face serves them and the windows' own 9-point text alike. Where no stand-in
    // is installed (Windows), the system's own interface font stays.
    const QString face = QString::fromUtf8("ＭＳ Ｐゴシック");
    const QString family = familyFor(face);
    if (family != face) appFont.setFamilies({family});
    QApplication::setFont(appFont);
}

QFont windowsFont(const QString& face, double points, bool bold) {
    points *= displayScale();
    // One font object per face, size and weight, shared by every window that shows it.
    static QHash<QString, QFont> made;
    const QString key = QStringLiteral("%1/%2/%3").arg(face).arg(points).arg(bold);
    auto it = made.constFind(key);
    if (it != made.constEnd()) return *it;
    QFont f;
    f.setFamily(familyFor(face));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);  // as the application's font
    return *made.insert(key, f);
}

void scaleApplicationFont(double scale) {
    if (!qApp) return;
    // The size at 100 %: the application's font as it was before the first scaling.
    static const QFont unscaled = QApplication::font();
    QFont f = QApplication::font();
    if (unscaled.pointSizeF() > 0) {
        f.setPointSizeF(unscaled.pointSizeF() * scale);
    } else if (unscaled.pixelSize() > 0) {
        f.setPixelSize(static_cast<int>(std::lround(unscaled.pixelSize() * scale)));
    }
    if (f != QApplication::font()) QApplication::setFont(f);
}

}  // namespace diary
