#include "drawing/qt_fonts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include "support_qt/qt_app.h"

namespace {

struct Face {
    const char* windowsName;
    const char* ipaFamily;
};

// Each Windows face the windows name resolves to its IPA stand-in (both IPA fonts are
// build packages, so a miss means the substitution is not in place).
TEST(FontSubstitution, WindowsFacesResolveToIpaFonts) {
    diary::testing::qtApp();
    const Face faces[] = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},
    };
    for (const Face& f : faces) {
        SCOPED_TRACE(f.windowsName);
        const QString name = QString::fromUtf8(f.windowsName);
        EXPECT_TRUE(
            QFont::substitutes(name).contains(QLatin1String(f.ipaFamily), Qt::CaseInsensitive));
        QFont font(name, 12);
        EXPECT_EQ(QFontInfo(font).family(), QLatin1String(f.ipaFamily));
    }
}

TEST(FontSubstitution, WindowsFontAsksForTheSubstituteFirst) {
    diary::testing::qtApp();
    const QFont gothic = diary::windowsFont(QStringLiteral("ＭＳ Ｐゴシック"), 7);
    EXPECT_EQ(QFontInfo(gothic).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(gothic.pointSizeF(), 7);
    // Asked for by the installed substitute alone: no second family to fall back on.
    ASSERT_EQ(gothic.families().size(), 1);
    EXPECT_EQ(gothic.family().compare(QStringLiteral("IPAPGothic"), Qt::CaseInsensitive), 0);
    const QFont mincho = diary::windowsFont(QStringLiteral("ＭＳ 明朝"), 12, true);
    EXPECT_EQ(QFontInfo(mincho).family(), QStringLiteral("IPAMincho"));
    EXPECT_TRUE(mincho.bold());
    // A face with no substitute is asked for as it is.
    EXPECT_EQ(diary::windowsFont(QStringLiteral("IPAGothic"), 9).family(),
              QStringLiteral("IPAGothic"));
}

// One font object per face, size and weight: asking again hands out the same font.
TEST(FontSubstitution, WindowsFontsAreSharedPerFaceSizeAndWeight) {
    diary::testing::qtApp();
    const QString face = QStringLiteral("ＭＳ Ｐゴシック");
    const QFont seven = diary::windowsFont(face, 7);
    EXPECT_TRUE(diary::windowsFont(face, 7).isCopyOf(seven));
    EXPECT_FALSE(diary::windowsFont(face, 6).isCopyOf(seven));
    EXPECT_FALSE(diary::windowsFont(face, 7, true).isCopyOf(seven));
    EXPECT_FALSE(diary::windowsFont(QStringLiteral("ＭＳ ゴシック"), 7).isCopyOf(seven));
}

// Menus and the status bar are Japanese: the application's font is the ＭＳ Ｐゴシック
// stand-in, which holds their glyphs itself (no fallback font), unhinted like the rest.
TEST(FontSubstitution, TheApplicationFontIsThePGothicStandIn) {
    diary::testing::qtApp();
    const QFont app = QApplication::font();
    EXPECT_EQ(QFontInfo(app).family(), QStringLiteral("IPAPGothic"));
    ASSERT_EQ(app.families().size(), 1);
    EXPECT_EQ(app.hintingPreference(), QFont::PreferNoHinting);
    const QFontMetrics metrics(app);
    for (const char32_t c : {U'フ', U'ァ', U'イ', U'ル', U'印', U'刷', U'日', U'F'})
        EXPECT_TRUE(metrics.inFontUcs4(c)) << static_cast<unsigned>(c);
}

}  // namespace
