// "指定月日へ移動" from the weekly window: the dialog opens modally over it and the week
// it asks for is shown there, with the holidays of the file at that moment.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "drawing/qt_canvas.h"
#include "gotodate/go_to_date_dialog.h"
#include "holidays/holiday_editor.h"
#include "support_qt/qt_input.h"
#include "support_qt/text_colors.h"
#include "support_qt/week_world.h"

namespace diary::testing {
namespace {

namespace fs = std::filesystem;

const QColor kBrightRed(255, 0, 0);

void goTo(WeekWindow& f, const char* y, const char* m, const char* d) {
    bool closed = false;
    whenModal<GoToDateDialog>([&](GoToDateDialog& dlg) {
        dlg.Text1->setText(y);
        dlg.Text2->setText(m);
        dlg.Text3->setText(d);
        dlg.Command1->click();
        closed = !dlg.isVisible();
    });
    f.goToDateAction()->trigger();
    EXPECT_TRUE(closed) << "移動 closes the dialog";
}

TEST(GoToDateFromWeeklyWindow, OpensModallyAt2000Twips) {
    WeekWorld w;
    WeekWindow& f = w.start();
    EXPECT_EQ(f.goToDateAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    bool seen = false;
    whenModal<GoToDateDialog>([&](GoToDateDialog& dlg) {
        seen = true;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("指定月日への移動"));
        EXPECT_EQ(dlg.parentWidget(), &f);
        EXPECT_EQ(dlg.pos(), QPoint(twipsToPixels(2000), twipsToPixels(2000)));
        EXPECT_TRUE(dlg.Text1->text().isEmpty());
    });
    f.goToDateAction()->trigger();
    EXPECT_TRUE(seen);
}

struct WeekCase {
    const char* name;
    const char* y;
    const char* m;
    const char* d;
    const char* dates;
    const char* year;
    const char* month;
    const char* file;
};

class GoToDateWeekTest : public ::testing::TestWithParam<WeekCase> {};

TEST_P(GoToDateWeekTest, ShowsTheWeekThatHoldsTheDate) {
    const WeekCase& c = GetParam();
    WeekWorld w;  // started on 31 December 2003
    WeekWindow& f = w.start();
    goTo(f, c.y, c.m, c.d);
    EXPECT_EQ(w.dates(), QString::fromLatin1(c.dates));
    EXPECT_EQ(f.header()->yearLabel()->text(), c.year);
    EXPECT_EQ(f.header()->monthLabel()->text(), c.month);
    EXPECT_EQ(f.currentWeekFile(), w.home() / c.file);
    EXPECT_FALSE(fs::exists(w.home() / "Data" / "1999")) << "no folder is made";
    EXPECT_TRUE(w.world.boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Dates, GoToDateWeekTest,
    ::testing::Values(
        WeekCase{"Sunday_99_12_26", "99", "12", "26",
                 "1999/12/20 1999/12/21 1999/12/22 1999/12/23 1999/12/24 1999/12/25 1999/12/26",
                 "1999", "12", "Data/1999/19991220.dat"},
        WeekCase{"Monday_99_12_27", "99", "12", "27",
                 "1999/12/27 1999/12/28 1999/12/29 1999/12/30 1999/12/31 2000/01/01 2000/01/02",
                 "1999", "12", "Data/1999/19991227.dat"},
        WeekCase{"ThirtyFirstOfApril_99_4_31", "99", "4", "31",
                 "1999/04/26 1999/04/27 1999/04/28 1999/04/29 1999/04/30 1999/05/01 1999/05/02",
                 "1999", "4", "Data/1999/19990426.dat"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(GoToDateFromWeeklyWindow, EmptyDayBox_MessageAndTheWeekStays) {
    WeekWorld w;
    WeekWindow& f = w.start();
    const QString before = w.dates();
    const fs::path fileBefore = f.currentWeekFile();
    bool stayedOpen = false;
    whenModal<GoToDateDialog>([&](GoToDateDialog& dlg) {
        dlg.Text1->setText("99");
        dlg.Text2->setText("12");
        dlg.Command1->click();
        stayedOpen = dlg.isVisible();
    });
    f.goToDateAction()->trigger();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_EQ(w.world.boxes.shown[0].text, QStringLiteral("入力数字を確認して下さい"));
    EXPECT_EQ(w.dates(), before);
    EXPECT_EQ(f.currentWeekFile(), fileBefore);
    EXPECT_NE(f.windowTitle(), QStringLiteral("予期せぬエラーの発生"));
}

TEST(GoToDateFromWeeklyWindow, CancelChangesNothing) {
    WeekWorld w;
    WeekWindow& f = w.start();
    const QString before = w.dates();
    whenModal<GoToDateDialog>([](GoToDateDialog& dlg) {
        dlg.Text1->setText("99");
        dlg.Text2->setText("12");
        dlg.Text3->setText("26");
        dlg.Command2->click();
    });
    f.goToDateAction()->trigger();
    EXPECT_EQ(w.dates(), before);
}

TEST(GoToDateFromWeeklyWindow, EntriesInTheirColours_OldHolidayMarksGone) {
    WeekWorld w;
    // A holiday in the start-up week (Wednesday 31 December), an entry in the target week.
    w.addHoliday(ymd(2003, 12, 31), "Omisoka");
    const Date target = ymd(1999, 12, 20);
    w.addEntry(target, 2, 9, 0, 11, 0, 4.0f, "Dentist");
    WeekWindow& f = w.start();
    ASSERT_EQ(w.numberColor(3), kBrightRed);
    goTo(f, "99", "12", "21");
    EXPECT_EQ(w.numberColor(3), kBlack) << "the old week's holiday mark is gone";
    EXPECT_TRUE(f.header()->holidayName(3)->text().isEmpty());
    EXPECT_EQ(w.numberColor(7), kBrightRed) << "Sunday stays red";
    // Inside the light-red block of the Tuesday entry.
    const double x = week::columnX(2) + 25;
    const double y = (week::yOfTime(9, 0) + week::yOfTime(11, 0)) / 2.0;
    EXPECT_EQ(w.areaPixel(x, y), QColor(255, 192, 192));
}

// A holiday added in the editor after the start is marked in a week that the go-to-date
// dialog shows, but week navigation matches the list read at the start.
TEST(GoToDateFromWeeklyWindow, HolidayAddedInTheEditorIsMarked_UntilNavigation) {
    WeekWorld w;  // 31 December 2003
    WeekWindow& f = w.start();
    whenModal<HolidayEditor>([](HolidayEditor& editor) {
        editor.Text1->setText("12");
        editor.Text2->setText("23");
        editor.Text3->setText("Emperor");
        editor.Command1->click();
        EXPECT_EQ(editor.List1->count(), 1);
        editor.Command4->click();
    });
    f.holidaysAction()->trigger();
    ASSERT_TRUE(w.world.boxes.shown.empty());
    EXPECT_TRUE(f.holidayList().empty()) << "the start-up list is not changed";

    goTo(f, "03", "12", "22");  // the week of Monday 22 December 2003
    EXPECT_EQ(f.header()->dateText(2)->text(), "2003/12/23");
    EXPECT_EQ(f.header()->holidayName(2)->text(), "Emperor   ");
    EXPECT_EQ(w.numberColor(2), kBrightRed);

    f.nextWeekAction()->trigger();
    f.previousWeekAction()->trigger();
    EXPECT_EQ(f.header()->dateText(2)->text(), "2003/12/23");
    EXPECT_TRUE(f.header()->holidayName(2)->text().isEmpty());
    EXPECT_EQ(w.numberColor(2), kBlack);
}

}  // namespace
}  // namespace diary::testing
