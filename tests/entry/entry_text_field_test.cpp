// The entry text box holds no more than the record's 40-byte text field (code page 932, a
// line break as CR LF), so what it shows is what is stored: a stored text shows without
// its padding, so that typing at its end adds to it, and what does not fit is never taken
// in silence.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "entry/entry_dialog.h"
#include "entry/entry_world.h"
#include "support_qt/qt_input.h"
#include "text/cp932.h"

namespace diary::testing {
namespace {

// The 40 text bytes of the week's first record, as UTF-8 without the padding.
std::string storedText(const EntryWorld& w) {
    return cp932::trimRight(
        cp932::decode(w.fileBytes().substr(10, storage::ScheduleRecord::kTextBytes)));
}

QString fullWidth(int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += QChar(0x3042 + 2 * (i % 40));  // あいうえお...
    return s;
}

TEST(EntryTextField, StoredTextShowsWithoutPaddingAndWhatIsTypedAtItsEndIsStored) {
    struct Case {
        const char* name;
        std::function<void(QPlainTextEdit*)> toEnd;
    } cases[] = {
        {"End", [](QPlainTextEdit* t) { QTest::keyClick(t, Qt::Key_End); }},
        {"Ctrl+End",
         [](QPlainTextEdit* t) { QTest::keyClick(t, Qt::Key_End, Qt::ControlModifier); }},
        {"click after the text",
         [](QPlainTextEdit* t) {
             QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                               QPoint(t->viewport()->width() - 3, 5));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryWorld w;
        w.store(EntryWorld::record(2, 9, 0, 10, 0, 0, "会議"));
        w.start();
        QString shown;
        ASSERT_TRUE(openStored(w, [&](EntryDialog* f) {
            shown = f->text->toPlainText();
            f->text->moveCursor(QTextCursor::Start);
            c.toEnd(f->text);
            commitText(f->text, QStringLiteral("準備"));
            QTest::mouseClick(f->storeButton, Qt::LeftButton);
        }));
        EXPECT_EQ(shown, QStringLiteral("会議"));
        EXPECT_EQ(storedText(w), "会議準備");
        EXPECT_TRUE(w.world.boxes.shown.empty());
    }
}

// Typed characters past the field are refused one by one, without a box; a line break
// takes two bytes.
TEST(EntryTextField, TypingStopsAtFortyBytesWithLineBreaksAsTwo) {
    struct Case {
        const char* name;
        QString typed;
        QString kept;
    } cases[] = {
        {"23 full-width characters", fullWidth(23), fullWidth(20)},
        {"a line break counts two", fullWidth(19) + "\nab", fullWidth(19) + "\n"},
        {"half-width fill the last byte", fullWidth(19) + "abc", fullWidth(19) + "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryWorld w;
        w.start();
        QString held;
        ASSERT_TRUE(pickNew(w, [&](EntryDialog* f) {
            for (const QChar ch : c.typed) {
                if (ch == '\n')
                    QTest::keyClick(f->text, Qt::Key_Return);
                else
                    commitText(f->text, QString(ch));
            }
            held = f->text->toPlainText();
            QTest::keyClick(f->text, Qt::Key_Return, Qt::ControlModifier);
        }));
        EXPECT_EQ(held, c.kept);
        QString stored = c.kept;
        stored.replace("\n", "\r\n");
        EXPECT_EQ(storedText(w), cp932::trimRight(stored.toStdString()));
        EXPECT_TRUE(w.world.boxes.shown.empty()) << "a refused key says nothing";
    }
}

// A paste, into a text that already holds some, keeps what fits at the cursor and says
// how many characters were left out; the text after the cursor stays.
TEST(EntryTextField, PasteThatDoesNotFitSaysHowMuchWasLeftOut) {
    EntryWorld w;
    w.store(EntryWorld::record(2, 9, 0, 10, 0, 0, "ab"));
    w.start();
    QString held;
    ASSERT_TRUE(openStored(w, [&](EntryDialog* f) {
        f->text->moveCursor(QTextCursor::Start);
        QTest::keyClick(f->text, Qt::Key_Right);
        QApplication::clipboard()->setText(fullWidth(23));
        f->text->paste();
        QCoreApplication::processEvents();
        held = f->text->toPlainText();
        QTest::mouseClick(f->storeButton, Qt::LeftButton);
    }));
    EXPECT_EQ(held, "a" + fullWidth(19) + "b");
    EXPECT_EQ(storedText(w), held.toStdString());
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_EQ(
        w.world.boxes.shown[0].text,
        "入りきらない4文字は入れませんでした。この欄に入るのは40バイト（全角20文字）までです。");
    EXPECT_TRUE(w.world.boxes.shown[0].title.startsWith("今日の予定"));
}

}  // namespace
}  // namespace diary::testing
