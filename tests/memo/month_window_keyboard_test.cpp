// The month window from the keyboard: the arrows move a cursor over the days, Enter opens
// the day's memo, Space shows the day's week.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "memo/memo_world.h"

namespace diary {
namespace {

class MonthWindowKeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        month = &w.openMonth();  // February 2000, today the 10th
        QApplication::setActiveWindow(month);
    }
    void press(int key, int times = 1) {
        for (int i = 0; i < times; ++i) QTest::keyClick(month, static_cast<Qt::Key>(key));
    }
    QWidget* cursor() const { return month->findChild<QWidget*>(QStringLiteral("DayCursor")); }
    // The cursor is shown around day d's number and memo line.
    void expectCursorOn(int d) const {
        ASSERT_NE(cursor(), nullptr);
        EXPECT_TRUE(cursor()->isVisible());
        EXPECT_EQ(month->keyDay(), d);
        const QRect row = month->Label1[static_cast<std::size_t>(d)]->geometry().united(
            month->Label5[static_cast<std::size_t>(d)]->geometry());
        EXPECT_TRUE(cursor()->geometry().contains(row)) << "not around day " << d;
        const QRect other = month->Label5[static_cast<std::size_t>(d == 1 ? 2 : d - 1)]->geometry();
        EXPECT_FALSE(cursor()->geometry().contains(other.center()));
    }

    testing::MemoWorld w;
    MonthWindow* month = nullptr;
};

TEST_F(MonthWindowKeyboardTest, ArrowsMoveFromDayToDay_EnterOpensTheDaysMemo) {
    EXPECT_FALSE(month->keyDay().has_value());
    press(Qt::Key_Down);  // the first key shows the cursor on today
    expectCursorOn(10);
    press(Qt::Key_Right);
    expectCursorOn(26);
    press(Qt::Key_Down, 5);  // February 2000 has 29 days
    expectCursorOn(29);
    press(Qt::Key_Left);
    expectCursorOn(13);

    QString caption;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<MemoDialog*>(QApplication::activeModalWidget())) {
            caption = dialog->windowTitle();
            dialog->reject();
        }
    });
    press(Qt::Key_Return);
    EXPECT_EQ(caption, QStringLiteral("02月13日"));
    EXPECT_EQ(month->index1, 13);

    // Space shows the day's week in the weekly window, as a click on its number does.
    press(Qt::Key_Down, 4);
    expectCursorOn(17);
    QApplication::setActiveWindow(month);
    press(Qt::Key_Space);
    EXPECT_EQ(w.weekWindow->header()->dateText(1)->text(), QStringLiteral("2000/02/14"));
    EXPECT_FALSE(month->isVisible());
    EXPECT_TRUE(w.weekWindow->isVisible()) << "the week is shown at once";
}

TEST_F(MonthWindowKeyboardTest, TheCursorKeepsToTheMonthShown_AndTheMouseTakesItAway) {
    month->nextMonth();  // March 2000: not today's month, the cursor starts on the 1st
    press(Qt::Key_Up);
    expectCursorOn(1);
    press(Qt::Key_Right);
    press(Qt::Key_Down, 15);
    expectCursorOn(31);
    month->previousMonth();  // February: the 31st is gone, the 29th takes its place
    expectCursorOn(29);

    const auto run = testing::pressMemoLine(*month, 3, [](MemoDialog&) {});
    EXPECT_TRUE(run.opened);
    EXPECT_FALSE(cursor()->isVisible());
    EXPECT_FALSE(month->keyDay().has_value());
}

}  // namespace
}  // namespace diary
