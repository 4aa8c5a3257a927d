// The tip over the week area: an entry's times and whole text, else the area's own hint.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "support_qt/week_world.h"

namespace diary::testing {
namespace {

// Asks Picture1 for its tip at a view point, as a hover does; returns the tip shown.
QString tipAt(WeekWindow& f, double x, double y) {
    QToolTip::hideText();
    QCoreApplication::processEvents();
    const QPoint local = f.entryArea()->toWidget(x, y);
    QHelpEvent help(QEvent::ToolTip, local, f.entryArea()->mapToGlobal(local));
    QApplication::sendEvent(f.entryArea(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(EntryTip, HoverOverAnEntryShowsItsTimesAndWholeText) {
    WeekWorld w(2003, 12, 31);
    const Date monday = ymd(2003, 12, 29);
    w.addEntry(monday, 3, 9, 0, 10, 30, 4, "年末の大掃除と買い出しの段取り");
    w.addEntry(monday, 5, 14, 0, 14, 0, 0, "<b>電話</b>");
    WeekWindow& f = w.start();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

    const double wednesday = week::columnX(3);
    const QString tip = tipAt(f, wednesday + 200, week::yOfTime(10, 0));
    EXPECT_TRUE(tip.contains(QStringLiteral("9:00〜10:30"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("年末の大掃除と買い出しの段取り")))
        << tip.toStdString();

    // A text that looks like markup is shown as typed, not as markup.
    const QString flat = tipAt(f, week::columnX(5) + 10, week::yOfTime(14, 0) + 10);
    EXPECT_TRUE(flat.contains(QStringLiteral("&lt;b&gt;電話&lt;/b&gt;"))) << flat.toStdString();

    // Beside the entries the area keeps its own hint.
    EXPECT_EQ(tipAt(f, wednesday + 200, week::yOfTime(12, 0)),
              QStringLiteral("始点と終点をクリックしてください"));
    EXPECT_EQ(tipAt(f, week::columnX(4) + 200, week::yOfTime(10, 0)),
              QStringLiteral("始点と終点をクリックしてください"));
    QToolTip::hideText();
}

}  // namespace
}  // namespace diary::testing
