#include "widgets/qt_whole_text_label.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "support_qt/qt_app.h"

namespace diary {
namespace {

TEST(WholeTextLabel, ShowsTheFirstLineAsFarAsWholeCharactersFit) {
    testing::qtApp();
    const QFont font = QLabel().font();
    const QFontMetricsF m(font);
    const auto width = [&m](const QString& t) {
        return static_cast<int>(std::ceil(m.horizontalAdvance(t)));
    };
    const QString kanji = QStringLiteral("予定表の確認");
    // A base letter with a combining mark (e + U+0301) counts as one character.
    const QString marked = QStringLiteral("ae\u0301b");
    struct Case {
        const char* name;
        QString text;
        int width;
        QString shown;
    } cases[] = {
        {"what fits is shown whole", kanji, width(kanji), kanji},
        {"one pixel short drops the last character", kanji, width(kanji) - 1,
         kanji.left(kanji.size() - 1)},
        {"room for less than one character shows nothing", kanji, width(kanji.left(1)) - 1,
         QString()},
        {"the first line only", QStringLiteral("朝\n夜"), 200, QStringLiteral("朝")},
        {"a character keeps its mark", marked, width(marked.left(2)) + 1, marked.left(3)},
        {"empty text", QString(), 50, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WholeTextLabel::wholeCharacters(c.text, font, c.width), c.shown);
    }
}

}  // namespace
}  // namespace diary
