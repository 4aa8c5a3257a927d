// The search as the user reaches it: Ctrl+F in either window, a query, a pick, and the
// week or month that then shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include "drawing/qt_canvas_view.h"
#include "memo/memo_world.h"
#include "search/search_dialog.h"
#include "storage/memo_file.h"
#include "support_qt/qt_input.h"
#include "support_qt/week_world.h"

namespace diary {
namespace {

using testing::typeText;
using testing::whenModal;
using testing::ymd;

class SearchCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const Date monday = ymd(2003, 12, 29);
        storage::makeWeekFolders(w.home(), monday);
        storage::appendWeekRecord(storage::weekFilePath(w.home(), monday),
                                  testing::weekRecord(monday, 2, 9, 0, 9, 30, 0, "散髪"));
        storage::appendWeekRecord(storage::weekFilePath(w.home(), monday),
                                  testing::weekRecord(monday, 4, 14, 0, 15, 30, 4, "歯医者 検診"));
        storage::makeMemoFolders(w.home(), 2004);
        storage::appendMemo(storage::memoFilePath(w.home(), 2004, 3),
                            storage::MemoRecord{17, "ハイシャの予約をとる"});
    }

    // Makes `window` the active one, as it is when the user presses a key in it. Call it
    // before whenModal: waiting for the activation runs the events that whenModal posts.
    static void activate(QWidget& window) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Opens the search from `window` with Ctrl+F, types `query` and presses Enter.
    static void searchAndPick(QWidget& window, const QString& query) {
        activate(window);
        bool opened = false;
        whenModal<SearchDialog>([&](SearchDialog& dialog) {
            opened = true;
            typeText(dialog.Text1, query);
            QTest::keyClick(dialog.Text1, Qt::Key_Return);
        });
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(opened) << "Ctrl+F opened no search dialog";
    }

    QWidget* entryMark() const {
        return w.weekWindow->entryArea()->findChild<QWidget*>(QStringLiteral("EntryMark"));
    }

    testing::MemoWorld w;  // today 10 February 2000, its week shown
};

