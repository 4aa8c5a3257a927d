// Failures of the month window's handlers: the common error report in the window that
// ran them, the handler stopped where it failed.
#include <gtest/gtest.h>

#include "context/qt_error_report.h"
#include "memo_world.h"
#include "support_qt/text_colors.h"

namespace diary::testing {
namespace {
namespace fs = std::filesystem;

void expectOneReport(const ScriptedBoxes& boxes) {
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("エラー番号")));
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Exclamation);
}

TEST(MonthWindowFailures, UnreadableHolidayFileStopsTheFillAfterDays29To31) {
    MemoWorld w(2000, 2, 10);
    // The holiday file's place holds a folder: it can be neither read nor created.
    fs::remove(w.home() / "shukujitu.dat");
    fs::create_directory(w.home() / "shukujitu.dat");
    MonthWindow& f = w.openMonth();
    expectOneReport(w.world.boxes);
    EXPECT_TRUE(reportedIn(w.world.boxes.shown[0], f));
    EXPECT_EQ(f.Label1[29]->text(), QStringLiteral("29")) << "set before the failure";
    EXPECT_EQ(f.Label1[30]->text(), QString());
    EXPECT_NE(textColor(f.Label1[6]), kRed) << "the Sundays come after the holidays";
    EXPECT_EQ(f.Label2->text(), QString()) << "no small calendars";
    EXPECT_TRUE(f.isVisible()) << "the window opens all the same";
}

TEST(MonthWindowFailures, UnreadableMemoFileFailsInTheMonthWindowAndInTheDialog) {
    MemoWorld w(2000, 2, 10);
    fs::create_directories(w.home() / "Data" / "2000" / "200002.dat1");
    MonthWindow& f = w.openMonth();
    expectOneReport(w.world.boxes);
    EXPECT_TRUE(reportedIn(w.world.boxes.shown[0], f));
    EXPECT_EQ(f.Label3->text(), QStringLiteral("3")) << "the calendars came before the memos";
    EXPECT_EQ(textColor(f.Label1[6]), kRed);

    // The dialog's load fails in the dialog; it opens with an empty text box, and "OK"
    // fails again and keeps it open.
    const auto run = pressMemoLine(f, 4, [](MemoDialog& d) { typeAndOk(d, QStringLiteral("t")); });
    EXPECT_TRUE(run.opened);
    EXPECT_EQ(run.textAtOpen, QString());
    EXPECT_TRUE(run.stillOpen);
    EXPECT_EQ(run.textAfter, QStringLiteral("t"));
    EXPECT_EQ(run.captionAfter, run.caption) << "the dialog's caption came back";
    ASSERT_EQ(w.world.boxes.shown.size(), 3u);
    EXPECT_EQ(w.world.boxes.shown[2].ownerCaption, QString::fromUtf8(kErrorCaption));
    EXPECT_TRUE(fs::is_directory(w.home() / "Data" / "2000" / "200002.dat1"));
}

TEST(MonthWindowFailures, JumpWithAnUnreadableHolidayFileLeavesTheWeek) {
    MemoWorld w(2000, 2, 10);
    MonthWindow& f = w.openMonth();
    fs::remove(w.home() / "shukujitu.dat");
    fs::create_directory(w.home() / "shukujitu.dat");
    const QString monday = w.weekWindow->header()->dateText(1)->text();
    QTest::mouseClick(f.Label1[25], Qt::LeftButton);
    expectOneReport(w.world.boxes);
    EXPECT_TRUE(reportedIn(w.world.boxes.shown[0], f));
    EXPECT_EQ(w.weekWindow->header()->dateText(1)->text(), monday);
    EXPECT_NE(w.weekWindow->windowTitle(), QString::fromUtf8(kErrorCaption));
}

TEST(MonthWindowFailures, NavigationFailureKeepsTheNewMonthsFirstSteps) {
    MemoWorld w(2000, 2, 10);
    MonthWindow& f = w.openMonth();
    fs::remove(w.home() / "shukujitu.dat");
    fs::create_directory(w.home() / "shukujitu.dat");
    f.nextMonth();
    expectOneReport(w.world.boxes);
    EXPECT_EQ(f.Label4->text(), QStringLiteral("3"));
    EXPECT_EQ(f.Label1[1]->property("tag").toString(), QStringLiteral("2000/3/1"));
    EXPECT_EQ(f.Label1[31]->text(), QStringLiteral("31"));
    EXPECT_EQ(textColor(f.Label1[6]), QColor(Qt::black)) << "February's Sunday reset";
    EXPECT_EQ(f.Label2->text(), QStringLiteral("1")) << "the calendars still show January";
}

}  // namespace
}  // namespace diary::testing
