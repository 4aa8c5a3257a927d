// Moving between weeks by the menu and the toolbar, and the toolbar's press effect.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTest>
#include <filesystem>

#include "drawing/tool_button_image.h"
#include "support_qt/week_world.h"

namespace diary::testing {
namespace {

namespace fs = std::filesystem;

// Moves the shown week through the menu, the toolbar buttons and the Ctrl shortcuts, then checks
// the header, the week file path and the entry area. The first test runs each case by both routes
// through one helper, so menu and toolbar must give the same result. The last two tests drive a
// single toolbar button with separate press and release events to tell its look from its command.
enum class Via { Menu, Toolbar };

// The day count picks the command, so only -28, -7, 7 and 28 are meaningful: any other value falls
// through to the next-month action or button 6.
void runCommand(WeekWindow& f, int days, Via via) {
    if (via == Via::Menu) {
        QAction* a = days == -28  ? f.previousMonthAction()
                     : days == -7 ? f.previousWeekAction()
                     : days == 7  ? f.nextWeekAction()
                                  : f.nextMonthAction();
        a->trigger();
    } else {
        // Toolbar buttons 3 to 6 run from four weeks back to four weeks on, so -7 clicks button 4
        // and 7 clicks button 5.
        const int button = days == -28 ? 3 : days == -7 ? 4 : days == 7 ? 5 : 6;
        QTest::mouseClick(f.toolButton(button), Qt::LeftButton);
    }
}

TEST(WeekNavigation, MovesAcrossYearEndsAndFebruary) {
    struct Case {
        const char* name;
        Date start;  // today at start-up
        int days;
        Date monday;
        const char* year;
        const char* month;
        const char* file;
    };
    // Each start is a Monday, so the expected Monday is simply start plus days. Year and month
    // follow the week's Thursday while the file follows its Monday: from 5 January 2004 back 7
    // days gives Monday 29 December 2003, whose Thursday is 1 January, hence labels 2004 and 1 but
    // a file under Data/2003.
    const Case cases[] = {
        {"next week into a new year", ymd(1998, 12, 28), 7, ymd(1999, 1, 4), "1999", "1",
         "Data/1999/19990104.dat"},
        {"previous week into the old year", ymd(2004, 1, 5), -7, ymd(2003, 12, 29), "2004", "1",
         "Data/2003/20031229.dat"},
        {"four weeks on in a common year", ymd(2010, 2, 1), 28, ymd(2010, 3, 1), "2010", "3",
         "Data/2010/20100301.dat"},
        {"four weeks on in a leap year", ymd(2016, 2, 1), 28, ymd(2016, 2, 29), "2016", "3",
         "Data/2016/20160229.dat"},
        {"four weeks back over a year end", ymd(1999, 1, 25), -28, ymd(1998, 12, 28), "1998", "12",
         "Data/1998/19981228.dat"},
    };
    for (Via via : {Via::Menu, Via::Toolbar}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (via == Via::Menu ? " (menu)" : " (toolbar)"));
            // A fresh world for each case and route, so that no folder or message box from an
            // earlier run can affect the checks.
            WeekWorld w(int(c.start.year()), int(unsigned(c.start.month())),
                        int(unsigned(c.start.day())));
            WeekWindow& f = w.start();
            runCommand(f, c.days, via);
            EXPECT_EQ(f.shownMonday(), c.monday);
            for (int d = 1; d <= 7; ++d) EXPECT_EQ(f.shownDate(d), addDays(c.monday, d - 1));
            EXPECT_EQ(f.header()->yearLabel()->text(), QString::fromUtf8(c.year));
            EXPECT_EQ(f.header()->monthLabel()->text(), QString::fromUtf8(c.month));
            EXPECT_EQ(f.currentWeekFile(), w.home() / c.file);
            // Navigation makes neither the week file nor its year's folder.
            EXPECT_FALSE(fs::exists(f.currentWeekFile()));
            // Start-up itself makes the folder of the starting week's year, so a missing folder
            // can be expected only when the move lands in another year.
            if (c.monday.year() != c.start.year()) {
                EXPECT_FALSE(fs::exists(f.currentWeekFile().parent_path()));
            }
            EXPECT_TRUE(w.world.boxes.shown.empty());
        }
    }
}

TEST(WeekNavigation, FourWeeksOneWayAndBackIsTheSameWeekWithItsEntries) {
    WeekWorld w(2003, 12, 31);
    const Date monday = ymd(2003, 12, 29);
    // The entry lies on the Thursday four weeks after the start-up week, 13:00 to 14:00 with
    // colour code 1, whose fill is the light blue tested below.
    w.addEntry(ymd(2004, 1, 26), 4, 13, 0, 14, 0, 1, "先");
    WeekWindow& f = w.start();
    for (int i = 0; i < 4; ++i) f.nextWeekAction()->trigger();
    const QString afterFourWeeks = w.dates();
    EXPECT_EQ(f.shownMonday(), ymd(2004, 1, 26));
    // 25 units right of the column's edge and at 13:30 the point is inside the block, clear of its
    // outline.
    EXPECT_EQ(w.areaPixel(week::columnX(4) + 25, week::yOfTime(13, 30)), QColor(128, 128, 255));
    f.previousMonthAction()->trigger();
    EXPECT_EQ(f.shownMonday(), monday);
    f.nextMonthAction()->trigger();
    EXPECT_EQ(w.dates(), afterFourWeeks);
    EXPECT_EQ(w.areaPixel(week::columnX(4) + 25, week::yOfTime(13, 30)), QColor(128, 128, 255));
}

