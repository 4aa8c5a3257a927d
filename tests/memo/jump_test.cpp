// The jump from a day number of the month window to that day's week in the weekly window.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "drawing/qt_canvas_view.h"
#include "entry/entry_dialog.h"
#include "memo_world.h"
#include "storage/holiday_file.h"
#include "storage/week_file.h"
#include "support/dates_errors.h"
#include "support_qt/qt_input.h"
#include "week/week_entry_area.h"

namespace diary::testing {
namespace {
using namespace std::chrono;
namespace fs = std::filesystem;

void clickDay(MonthWindow& f, int d, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(f.Label1[static_cast<std::size_t>(d)], button);
}

QString weekDates(const WeekWindow& w) {
    QString out;
    for (int i = 1; i <= 7; ++i)
        out += w.header()->dateText(static_cast<std::size_t>(i))->text() + " ";
    return out.trimmed();
}

TEST(MonthToWeekJump, ShowsTheWeekOfTheClickedDay) {
    struct Case {
        const char* name;
        int y, m, d;             // the clicked day; the month window shows its month
        const char* monday;      // LblDate(1) afterwards
        const char* sunday;      // LblDate(7)
        const char* yearLabel;   // Label8: the Thursday's year
        const char* monthLabel;  // Label9: the Thursday's month
    } cases[] = {
        {"a Sunday: the week that ends on it", 2000, 2, 6, "2000/01/31", "2000/02/06", "2000", "2"},
        {"a Monday: the week that starts on it", 2000, 2, 7, "2000/02/07", "2000/02/13", "2000",
         "2"},
        {"the 1st of a month starting on a Wednesday", 2000, 3, 1, "2000/02/28", "2000/03/05",
         "2000", "3"},
        {"31 December 2000, a Sunday", 2000, 12, 31, "2000/12/25", "2000/12/31", "2000", "12"},
        {"1 January 2004, a Thursday, in a week starting in 2003", 2004, 1, 1, "2003/12/29",
         "2004/01/04", "2004", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoWorld w(c.y, c.m, 15);
        MonthWindow& f = w.openMonth();
        ASSERT_EQ(f.Label4->text(), QString::number(c.m));
        f.move(70, 90);
        clickDay(f, c.d);
        const WeekWindow& week = *w.weekWindow;
        EXPECT_EQ(week.header()->dateText(1)->text(), QString::fromUtf8(c.monday));
        EXPECT_EQ(week.header()->dateText(7)->text(), QString::fromUtf8(c.sunday));
        EXPECT_EQ(week.header()->yearLabel()->text(), QString::fromUtf8(c.yearLabel));
        EXPECT_EQ(week.header()->monthLabel()->text(), QString::fromUtf8(c.monthLabel));
        const Date monday = parseShortDate(c.monday);
        EXPECT_EQ(week.currentWeekFile(), storage::weekFilePath(w.home(), monday));
        // The weekly window shows the week at once, in the month window's place; the
        // month window keeps its month for the way back.
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(week.isVisible());
        EXPECT_EQ(week.pos(), QPoint(70, 90));
        EXPECT_EQ(f.Label4->text(), QString::number(c.m));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("月間メモ"));
    }
}

TEST(MonthToWeekJump, BlankDayNumbersAndOtherButtonsChangeNothing) {
    MemoWorld w(2000, 2, 10);
    MonthWindow& f = w.openMonth();
    const QString before = weekDates(*w.weekWindow);
    clickDay(f, 30);  // February has no 30th
    clickDay(f, 31);
    clickDay(f, 20, Qt::RightButton);
    EXPECT_EQ(weekDates(*w.weekWindow), before);
    // A press without the release over the number is no click.
    QTest::mousePress(f.Label1[20], Qt::LeftButton);
    EXPECT_EQ(weekDates(*w.weekWindow), before);
    QTest::mouseRelease(f.Label1[20], Qt::LeftButton);
    EXPECT_EQ(w.weekWindow->header()->dateText(1)->text(), QStringLiteral("2000/02/14"));
}

TEST(MonthToWeekJump, ReadsTheHolidayFileAfreshWithoutChangingTheWeeklyList) {
    MemoWorld w(2000, 2, 10);  // started with no holidays
    storage::appendHoliday(w.home(), {toOleDate(ymd(1990, 2, 11)), "建国記念"});
    MonthWindow& f = w.openMonth();
    clickDay(f, 11);  // Friday 11 February
    WeekWindow& week = *w.weekWindow;
    EXPECT_EQ(week.header()->holidayName(5)->text(),
              QStringLiteral("建国記念") + QString(2, QLatin1Char(' ')));
    EXPECT_EQ(week.header()->dayNumber(5)->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    EXPECT_TRUE(week.holidayList().empty()) << "the start-up list is untouched";
    // Week navigation matches the start-up list, so the holiday is not marked there.
    week.moveDays(7);
    week.moveDays(-7);
    EXPECT_EQ(week.header()->holidayName(5)->text(), QString());
}

TEST(MonthToWeekJump, RightClickOnAnEntryOfTheNewWeekOpensIt) {
    MemoWorld w(2000, 2, 10);
    // The week shown before (7-13 February) and the week jumped to (28 February - 5 March)
    // each have an entry on Tuesday 10:00-11:00.
    storage::ScheduleRecord before{1330, 1650, 1950, 0.0f, "old", toOleDate(ymd(2000, 2, 8))};
    storage::ScheduleRecord after{1330, 1650, 1950, 4.0f, "歯医者", toOleDate(ymd(2000, 2, 29))};
    fs::create_directories(w.home() / "Data" / "2000");
    storage::appendWeekRecord(storage::weekFilePath(w.home(), ymd(2000, 2, 7)), before);
    storage::appendWeekRecord(storage::weekFilePath(w.home(), ymd(2000, 2, 28)), after);
    w.weekWindow->ShowWeek(ymd(2000, 2, 7), {});

    MonthWindow& f = w.openMonth();
    clickDay(f, 29);
    f.backToWeek();
    WeekWindow& week = *w.weekWindow;
    ASSERT_TRUE(week.isVisible());
    EXPECT_EQ(week.entryArea()->colorAt(1350, 1800), QColor(255, 192, 192)) << "the new block";

    PickedEntry picked;
    QObject::connect(&week, &WeekWindow::entryPicked,
                     [&](const PickedEntry& pick, QPointF) { picked = pick; });
    QString opened;
    whenModal<EntryDialog>([&](EntryDialog& dialog) {
        opened = dialog.text->toPlainText();
        dialog.reject();
    });
    QTest::mousePress(week.entryArea(), Qt::RightButton, {},
                      week.entryArea()->toWidget(1500, 1800));
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.startsWith(QStringLiteral("歯医者"))) << opened.toStdString();
    EXPECT_EQ(picked.monday, ymd(2000, 2, 28));
    EXPECT_EQ(picked.record, 1u);
    EXPECT_EQ(picked.color, 4.0f);
}

}  // namespace
}  // namespace diary::testing
