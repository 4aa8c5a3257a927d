// The display scale of both windows: 「表示の大きさ(&Z)」 with its steps and keys, the layout,
// fonts and drawing at the scale, the choice kept in the user's settings, and the diary's
// settings file in twips at 100 % whatever the scale.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTest>

#include "drawing/qt_display_scale.h"
#include "drawing/tool_button_image.h"
#include "memo/memo_world.h"
#include "memo/month_window.h"
#include "storage/settings_file.h"
#include "support_qt/qt_controls.h"
#include "support_qt/week_world.h"

namespace diary::testing {
namespace {

// Every test leaves the scale at 100 %: it is the program's, not one window's.
class DisplayScaleTest : public ::testing::Test {
  protected:
    void SetUp() override { qtApp(); }
    void TearDown() override { setDisplayScalePercent(100); }
};

TEST_F(DisplayScaleTest, StepsAndTheChoiceKeptInTheUsersSettings) {
    const struct {
        int from, step, to;
    } steps[] = {{100, 1, 125},  {125, 1, 150},  {150, 1, 200},  {200, 1, 200},
                 {200, -1, 150}, {125, -1, 100}, {100, -1, 100}, {130, 1, 100}};
    for (const auto& s : steps) {
        EXPECT_EQ(nextDisplayScalePercent(s.from, s.step), s.to) << s.from << " " << s.step;
    }
    TempHome config;
    QSettings settings(QString::fromStdString((config.path() / "user.ini").string()),
                       QSettings::IniFormat);
    EXPECT_EQ(displayScaleSetting(nullptr), 100);
    EXPECT_EQ(displayScaleSetting(&settings), 100) << "unset";
    for (const char* damaged : {"130", "abc", "-200"}) {
        settings.setValue(QStringLiteral("display/scalePercent"), QString::fromLatin1(damaged));
        EXPECT_EQ(displayScaleSetting(&settings), 100) << damaged;
    }
    keepDisplayScale(&settings, 150);
    EXPECT_EQ(displayScaleSetting(&settings), 150);
}

TEST_F(DisplayScaleTest, TheWeeklyWindowScalesAsAWholeAndKeepsItsWeekAndSettingsFile) {
    WeekWorld w(2003, 12, 31);
    const Date monday = ymd(2003, 12, 29);
    w.addEntry(monday, 3, 9, 0, 12, 0, 4, "会議");
    storage::writeDefaultSettings(w.home());
    const std::string iniBefore = readFileBytes(w.home() / "RukaNote.ini");
    WeekWindow& f = w.start();
    f.show();
    const QRect area100 = f.entryArea()->geometry();
    const QSize image100 = f.entryArea()->canvas().image().size();
    const QSize window100 = f.formSurface()->size();
    const double dayFont100 = f.header()->dayNumber(1)->font().pointSizeF();
    const QRect clock100 = f.clockLabel()->geometry();

    QTest::keyClick(f.entryArea(), Qt::Key_Down);  // the keyboard's cursor is made
    ASSERT_TRUE(f.entryArea()->keySlot());

    menuItem(f, QStringLiteral("mnuOokisa200"))->trigger();
    EXPECT_TRUE(menuItem(f, QStringLiteral("mnuOokisa200"))->isChecked());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The keyboard works on the new area.
    QTest::keyClick(f.entryArea(), Qt::Key_Down);
    EXPECT_TRUE(f.entryArea()->keySlot());
    // Twips to pixels, fonts and the canvases' own resolution, all at twice the size.
    EXPECT_NEAR(f.entryArea()->width(), 2 * area100.width(), 1);
    EXPECT_NEAR(f.entryArea()->height(), 2 * area100.height(), 1);
    EXPECT_NEAR(f.entryArea()->x(), 2 * area100.x(), 1);
    EXPECT_NEAR(f.formSurface()->width(), 2 * window100.width(), 1);
    EXPECT_NEAR(f.clockLabel()->width(), 2 * clock100.width(), 1);
    EXPECT_DOUBLE_EQ(f.header()->dayNumber(1)->font().pointSizeF(), 2 * dayFont100);
    EXPECT_NEAR(f.entryArea()->canvas().image().width(), 2 * image100.width(), 2)
        << "the area is drawn at the scaled resolution";
    // The week is shown again as it was, in view units.
    EXPECT_EQ(w.dates().left(10), QStringLiteral("2003/12/29"));
    EXPECT_EQ(w.areaPixel(week::columnX(3) + 25, week::yOfTime(10, 0)), QColor(255, 192, 192));
    EXPECT_EQ(w.areaPixel(week::columnX(3) + 25, week::yOfTime(13, 0)), QColor(Qt::white));
    EXPECT_EQ(w.numberColor(7), QColor(255, 0, 0)) << "Sunday";
    // The toolbar still works after the rebuild.
    QTest::mouseClick(f.toolButton(5), Qt::LeftButton);
    EXPECT_EQ(w.dates().left(10), QStringLiteral("2004/01/05"));

    EXPECT_EQ(displayScaleSetting(&w.world.userSettings), 200);
    EXPECT_EQ(readFileBytes(w.home() / "RukaNote.ini"), iniBefore)
        << "the choice went into the diary's settings file";

    // Ctrl+minus steps down; at 100 % every place is what it was.
    menuItem(f, QStringLiteral("mnuOokisaDown"))->trigger();
    EXPECT_EQ(displayScalePercent(), 150);
    menuItem(f, QStringLiteral("mnuOokisa100"))->trigger();
    EXPECT_EQ(f.entryArea()->geometry(), area100);
    EXPECT_EQ(f.clockLabel()->geometry(), clock100);
    EXPECT_EQ(f.header()->dayNumber(1)->font().pointSizeF(), dayFont100);

    // At 200 % the window keeps its designed size there too: a resize is refused, and the
    // file gets back the size it gave.
    menuItem(f, QStringLiteral("mnuOokisaUp"))->trigger();
    menuItem(f, QStringLiteral("mnuOokisaUp"))->trigger();
    menuItem(f, QStringLiteral("mnuOokisaUp"))->trigger();
    EXPECT_EQ(displayScalePercent(), 200);
    const QSize window200 = f.size();
    f.resize(f.width() + 100, f.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(f.size(), window200);
    EXPECT_EQ(f.formSurface()->size(), QSize(957, 758)) << "7176 x 5688 twips at 200 %";
    f.close();
    EXPECT_EQ(readFileBytes(w.home() / "RukaNote.ini"), iniBefore);
}

TEST_F(DisplayScaleTest, TheMonthWindowScalesWithTheWeeklyWindowAndKeepsItsMonth) {
    MemoWorld w(2004, 3, 10);
    const int area100 = w.weekWindow->entryArea()->width();
    MonthWindow& month = w.openMonth();
    const QRect number100 = month.Label1[1]->geometry();
    const QString shownMonth = month.Label4->text();
    menuItem(month, QStringLiteral("mnuOokisa150"))->trigger();
    MonthWindow* again = w.commands->monthWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Label4->text(), shownMonth);
    EXPECT_NEAR(again->Label1[1]->width(), 1.5 * number100.width(), 1);
    EXPECT_TRUE(again->isVisible());
    EXPECT_TRUE(menuItem(*again, QStringLiteral("mnuOokisa150"))->isChecked());
    EXPECT_TRUE(menuItem(*w.weekWindow, QStringLiteral("mnuOokisa150"))->isChecked());
    EXPECT_NEAR(w.weekWindow->entryArea()->width(), 1.5 * area100, 1) << "the weekly window too";
}

}  // namespace
}  // namespace diary::testing