// Ctrl+A/B/C/D reach the commands through the window's shortcuts.
TEST(WeekNavigation, CtrlShortcuts) {
    WeekWorld w(2003, 12, 31);
    WeekWindow& f = w.start();
    f.show();
    f.activateWindow();
    // Qt delivers shortcuts only to the active window, so the key clicks would do nothing before
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    const struct {
        Qt::Key key;
        int days;
    } keys[] = {{Qt::Key_D, 7}, {Qt::Key_C, 28}, {Qt::Key_B, -7}, {Qt::Key_A, -28}};
    // The expected Monday accumulates over the keys: 5 January, 2 February, 26 January, and back
    // to 29 December, so a wrong step also fails those after it.
    Date expected = ymd(2003, 12, 29);
    for (const auto& k : keys) {
        SCOPED_TRACE(k.days);
        QTest::keyClick(&f, k.key, Qt::ControlModifier);
        expected = addDays(expected, k.days);
        EXPECT_EQ(f.shownMonday(), expected);
    }
}

// Before a week is shown the reference date is the design caption: error 13, after the
// area was cleared and the weekday numbers set black.
TEST(WeekNavigation, WithoutAShownWeekReportsATypeMismatch) {
    WeekWorld w(2003, 12, 31);
    // Built directly instead of through start(), which would show the current week and replace the
    // captions.
    WeekWindow f(w.world.context);
    // Blue paint makes the clearing visible: the pixel read later, 450,1450, is the middle of this
    // box.
    f.entryArea()->canvas().filledBox(300, 1300, 600, 1600, Qt::blue);
    f.moveDays(7);
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_TRUE(w.world.boxes.shown[0].text.startsWith(QStringLiteral("エラー番号13\n")));
    EXPECT_EQ(w.world.boxes.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(reportedIn(w.world.boxes.shown[0], f));
    EXPECT_EQ(f.header()->dateText(1)->text(), QStringLiteral("Label1"));
    EXPECT_EQ(f.entryArea()->colorAt(450, 1450), QColor(Qt::white));
    // Stops at 6 because day 7 is Sunday, whose number stays red.
    for (int d = 1; d <= 6; ++d) {
        EXPECT_EQ(f.header()->dayNumber(d)->palette().color(QPalette::WindowText),
                  QColor(Qt::black));
    }
}

TEST(ToolbarPressEffect, PressedPictureWhileDownCommandAfterRelease) {
    WeekWorld w(2003, 12, 31);
    WeekWindow& f = w.start();
    ToolButtonImage* next = f.toolButton(5);
    ASSERT_NE(next, nullptr);
    // The corners are sampled before the press, as the reference for both the exchanged and the
    // restored border.
    const QColor raisedCorner = next->grab().toImage().pixelColor(0, 0);
    const QColor raisedFarCorner =
        next->grab().toImage().pixelColor(next->width() - 1, next->height() - 1);

    // Starts false, so the test also fails if clicked is never emitted.
    bool normalDuringCommand = false;
    QObject::connect(next, &ToolButtonImage::clicked, &f,
                     [&] { normalDuringCommand = !next->isPressedLook(); });

    QTest::mousePress(next, Qt::LeftButton);
    EXPECT_TRUE(next->isPressedLook());
    const QImage down = next->grab().toImage();
    // The sunken border: the edge colours exchanged.
    EXPECT_EQ(down.pixelColor(0, 0), raisedFarCorner);
    EXPECT_EQ(down.pixelColor(next->width() - 1, next->height() - 1), raisedCorner);
    // Were both corners the same colour, the exchange checks above would pass without any change
    // of border.
    EXPECT_NE(raisedCorner, raisedFarCorner);
    EXPECT_EQ(f.shownMonday(), ymd(2003, 12, 29)) << "no command before the release";

    QTest::mouseRelease(next, Qt::LeftButton);
    EXPECT_FALSE(next->isPressedLook());
    EXPECT_EQ(next->grab().toImage().pixelColor(0, 0), raisedCorner);
    EXPECT_TRUE(normalDuringCommand);
    EXPECT_EQ(f.shownMonday(), ymd(2004, 1, 5));
}

TEST(ToolbarPressEffect, ReleaseOutsideShowsNormalAndRunsNothing) {
    WeekWorld w(2003, 12, 31);
    WeekWindow& f = w.start();
    ToolButtonImage* back = f.toolButton(4);
    QTest::mousePress(back, Qt::LeftButton);
    EXPECT_TRUE(back->isPressedLook());
    // The release point is 20 pixels beyond the right edge, so the press ends without a click.
    QTest::mouseRelease(back, Qt::LeftButton, {}, QPoint(back->width() + 20, 5));
    EXPECT_FALSE(back->isPressedLook());
    // Had button 4 run its command, the Monday would be 22 December.
    EXPECT_EQ(f.shownMonday(), ymd(2003, 12, 29));
    // The right button shows the press but is no click.
    QTest::mouseClick(back, Qt::RightButton);
    EXPECT_FALSE(back->isPressedLook());
    EXPECT_EQ(f.shownMonday(), ymd(2003, 12, 29));
}

}  // namespace
}  // namespace diary::testing
