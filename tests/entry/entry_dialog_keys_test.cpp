// The keys of the entry dialog: Enter in the text box is a line break, stored as CR LF as
// the Windows program's text boxes store it; Ctrl+Enter (either Enter key) presses "入力"
// or "変更" from wherever the focus is, through the same checks as a click.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

#include "entry/entry_dialog.h"
#include "entry/entry_world.h"

namespace diary::testing {
namespace {

// The 40 text bytes of the week's first record.
std::string storedBytes(const EntryWorld& w) {
    return w.fileBytes().substr(10, storage::ScheduleRecord::kTextBytes);
}
std::string padded(const std::string& text) {
    return text + std::string(storage::ScheduleRecord::kTextBytes - text.size(), ' ');
}

TEST(EntryDialogKeys, EnterBreaksTheLineAndCtrlEnterStoresItAsCrLf) {
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(enter == Qt::Key_Return ? "Return" : "keypad Enter");
        EntryWorld w;
        w.start();
        bool closed = false;
        ASSERT_TRUE(pickNew(w, [&](EntryDialog* f) {
            ASSERT_EQ(QApplication::focusWidget(), f->text);
            QTest::keyClicks(f->text, "dentist");
            QTest::keyClick(f->text, enter);
            QTest::keyClicks(f->text, "10am");
            ASSERT_TRUE(f->isVisible()) << "Enter alone stores nothing";
            QTest::keyClick(f->text, enter, Qt::ControlModifier);
            closed = !f->isVisible();
        }));
        EXPECT_TRUE(closed);
        EXPECT_EQ(storedBytes(w), padded("dentist\r\n10am"));
    }
}

// A text stored with CR LF shows its two lines, and a change of its colour alone keeps
// the CR LF as it was; Ctrl+Enter from a time field works as well as from the text.
TEST(EntryDialogKeys, ChangeDialogReadsCrLfAndCtrlEnterRewritesIt) {
    EntryWorld w;
    w.store(EntryWorld::record(2, 9, 0, 10, 0, 0, "a\r\nb"));
    w.start();
    int lines = 0;
    ASSERT_TRUE(openStored(w, [&](EntryDialog* f) {
        lines = f->text->document()->blockCount();
        QTest::mouseClick(f->colorChoices[1], Qt::LeftButton);
        f->startHour->setFocus();
        QTest::keyClick(f->startHour, Qt::Key_Return, Qt::ControlModifier);
    }));
    EXPECT_EQ(lines, 2);
    const auto records = storage::readWeek(w.weekFile(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].color, 4.0f);
    EXPECT_EQ(storedBytes(w), padded("a\r\nb"));
}

// Ctrl+Enter runs the store's own check of the changed fields: a refused one keeps the
// dialog open with its box, and nothing is written.
TEST(EntryDialogKeys, CtrlEnterChecksTheChangedFieldsFirst) {
    EntryWorld w;
    w.start();
    bool open = false;
    ASSERT_TRUE(pickNew(w, [&](EntryDialog* f) {
        f->endHour->setFocus();
        f->endHour->setText("25");
        QTest::keyClick(f->endHour, Qt::Key_Return, Qt::ControlModifier);
        open = f->isVisible();
    }));
    EXPECT_TRUE(open);
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_EQ(w.world.boxes.shown[0].text, "時間が範囲外です。\r8から21の整数を入力して下さい。");
    EXPECT_FALSE(std::filesystem::exists(w.weekFile()));
}

// Ctrl+Space is the usual switch of an input method: on a focused button it presses
// nothing (nor Shift+Space); Space alone still does.
TEST(EntryDialogKeys, SpaceWithAModifierPressesNoButton) {
    EntryWorld w;
    w.start();
    bool openAfterModified = false, openAfterSpace = true;
    ASSERT_TRUE(pickNew(w, [&](EntryDialog* f) {
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
                 f->storeButton, f->cancelButton, f->colorChoices[1]}) {
            for (const Qt::KeyboardModifier m : {Qt::ControlModifier, Qt::ShiftModifier}) {
                b->setFocus();
                QTest::keyClick(b, Qt::Key_Space, m);
            }
        }
        openAfterModified = f->isVisible() && f->colorChoices[0]->isChecked();
        f->storeButton->setFocus();
        QTest::keyClick(f->storeButton, Qt::Key_Space);
        openAfterSpace = f->isVisible();
    }));
    EXPECT_TRUE(openAfterModified);
    EXPECT_FALSE(openAfterSpace) << "Space alone presses 入力";
    EXPECT_EQ(storage::readWeek(w.weekFile(), storage::IfMissing::ReadEmpty).size(), 1u);
}

}  // namespace
}  // namespace diary::testing
