// The display scale on a laptop's screen of 1366 x 768 pixels: the steps at which the
// windows do not fit are greyed and said to be so, they are not taken by the menu nor by
// Ctrl+plus, and a choice kept from a larger screen is shown at the largest step that fits.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "drawing/qt_display_scale.h"
#include "memo/memo_world.h"
#include "memo/month_window.h"
#include "storage/settings_file.h"
#include "support_qt/qt_controls.h"
#include "support_qt/week_world.h"

namespace diary::testing {
namespace {

class DisplayScaleFitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        qtApp();
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || screen->availableGeometry().size() != QSize(1366, 768))
            GTEST_SKIP() << "needs the offscreen screen of 1366 x 768 its program is run with";
        room = screen->availableGeometry();
    }
    void TearDown() override { setDisplayScalePercent(100); }

    // The whole window, frame included, inside the screen's free area.
    void expectOnScreen(const QWidget& window) {
        EXPECT_TRUE(room.contains(window.frameGeometry()))
            << window.objectName().toStdString() << " " << window.frameGeometry().width() << "x"
            << window.frameGeometry().height();
    }

    QRect room;
};

// 200 % makes the weekly window 957 pixels wide and about 800 high with its menu bar.
TEST_F(DisplayScaleFitTest, OnlyTheStepsThatFitAreOfferedInBothWindows) {
    MemoWorld w(2004, 3, 10);
    MonthWindow& month = w.openMonth();
    const struct {
        const char* item;
        bool offered;
        const char* caption;
    } steps[] = {
        {"mnuOokisa100", true, "100 %(&1)"},
        {"mnuOokisa125", true, "125 %(&2)"},
        {"mnuOokisa150", true, "150 %(&3)"},
        {"mnuOokisa200", false, "200 %(&4)（画面に収まりません）"},
    };
    for (QWidget* window :
         {static_cast<QWidget*>(w.weekWindow.get()), static_cast<QWidget*>(&month)}) {
        for (const auto& s : steps) {
            SCOPED_TRACE(window->objectName().toStdString() + " " + s.item);
            QAction* a = menuItem(*window, QString::fromLatin1(s.item));
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->isEnabled(), s.offered);
            EXPECT_EQ(a->text(), QString::fromUtf8(s.caption));
        }
    }
}

TEST_F(DisplayScaleFitTest, CtrlPlusStopsAtTheLargestStepThatFits) {
    WeekWorld w(2003, 12, 31);
    storage::writeDefaultSettings(w.home());
    WeekWindow& f = w.start();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    for (int i = 0; i < 3; ++i) menuItem(f, QStringLiteral("mnuOokisaUp"))->trigger();
    EXPECT_EQ(displayScalePercent(), 150);
    EXPECT_EQ(displayScaleSetting(&w.world.userSettings), 150);
    EXPECT_TRUE(menuItem(f, QStringLiteral("mnuOokisa150"))->isChecked());
    // The greyed item does nothing when it is triggered all the same.
    menuItem(f, QStringLiteral("mnuOokisa200"))->trigger();
    EXPECT_EQ(displayScalePercent(), 150);
    QCoreApplication::processEvents();
    expectOnScreen(f);
    EXPECT_EQ(f.formSurface()->width(), 718) << "the designed 7176 twips at 150 %";
}

// The choice of 200 % kept from a larger screen: the program starts at 150 % here and keeps
// the choice.
TEST_F(DisplayScaleFitTest, AChoiceTooLargeForThisScreenIsShownAtTheLargestThatFits) {
    setDisplayScalePercent(200);
    WeekWorld w(2003, 12, 31);
    keepDisplayScale(&w.world.userSettings, 200);
    WeekWindow& f = w.start();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(displayScalePercent(), 150);
    EXPECT_TRUE(menuItem(f, QStringLiteral("mnuOokisa150"))->isChecked());
    EXPECT_EQ(displayScaleSetting(&w.world.userSettings), 200);
    EXPECT_EQ(w.dates().left(10), QStringLiteral("2003/12/29"));
    expectOnScreen(f);
}

// A size kept from a larger screen leaves the window at its designed size at every step.
TEST_F(DisplayScaleFitTest, AStoredSizeLargerThanTheDesignedOneKeepsTheWindowOnTheScreen) {
    WeekWorld w(2003, 12, 31);
    writeFileBytes(w.home() / "RukaNote.ini",
                   hexBytes("5B 77 69 6E 64 6F 77 82 CC 73 69 7A 65 5D 0D 0A") +
                       "Top =0\r\nLeft =0\r\nHeight =11000\r\nWidth =18000\r\n");
    WeekWindow& f = w.start();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    menuItem(f, QStringLiteral("mnuOokisa150"))->trigger();
    EXPECT_EQ(displayScalePercent(), 150);
    QCoreApplication::processEvents();
    expectOnScreen(f);
    EXPECT_EQ(f.formSurface()->size(), QSize(718, 569));
}

}  // namespace
}  // namespace diary::testing
