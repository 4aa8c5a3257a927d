// The weekly window from the keyboard: a cursor of one ten-minute slot, drawn over the
// week area, that picks spans and opens entries as the mouse does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "entry/entry_dialog.h"
#include "entry/entry_world.h"
#include "text/cp932.h"
#include "week/key_cursor.h"

namespace diary {
namespace {

using testing::EntryWorld;
using testing::ModalDriver;

class WeekWindowKeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override { w.start(); }

    // A key as the user presses it: to the widget that has the focus of the weekly window,
    // which is active again once a dialog closed (the window manager's part).
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1) {
        if (!QApplication::activeWindow()) QApplication::setActiveWindow(w.form.get());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, w.form->entryArea()) << "the week area does not have the focus";
        for (int i = 0; i < times; ++i) QTest::keyClick(focus, static_cast<Qt::Key>(key), mods);
    }
    QWidget* cursor() const { return w.form->entryArea()->findChild<QWidget*>("KeyCursor"); }
    // The cursor's slot as it shows: the view point at its middle.
    QPointF cursorMiddle() const {
        return w.form->entryArea()->toView(QRectF(cursor()->geometry()).center());
    }
    std::vector<storage::ScheduleRecord> stored() const {
        return storage::readWeek(w.weekFile(), storage::IfMissing::ReadEmpty);
    }

    EntryWorld w;  // Wednesday 31 December 2003, the week of Monday 29 December
};

TEST_F(WeekWindowKeyboardTest, ArrowsMoveASlotDrawnOverTheArea_TheMouseTakesItAway) {
    const QImage before = w.area();
    EXPECT_FALSE(w.form->entryArea()->keySlot().has_value());
    press(Qt::Key_Down);  // the first key shows it: 9:00 of today, a Wednesday
    ASSERT_NE(cursor(), nullptr);
    EXPECT_TRUE(cursor()->isVisible());
    EXPECT_EQ(w.form->entryArea()->keySlot(), (week::KeySlot{3, 1650}));
    EXPECT_EQ(w.form->timeHint()->text(), QStringLiteral("その時間は9:00です"));
    // Over Wednesday's band at 9:00 to 9:10.
    const QPointF middle = cursorMiddle();
    EXPECT_NEAR(middle.x(), week::columnLeft(3) + 500, 40);
    EXPECT_NEAR(middle.y(), 1675, 40);
    EXPECT_GE(cursor()->height(), 4);

    press(Qt::Key_Right);
    press(Qt::Key_Down, Qt::NoModifier, 2);
    press(Qt::Key_PageDown);
    EXPECT_EQ(w.form->entryArea()->keySlot(),
              (week::KeySlot{4, static_cast<double>(week::yOfTime(10, 20))}));
    EXPECT_EQ(w.form->timeHint()->text(), QStringLiteral("その時間は10:20です"));
    EXPECT_NEAR(cursorMiddle().x(), week::columnLeft(4) + 500, 40);
    EXPECT_NEAR(cursorMiddle().y(), week::yOfTime(10, 25), 40);
    press(Qt::Key_Left, Qt::NoModifier, 9);
    EXPECT_EQ(w.form->entryArea()->keySlot()->day, 1);

    // Over the drawing, not in it: the area's image (what printing and repaints use) is
    // untouched, while the window shows the cursor's colour there.
    EXPECT_EQ(w.area(), before);
    const QPoint inSlot = w.form->entryArea()->mapTo(w.form.get(), cursor()->geometry().center());
    EXPECT_NE(w.form->grab().toImage().pixelColor(inSlot), QColor(Qt::white));

    // A move of the mouse over the area hides it; a move reported where the pointer
    // already was does not.
    QTest::mouseMove(w.form->entryArea(), w.pixelOf(5000, 3000));
    EXPECT_FALSE(cursor()->isVisible());
    EXPECT_FALSE(w.form->entryArea()->keySlot().has_value());
    press(Qt::Key_Up);
    QTest::mouseMove(w.form->entryArea(), w.pixelOf(5000, 3000));
    EXPECT_TRUE(cursor()->isVisible());
    QTest::mouseClick(w.form->entryArea(), Qt::RightButton, Qt::NoModifier, w.pixelOf(5000, 3000));
    EXPECT_FALSE(cursor()->isVisible());
}