TEST_F(SearchCommandTest, TheMoveMenuOfBothWindowsHoldsTheSearch) {
    auto* weeklyItem = w.weekWindow->findChild<QAction*>(QStringLiteral("mnuIdoukensaku"));
    ASSERT_NE(weeklyItem, nullptr);
    EXPECT_EQ(weeklyItem->text(), QStringLiteral("検索(&F)..."));
    EXPECT_EQ(weeklyItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(w.weekWindow->moveMenu()->actions().contains(weeklyItem));

    MonthWindow& month = w.openMonth();
    auto* monthItem = month.findChild<QAction*>(QStringLiteral("mnuIdoukensaku"));
    ASSERT_NE(monthItem, nullptr);
    EXPECT_EQ(monthItem->text(), QStringLiteral("検索(&F)..."));
    EXPECT_EQ(monthItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(month.moveMenu->actions().contains(monthItem));
}

TEST_F(SearchCommandTest, AnEntryPickedInTheWeeklyWindowShowsItsWeekMarked) {
    ASSERT_EQ(w.weekWindow->header()->dateText(1)->text(), QStringLiteral("2000/02/07"));
    searchAndPick(*w.weekWindow, QStringLiteral("歯医者"));

    EXPECT_EQ(w.weekWindow->header()->dateText(1)->text(), QStringLiteral("2003/12/29"));
    EXPECT_EQ(w.weekWindow->header()->yearLabel()->text(), QStringLiteral("2004"));
    // The week's entries are drawn: the picked one (red, Thursday) and the other.
    EXPECT_EQ(w.weekWindow->entryArea()->colorAt(3330 + 25, week::yOfTime(14, 45)),
              QColor(255, 192, 192));
    EXPECT_EQ(w.weekWindow->entryArea()->colorAt(1330 + 25, week::yOfTime(9, 15)),
              QColor(192, 192, 192));
    // The mark lies over the picked entry, in its day column only.
    QWidget* mark = entryMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    const QRect onArea = mark->geometry();
    EXPECT_TRUE(
        onArea.contains(w.weekWindow->entryArea()->toWidget(3330 + 25, week::yOfTime(14, 0))));
    EXPECT_TRUE(
        onArea.contains(w.weekWindow->entryArea()->toWidget(3330 + 25, week::yOfTime(15, 30))));
    EXPECT_FALSE(
        onArea.contains(w.weekWindow->entryArea()->toWidget(2330 + 25, week::yOfTime(14, 45))));
    EXPECT_FALSE(
        onArea.contains(w.weekWindow->entryArea()->toWidget(4330 + 25, week::yOfTime(14, 45))));
    EXPECT_FALSE(
        onArea.contains(w.weekWindow->entryArea()->toWidget(3330 + 25, week::yOfTime(12, 0))));
    // ... for a moment only, and the entry's drawing is still there after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mark->isVisible(); }, 5000));
    EXPECT_EQ(w.weekWindow->entryArea()->colorAt(3330 + 25, week::yOfTime(14, 45)),
              QColor(255, 192, 192));
}

TEST_F(SearchCommandTest, AnEntryPickedInTheMonthWindowGoesBackToTheWeeklyWindow) {
    MonthWindow& month = w.openMonth();
    ASSERT_TRUE(month.isVisible());
    searchAndPick(month, QStringLiteral("検診"));
    EXPECT_TRUE(w.weekWindow->isVisible());
    EXPECT_FALSE(month.isVisible());
    EXPECT_EQ(w.weekWindow->header()->dateText(1)->text(), QStringLiteral("2003/12/29"));
    ASSERT_NE(entryMark(), nullptr);
    EXPECT_TRUE(entryMark()->isVisible());
}

TEST_F(SearchCommandTest, AMemoPickedShowsItsMonthInTheMonthWindow) {
    // From the weekly window: the month window opens on the memo's month.
    searchAndPick(*w.weekWindow, QStringLiteral("予約"));
    MonthWindow* month = w.commands->monthWindow();
    ASSERT_NE(month, nullptr);
    EXPECT_TRUE(month->isVisible());
    EXPECT_FALSE(w.weekWindow->isVisible());
    EXPECT_EQ(month->Label6->text(), QStringLiteral("2004"));
    EXPECT_EQ(month->Label4->text(), QStringLiteral("3"));
    EXPECT_EQ(month->Label5[17]->text().trimmed(), QStringLiteral("ハイシャの予約をとる"));
    auto* mark = month->findChild<QWidget*>(QStringLiteral("MemoMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_TRUE(mark->geometry().contains(month->Label5[17]->geometry()));

    // From the month window on another month: it moves to the memo's month.
    month->previousMonth();
    month->previousMonth();
    ASSERT_EQ(month->Label4->text(), QStringLiteral("1"));
    searchAndPick(*month, QStringLiteral("はいしゃ　予約"));
    EXPECT_EQ(month->Label4->text(), QStringLiteral("3"));
    EXPECT_EQ(month->Label5[17]->text().trimmed(), QStringLiteral("ハイシャの予約をとる"));
    EXPECT_TRUE(month->isVisible());
}

TEST_F(SearchCommandTest, ClosingTheDialogWithoutAPickChangesNothing) {
    activate(*w.weekWindow);
    whenModal<SearchDialog>([](SearchDialog& dialog) {
        typeText(dialog.Text1, QStringLiteral("歯医者"));
        QTest::keyClick(dialog.Text1, Qt::Key_Escape);
    });
    QTest::keyClick(w.weekWindow.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(w.weekWindow->header()->dateText(1)->text(), QStringLiteral("2000/02/07"));
    EXPECT_EQ(entryMark(), nullptr);
    EXPECT_EQ(w.commands->monthWindow(), nullptr);
}

// The next opening, from either window, finds the query and the list as they were left,
// answered from the diary as it is then, with the same row current.
TEST_F(SearchCommandTest, TheNextOpeningKeepsTheQueryAndItsList) {
    storage::appendMemo(storage::memoFilePath(w.home(), 2004, 3),
                        storage::MemoRecord{18, "歯医者の帰りに本屋"});
    activate(*w.weekWindow);
    whenModal<SearchDialog>([](SearchDialog& dialog) {
        EXPECT_TRUE(dialog.Text1->text().isEmpty());
        typeText(dialog.Text1, QStringLiteral("歯医者"));
        ASSERT_EQ(dialog.hits().size(), 2u);
        QTest::keyClick(dialog.Text1, Qt::Key_Down);
        QTest::keyClick(dialog.Text1, Qt::Key_Escape);
    });
    QTest::keyClick(w.weekWindow.get(), Qt::Key_F, Qt::ControlModifier);

    MonthWindow& month = w.openMonth();
    activate(month);
    bool opened = false;
    whenModal<SearchDialog>([&](SearchDialog& dialog) {
        opened = true;
        EXPECT_EQ(dialog.Text1->text(), QStringLiteral("歯医者"));
        EXPECT_EQ(dialog.hits().size(), 2u);
        EXPECT_EQ(dialog.currentRow(), 1);
        EXPECT_EQ(dialog.Label1->text(), QStringLiteral("2件"));
        // Typing starts a new query rather than adding to the old one.
        typeText(dialog.Text1, QStringLiteral("散髪"));
        EXPECT_EQ(dialog.Text1->text(), QStringLiteral("散髪"));
    });
    QTest::keyClick(&month, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(opened);
}

// The dialog opens beside the window it was called from. The test screen (800 pixels) has
// room on neither side of the month window at its left edge: the dialog stands against the
// screen's right edge, clear of the day numbers and the memo lines' beginnings.
TEST_F(SearchCommandTest, TheDialogOpensBesideTheWindowNotOverIt) {
    MonthWindow& month = w.openMonth();
    const QRect screen = month.screen()->availableGeometry();
    month.move(screen.topLeft());
    activate(month);
    QRect placed;
    whenModal<SearchDialog>([&](SearchDialog& dialog) { placed = dialog.frameGeometry(); });
    QTest::keyClick(&month, Qt::Key_F, Qt::ControlModifier);
    ASSERT_FALSE(placed.isNull());
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y();
    EXPECT_EQ(placed.right(), screen.right());
    EXPECT_GT(placed.left(), month.Label5[1]->mapToGlobal(QPoint(0, 0)).x());
}

}  // namespace
}  // namespace diary
