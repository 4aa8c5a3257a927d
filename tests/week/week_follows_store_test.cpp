// The weekly window follows the diary's store: a write of the shown week by any writer
// other than the dialog it handed a pick to (an import, the sync, an undo) draws the
// week's entries again; a write of another week leaves the area as it is. A step of the
// history that puts the holiday file back marks the shown week's holidays again, where the
// editor's own writes wait for the next start.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "holidays/holiday_editor.h"
#include "store/diary_store.h"
#include "support_qt/qt_input.h"
#include "support_qt/week_world.h"

namespace diary::testing {
namespace {

TEST(WeekFollowsStore, AWriteOfTheShownWeekDrawsItsEntriesAgainAndNoOtherWeek) {
    WeekWorld w;  // today Wednesday 31 December 2003
    WeekWindow& form = w.start();
    const Date monday = form.shownMonday();
    store::DiaryFiles& files = w.world.store.files();
    const double x = week::columnX(2) + 25;
    const double y = week::yOfTime(9, 30);
    ASSERT_EQ(w.areaPixel(x, y), QColor(Qt::white));

    files.addEntry(addDays(monday, 7), weekRecord(addDays(monday, 7), 2, 9, 0, 10, 0, 4, "next"));
    EXPECT_EQ(w.areaPixel(x, y), QColor(Qt::white)) << "another week";

    const store::Change added =
        files.addEntry(monday, weekRecord(monday, 2, 9, 0, 10, 0, 4, "会議"));
    EXPECT_EQ(w.areaPixel(x, y), QColor(255, 192, 192)) << "added";
    files.revert(added);
    EXPECT_EQ(w.areaPixel(x, y), QColor(Qt::white)) << "taken back";
}

TEST(WeekFollowsStore, AHolidayStepTakenBackOrDoneAgainShowsInTheShownWeek) {
    WeekWorld w;  // the week of Monday 29 December 2003
    WeekWindow& form = w.start();
    const auto marked = [&] {
        return form.header()->holidayName(2)->text().trimmed() == QStringLiteral("大掃除") &&
               w.numberColor(2) == QColor(255, 0, 0);
    };
    const auto unmarked = [&] {
        return form.header()->holidayName(2)->text().isEmpty() &&
               w.numberColor(2) == QColor(Qt::black);
    };
    ASSERT_TRUE(unmarked());
    whenModal<HolidayEditor>([](HolidayEditor& e) {
        e.Text1->setText("12");
        e.Text2->setText("30");
        e.Text3->setText("大掃除");
        e.Command1->click();
    });
    form.holidaysAction()->trigger();
    EXPECT_TRUE(unmarked()) << "the editor's add shows after the next start";

    QAction* undo = form.findChild<QAction*>(QStringLiteral("undoAction"));
    QAction* redo = form.findChild<QAction*>(QStringLiteral("redoAction"));
    ASSERT_TRUE(undo && redo);
    undo->trigger();
    EXPECT_TRUE(unmarked()) << "its add taken back";
    redo->trigger();
    EXPECT_TRUE(marked()) << "done again: " << form.header()->holidayName(2)->text().toStdString();
    undo->trigger();
    EXPECT_TRUE(unmarked()) << "taken back again: "
                            << form.header()->holidayName(2)->text().toStdString();
    EXPECT_TRUE(w.world.boxes.shown.empty());
}

}  // namespace
}  // namespace diary::testing
