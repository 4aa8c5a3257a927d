#include "platform/qt_fonts.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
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

}  // namespace