// Enter marks the start, a second Enter the end, and the new entry dialog stores the span
// of the slots between them, in the column of the second.
TEST_F(WeekWindowKeyboardTest, TwoEntersPickASpanForTheNewEntryDialog) {
    struct Case {
        const char* name;
        int startDay, startDown;  // Right and Down presses from Monday 9:00 before the start
        int endRight, endDown;    // after it (negative: Left, Up)
        int day;                  // of the stored entry
        int h1, m1, h2, m2;
    } cases[] = {
        {"Downwards_BothSlotsIncluded", 1, 6, 0, 5, 2, 10, 0, 11, 0},
        {"OneSlot_TenMinutes", 2, 9, 0, 0, 3, 10, 30, 10, 40},
        {"Upwards_FromTheEndSlotsTopToTheStart", 3, 12, 0, -6, 4, 10, 0, 11, 0},
        {"EndInAnotherColumn_TakesThatColumn", 0, 0, 2, 3, 3, 9, 0, 9, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t count = stored().size();
        press(Qt::Key_Down);  // shows the cursor the first time, else moves it
        // To Monday 9:00.
        press(Qt::Key_Left, Qt::NoModifier, 7);
        while (w.form->entryArea()->keySlot()->top > 1650) press(Qt::Key_Up);
        while (w.form->entryArea()->keySlot()->top < 1650) press(Qt::Key_Down);
        press(Qt::Key_Right, Qt::NoModifier, c.startDay);
        press(Qt::Key_Down, Qt::NoModifier, c.startDown);
        {
            ModalDriver none([](QWidget*) {});
            press(Qt::Key_Return);
            EXPECT_FALSE(none.opened()) << "the first Enter opened a dialog";
        }
        EXPECT_TRUE(w.form->entryArea()->pendingStart().has_value());
        press(c.endRight >= 0 ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier, std::abs(c.endRight));
        press(c.endDown >= 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier, std::abs(c.endDown));
        QString times;
        ModalDriver dialog([&](QWidget* d) {
            EntryDialog* f = testing::entryDialogOf(d, "Form2");
            ASSERT_NE(f, nullptr);
            times = testing::times(f);
            f->text->setPlainText(QStringLiteral("キー"));
            f->storeButton->click();
        });
        press(Qt::Key_Enter, Qt::KeypadModifier);
        ASSERT_TRUE(dialog.opened());
        EXPECT_FALSE(w.form->entryArea()->pendingStart().has_value());
        const auto records = stored();
        ASSERT_EQ(records.size(), count + 1) << times.toStdString();
        EXPECT_EQ(records.back().x, week::columnX(c.day));
        EXPECT_EQ(records.back().y1, week::yOfTime(c.h1, c.m1));
        EXPECT_EQ(records.back().y2, week::yOfTime(c.h2, c.m2));
    }
}

// On an entry, Enter and the menu key open its change and delete dialog; Space picks
// there all the same, so a span may start over an entry.
TEST_F(WeekWindowKeyboardTest, OnAnEntryEnterAndTheMenuKeyOpenIt_SpacePicks) {
    w.store(EntryWorld::record(4, 14, 0, 15, 30, 4, "会議"));
    w.store(EntryWorld::record(2, 9, 5, 9, 8, 0, "電話"));
    const auto opened = [&](int key, Qt::KeyboardModifiers mods) {
        QString text;
        ModalDriver dialog([&](QWidget* d) {
            if (EntryDialog* f = testing::entryDialogOf(d, "Form3")) text = f->text->toPlainText();
        });
        press(key, mods);
        return dialog.opened() ? text : QStringLiteral("(none)");
    };
    press(Qt::Key_Down);  // Wednesday 9:00
    press(Qt::Key_Left);  // Tuesday 9:00: the three-minute entry lies in it
    EXPECT_EQ(cp932::trimRight(opened(Qt::Key_Return, Qt::NoModifier).toStdString()), "電話");
    press(Qt::Key_Right, Qt::NoModifier, 2);
    press(Qt::Key_PageDown, Qt::NoModifier, 5);  // Thursday 14:00
    press(Qt::Key_Down, Qt::NoModifier, 8);      // 15:20, the entry's last slot
    EXPECT_EQ(cp932::trimRight(opened(Qt::Key_Menu, Qt::NoModifier).toStdString()), "会議");
    EXPECT_EQ(cp932::trimRight(opened(Qt::Key_F10, Qt::ShiftModifier).toStdString()), "会議");
    press(Qt::Key_Down);  // 15:30: the entry ends where the slot begins
    EXPECT_EQ(opened(Qt::Key_Menu, Qt::NoModifier), QStringLiteral("(none)"));
    press(Qt::Key_Up);

    EXPECT_EQ(opened(Qt::Key_Space, Qt::NoModifier), QStringLiteral("(none)"));
    EXPECT_TRUE(w.form->entryArea()->pendingStart().has_value())
        << "Space over an entry marks a start";
    press(Qt::Key_Down);
    const std::size_t count = stored().size();
    ModalDriver dialog([](QWidget* d) {
        EntryDialog* f = testing::entryDialogOf(d, "Form2");
        ASSERT_NE(f, nullptr);
        f->text->setPlainText(QStringLiteral("重ねて"));
        f->storeButton->click();
    });
    press(Qt::Key_Return);  // with a start marked, Enter ends the pick over the entry
    ASSERT_TRUE(dialog.opened());
    ASSERT_EQ(stored().size(), count + 1);
    EXPECT_EQ(stored().back().y1, week::yOfTime(15, 20));
    EXPECT_EQ(stored().back().y2, week::yOfTime(15, 40));
}

// Tab visits the week's entries by day and time, whatever order the file holds them in,
// round to the first after the last; Shift+Tab goes back. Enter then opens the one reached.
TEST_F(WeekWindowKeyboardTest, TabGoesFromEntryToEntryInTimeOrder) {
    w.store(EntryWorld::record(4, 14, 0, 15, 30, 4, "木曜午後"));
    w.store(EntryWorld::record(1, 9, 0, 10, 0, 0, "月曜朝"));
    w.store(EntryWorld::record(4, 9, 0, 9, 30, 1, "木曜朝"));
    w.store(EntryWorld::record(7, 20, 0, 21, 0, 0, "日曜夜"));
    const auto slot = [](int d, int h, int m) {
        return week::KeySlot{d, static_cast<double>(week::yOfTime(h, m))};
    };
    const week::KeySlot order[] = {slot(1, 9, 0), slot(4, 9, 0), slot(4, 14, 0), slot(7, 20, 0)};
    for (const week::KeySlot& s : order) {
        press(Qt::Key_Tab);
        EXPECT_EQ(w.form->entryArea()->keySlot(), s);
    }
    press(Qt::Key_Tab);
    EXPECT_EQ(w.form->entryArea()->keySlot(), order[0]) << "round to the first";
    EXPECT_EQ(QApplication::focusWidget(), w.form->entryArea()) << "Tab left the week area";
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.form->entryArea()->keySlot(), order[3]);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.form->entryArea()->keySlot(), order[2]);
    QString text;
    ModalDriver dialog([&](QWidget* d) {
        if (EntryDialog* f = testing::entryDialogOf(d, "Form3")) text = f->text->toPlainText();
    });
    press(Qt::Key_Return);
    ASSERT_TRUE(dialog.opened());
    EXPECT_EQ(cp932::trimRight(text.toStdString()), "木曜午後");

    // From a slot the arrows moved to: the next entry after it.
    press(Qt::Key_Left, Qt::NoModifier, 2);  // Tuesday 14:00
    press(Qt::Key_Tab);
    EXPECT_EQ(w.form->entryArea()->keySlot(), order[1]);
}

}  // namespace
}  // namespace diary
