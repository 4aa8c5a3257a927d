// The status bar: the clock of Timer1 and the time hint over the entry area.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "support_qt/week_world.h"

namespace diary::testing {
namespace {

// A move over Picture1 at a view y (x does not matter), delivered with a fractional
// position so the view y is exact.
void moveOverArea(WeekWindow& f, double viewY) {
    const Canvas& c = f.entryArea()->canvas();
    const QPointF local = c.toDevice(2000, viewY);
    QMouseEvent move(QEvent::MouseMove, local, f.entryArea()->mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.entryArea(), &move);
}

TEST(TimeHint, FollowsThePointerToTheNearestTenMinutes) {
    WeekWorld w(2003, 12, 31);
    WeekWindow& f = w.start();
    EXPECT_EQ(f.timeHint()->text(), QString()) << "no hint before the pointer first moves";
    const struct {
        double y;
        const char* hint;
    } cases[] = {
        {1350, "その時間は8:00です"},
        {1400, "その時間は8:10です"},
        {2850, "その時間は13:00です"},
        {1100, "その時間は7:10です"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        moveOverArea(f, c.y);
        EXPECT_EQ(f.timeHint()->text(), QString::fromUtf8(c.hint));
    }
    // Leaving the area keeps the last hint; a move over the form's surface is no hint.
    QMouseEvent away(QEvent::MouseMove, QPointF(3, 3), f.formSurface()->mapToGlobal(QPointF(3, 3)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.formSurface(), &away);
    EXPECT_EQ(f.timeHint()->text(), QStringLiteral("その時間は7:10です"));
}

TEST(StatusClock, ShowsMonthDayHourMinuteFromTheStartAndAtEachTick) {
    WeekWorld w(2003, 12, 31, 23, 59);
    WeekWindow& f = w.start();
    ASSERT_NE(f.clockTimer(), nullptr);
    EXPECT_EQ(f.clockTimer()->interval(), 1000);
    // Filled by the start-up itself, before the timer's first tick.
    EXPECT_EQ(f.clockLabel()->text(), QStringLiteral("12月31日23時59分"));
    EXPECT_TRUE(f.clockLabel()->alignment() & Qt::AlignRight);
    // A window never shown (a start in the background) has no clock running.
    EXPECT_FALSE(f.clockTimer()->isActive());
    f.show();
    EXPECT_TRUE(f.clockTimer()->isActive());
    w.world.clock.current = LocalDateTime{ymd(2004, 1, 1), 0, 0, 0};
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return f.clockLabel()->text() == QStringLiteral("1月1日0時0分"); }, 3000))
        << f.clockLabel()->text().toStdString();
}

TEST(StatusClock, StopsWhileTheWindowIsHidden_AndShowsTheTimeAtOnceWhenShownAgain) {
    WeekWorld w(2003, 12, 31, 23, 59);
    WeekWindow& f = w.start();
    f.show();
    ASSERT_TRUE(f.clockTimer()->isActive());
    f.hide();
    EXPECT_FALSE(f.clockTimer()->isActive())
        << "a hidden window's clock wakes the program each second";
    w.world.clock.current = LocalDateTime{ymd(2004, 1, 1), 9, 5, 0};
    f.show();
    EXPECT_EQ(f.clockLabel()->text(), QStringLiteral("1月1日9時5分"))
        << "shown again before a tick";
    EXPECT_TRUE(f.clockTimer()->isActive());
}

}  // namespace
}  // namespace diary::testing
