// Dragging entries in the weekly window with the mouse, and taking each change back and
// doing it again from the Edit menu's keys: the stored bytes after each.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "entry/entry_world.h"
#include "memo/month_window.h"
#include "support_qt/qt_input.h"
#include "week/span_pick.h"

namespace diary {
namespace {

using storage::ScheduleRecord;
using testing::EntryWorld;
using testing::ModalDriver;

constexpr float kRed = 4;

// A record as the file gives it back: its text padded to the field.
ScheduleRecord asStored(const ScheduleRecord& r) {
    return ScheduleRecord::decode(r.encode());
}

class WeekWindowDragTest : public ::testing::Test {
  protected:
    void SetUp() override {
        w.store(EntryWorld::record(1, 14, 0, 15, 0, 0, "朝会"));
        w.store(dentist);
        w.store(EntryWorld::record(5, 9, 0, 9, 30, 0, "電話"));
        w.start();
    }

    // A drag as the user makes it: pressed at a view point, moved by whole pixels (first
    // beyond the drag distance and then to where it ends), let go there.
    void drag(QPointF from, QPoint by) {
        const QPoint at = w.pixelOf(from.x(), from.y());
        QTest::mousePress(w.form->entryArea(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(w.form->entryArea(), at + by * 2);
        QTest::mouseMove(w.form->entryArea(), at + by);
        QTest::mouseRelease(w.form->entryArea(), Qt::LeftButton, Qt::NoModifier, at + by);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QApplication::setActiveWindow(w.form.get());
        QTest::keyClick(w.form.get(), k, mods);
    }
    std::vector<ScheduleRecord> stored() const {
        return storage::readWeek(w.weekFile(), storage::IfMissing::ReadEmpty);
    }
    QAction* action(const QWidget& window, const char* name) const {
        return window.findChild<QAction*>(QLatin1String(name));
    }

    // Wednesday 9:00-10:00, red: block x 2330 .. 2380, y 1650 .. 1950.
    const ScheduleRecord dentist = EntryWorld::record(3, 9, 0, 10, 0, kRed, "歯医者");
    EntryWorld w;
};

TEST_F(WeekWindowDragTest, EachDragIsStoredInPlaceAndUndoneAndRedoneByteForByte) {
    const double x = week::columnX(3) + 25;
    struct {
        const char* name;
        QPointF from;
        QPoint by;  // pixels: 15 view units each at 100 %
        ScheduleRecord expected;
        const char* undoCaption;
    } cases[] = {
        {"move within the day",
         {x, 1800},
         {0, 20},
         EntryWorld::record(3, 10, 0, 11, 0, kRed, "歯医者"),
         "元に戻す(&U)：予定「歯医者」の移動"},
        {"move to Friday",
         {x, 1800},
         {133, 0},
         EntryWorld::record(5, 9, 0, 10, 0, kRed, "歯医者"),
         "元に戻す(&U)：予定「歯医者」の移動"},
        {"end later",
         {x, 1950},
         {0, 10},
         EntryWorld::record(3, 9, 0, 10, 30, kRed, "歯医者"),
         "元に戻す(&U)：予定「歯医者」の時間の変更"},
        {"start earlier",
         {x, 1650},
         {0, -10},
         EntryWorld::record(3, 8, 30, 10, 0, kRed, "歯医者"),
         "元に戻す(&U)：予定「歯医者」の時間の変更"},
    };
    const std::string before = w.fileBytes();
    for (const auto& c : cases) {
        drag(c.from, c.by);
        const std::vector<ScheduleRecord> now = stored();
        ASSERT_EQ(now.size(), 3u) << c.name;
        // The entry keeps its place in the file, its colour and text; the others are as
        // they were.
        EXPECT_EQ(now[1], asStored(c.expected)) << c.name;
        std::string expected = before;
        expected.replace(ScheduleRecord::kSize, ScheduleRecord::kSize, c.expected.encode());
        EXPECT_EQ(w.fileBytes(), expected) << c.name;
        // The week shows it where it went (below Friday's own entry there).
        const week::EntryPlace place = week::entryPlace(c.expected);
        EXPECT_EQ(w.pixel(place.box.x1 + 25, place.box.y1 + 0.75 * (place.box.y2 - place.box.y1)),
                  testing::kLightRed)
            << c.name;
        EXPECT_EQ(action(*w.form, "undoAction")->text(), QString::fromUtf8(c.undoCaption))
            << c.name;

        key(Qt::Key_Z);
        EXPECT_EQ(w.fileBytes(), before) << c.name;
        EXPECT_EQ(w.pixel(x, 1800), testing::kLightRed) << c.name;
        key(Qt::Key_Y);
        EXPECT_EQ(w.fileBytes(), expected) << c.name;
        key(Qt::Key_Z);
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(w.fileBytes(), expected) << c.name;
        key(Qt::Key_Z);
        ASSERT_EQ(w.fileBytes(), before) << c.name;
    }
    EXPECT_TRUE(w.world.boxes.shown.empty());
}

TEST_F(WeekWindowDragTest, TheOutlineAndTheStatusBarFollowThePointer_EscCancels) {
    const QImage area = w.area();
    const QPoint at = w.pixelOf(week::columnX(3) + 25, 1800);
    QTest::mousePress(w.form->entryArea(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(w.form->entryArea(), at + QPoint(0, 30));  // 450 units: 1:30 later
    auto* outline = w.form->entryArea()->findChild<QWidget*>("DragOutline");
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->isVisible());
    EXPECT_TRUE(w.form->entryArea()->draggingEntry());
    EXPECT_EQ(w.form->timeHint()->text(), QStringLiteral("10:30～11:30"));
    const QPoint top = w.pixelOf(week::columnX(3), week::yOfTime(10, 30));
    EXPECT_NEAR(outline->geometry().top(), top.y() - 2, 1);

    QTest::keyClick(w.form->entryArea(), Qt::Key_Escape);
    EXPECT_FALSE(outline->isVisible());
    EXPECT_FALSE(w.form->entryArea()->draggingEntry());
    QTest::mouseRelease(w.form->entryArea(), Qt::LeftButton, Qt::NoModifier, at + QPoint(0, 30));
    EXPECT_EQ(stored()[1], asStored(dentist));
    EXPECT_EQ(w.area(), area);
    EXPECT_FALSE(action(*w.form, "undoAction")->isEnabled());
    EXPECT_EQ(action(*w.form, "undoAction")->text(), QStringLiteral("元に戻す(&U)"));
    // The next move shows the time under the pointer again.
    QTest::mouseMove(w.form->entryArea(), at);
    EXPECT_TRUE(w.form->timeHint()->text().startsWith(QStringLiteral("その時間は")));
}

// A release lost while dragging (the window lost the mouse) leaves no drag behind: the next
// left press is a click of its own, and the entry stays where it was.
TEST_F(WeekWindowDragTest, ALeftPressAfterALostReleaseIsANewClick) {
    const QPoint at = w.pixelOf(week::columnX(3) + 25, 1800);
    QTest::mousePress(w.form->entryArea(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(w.form->entryArea(), at + QPoint(0, 30));
    ASSERT_TRUE(w.form->entryArea()->draggingEntry());
    // A right press meanwhile does nothing.
    QTest::mousePress(w.form->entryArea(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_TRUE(w.form->entryArea()->draggingEntry());
    w.clickTime(Qt::LeftButton, 6, 11, 0);  // Saturday, where no entry is
    EXPECT_FALSE(w.form->entryArea()->draggingEntry());
    EXPECT_FALSE(w.form->entryArea()->findChild<QWidget*>("DragOutline")->isVisible());
    EXPECT_TRUE(w.form->entryArea()->pendingStart().has_value());
    EXPECT_EQ(stored()[1], asStored(dentist));
}

// A press on an entry that does not move is the click it always was: the first of the two
// clicks of a new span, whose second opens the new entry dialog.
TEST_F(WeekWindowDragTest, APressThatDoesNotMoveStaysAClick) {
    const QPoint at = w.pixelOf(week::columnX(3) + 25, 1800);
    QTest::mousePress(w.form->entryArea(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(w.form->entryArea(), at + QPoint(3, 3));  // within the drag distance
    QTest::mouseRelease(w.form->entryArea(), Qt::LeftButton, Qt::NoModifier, at + QPoint(3, 3));
    EXPECT_TRUE(w.form->entryArea()->pendingStart().has_value());
    ModalDriver driver([](QWidget*) {});
    w.clickTime(Qt::LeftButton, 3, 11, 0);
    EXPECT_EQ(driver.windowName(), QStringLiteral("Form2"));
    EXPECT_EQ(w.lastPick.y1, 1800);
    EXPECT_EQ(stored()[1], asStored(dentist));
}

TEST_F(WeekWindowDragTest, UndoIsRefusedAfterAnOutsideChangeOfTheWeek_TheFilesStayAsTheyAre) {
    drag({week::columnX(3) + 25.0, 1800}, {0, 20});
    // A sync (or the Windows program on a shared folder) adds an entry to the week.
    storage::appendWeekRecord(w.weekFile(), EntryWorld::record(6, 9, 0, 10, 0, 0, "同期"));
    const std::string changed = w.fileBytes();
    key(Qt::Key_Z);
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_TRUE(w.world.boxes.shown[0].text.startsWith(
        QStringLiteral("元に戻せません。2003/12/29 からの週の予定が、")))
        << w.world.boxes.shown[0].text.toStdString();
    EXPECT_EQ(w.fileBytes(), changed);
    // The refused step has left the history.
    EXPECT_FALSE(action(*w.form, "undoAction")->isEnabled());
    EXPECT_FALSE(action(*w.form, "redoAction")->isEnabled());
}

// The entry dialogs' writes are steps too: a new entry goes again with its file, a delete
// comes back at its place among the others.
TEST_F(WeekWindowDragTest, NewEntryAndDeleteFromTheDialogsAreSteps) {
    const std::string before = w.fileBytes();
    {
        ModalDriver driver([](QWidget* d) {
            if (auto* f = testing::entryDialogOf(d, "Form3")) f->deleteButton->click();
        });
        w.click(Qt::RightButton, 400, week::yOfTime(14, 30));
        ASSERT_TRUE(driver.opened());
    }
    ASSERT_EQ(stored().size(), 2u);
    EXPECT_EQ(action(*w.form, "undoAction")->text(),
              QStringLiteral("元に戻す(&U)：予定「朝会」の削除"));
    key(Qt::Key_Z);
    EXPECT_EQ(w.fileBytes(), before);

    ASSERT_TRUE(testing::pickNew(w, [](EntryDialog* f) {
        testing::typeText(f->text, QStringLiteral("会議"));
        f->storeButton->click();
    }));
    ASSERT_EQ(stored().size(), 4u);
    EXPECT_EQ(action(*w.form, "undoAction")->text(),
              QStringLiteral("元に戻す(&U)：予定「会議」の追加"));
    key(Qt::Key_Z);
    EXPECT_EQ(w.fileBytes(), before);
    EXPECT_EQ(action(*w.form, "redoAction")->text(),
              QStringLiteral("やり直し(&R)：予定「会議」の追加"));
    key(Qt::Key_Y);
    EXPECT_EQ(stored().size(), 4u);
}

// Alt with the arrows on the entry Tab reached: each key one step, the keyboard's cursor
// going with the entry.
TEST_F(WeekWindowDragTest, AltArrowsMoveTheEntryTabReached) {
    const std::string before = w.fileBytes();
    const auto press = [&](Qt::Key k, Qt::KeyboardModifiers mods) {
        QTest::keyClick(w.form->entryArea(), k, mods);
    };
    press(Qt::Key_Tab, Qt::NoModifier);  // Monday's 朝会
    press(Qt::Key_Tab, Qt::NoModifier);  // Wednesday's 歯医者
    struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        ScheduleRecord expected;
    } steps[] = {
        {Qt::Key_Down, Qt::AltModifier, EntryWorld::record(3, 9, 10, 10, 10, kRed, "歯医者")},
        {Qt::Key_Right, Qt::AltModifier, EntryWorld::record(4, 9, 10, 10, 10, kRed, "歯医者")},
        {Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier,
         EntryWorld::record(4, 9, 10, 10, 20, kRed, "歯医者")},
        {Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier,
         EntryWorld::record(4, 9, 10, 10, 10, kRed, "歯医者")},
        {Qt::Key_Up, Qt::AltModifier, EntryWorld::record(4, 9, 0, 10, 0, kRed, "歯医者")},
        {Qt::Key_Left, Qt::AltModifier, EntryWorld::record(3, 9, 0, 10, 0, kRed, "歯医者")},
        {Qt::Key_Left, Qt::AltModifier, EntryWorld::record(2, 9, 0, 10, 0, kRed, "歯医者")},
    };
    for (const auto& step : steps) {
        press(step.key, step.mods);
        ASSERT_EQ(stored().size(), 3u);
        EXPECT_EQ(stored()[1], asStored(step.expected)) << step.key << " " << step.mods;
        EXPECT_EQ(w.form->entryArea()->keySlot(), week::entrySlot(step.expected));
    }
    EXPECT_EQ(action(*w.form, "undoAction")->text(),
              QStringLiteral("元に戻す(&U)：予定「歯医者」の移動"));
    for (std::size_t i = 0; i < std::size(steps); ++i) key(Qt::Key_Z);
    EXPECT_EQ(w.fileBytes(), before);
    EXPECT_FALSE(action(*w.form, "undoAction")->isEnabled());

    // Once the cursor went elsewhere by the arrows, Alt moves nothing.
    press(Qt::Key_Down, Qt::NoModifier);
    press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(w.fileBytes(), before);
}

// One history for both windows: the month window's Edit menu takes back what was done in
// the weekly one.
TEST_F(WeekWindowDragTest, TheMonthWindowSharesTheHistory) {
    drag({week::columnX(3) + 25.0, 1800}, {0, 20});
    const std::string moved = w.fileBytes();
    w.form->monthMemoAction()->trigger();
    MonthWindow* month = Commands::of(*w.form)->monthWindow();
    ASSERT_NE(month, nullptr);
    QAction* undo = action(*month, "undoAction");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), QStringLiteral("元に戻す(&U)：予定「歯医者」の移動"));
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->trigger();
    EXPECT_NE(w.fileBytes(), moved);
    EXPECT_EQ(stored()[1], asStored(dentist));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(action(*w.form, "redoAction")->isEnabled());
    // Its menu stands after ファイル, as in the weekly window.
    const QList<QAction*> bar = month->menuBar()->actions();
    ASSERT_GE(bar.size(), 2);
    EXPECT_EQ(bar[1]->text(), QStringLiteral("編集(&E)"));
}

}  // namespace
}  // namespace diary
