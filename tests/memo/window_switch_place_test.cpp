// The weekly and the month window take turns at one place on the screen, also under a
// window manager that places every window it maps again wherever it likes (a hidden
// window is withdrawn, so the place it was moved to while hidden is forgotten).
#include <gtest/gtest.h>

#include <QEvent>
#include <QWidget>

#include "memo_world.h"
#include "widgets/qt_window_place.h"

namespace diary::testing {
namespace {

// Moves a window to a place of its own choosing whenever the window is shown, as a
// window manager's placement does when the window is mapped. The offscreen platform
// hands geometry changes on through the event queue, so tests let it run before looking.
class PlacingWindowManager : public QObject {
  public:
    explicit PlacingWindowManager(QPoint place) : place_(place) {}
    void manage(QWidget& w) { w.installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) w->move(place_);
        }
        return false;
    }

  private:
    QPoint place_;
};

const QPoint kElsewhere{600, 500};

TEST(ShowAtFramePosition, PlaceHoldsWhenTheWindowManagerPlacesTheWindowOnShowing) {
    qtApp();
    PlacingWindowManager wm(kElsewhere);
    QWidget w;
    w.resize(200, 100);
    wm.manage(w);
    showAtFramePosition(w, QPoint(40, 30));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.pos(), QPoint(40, 30));
    w.hide();
    showAtFramePosition(w, QPoint(70, 60));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.pos(), QPoint(70, 60));
}

TEST(WindowSwitchPlace, MonthWindowAndBackStayWhereTheWeeklyWindowStood) {
    MemoWorld f;
    const QPoint start(120, 90);
    f.weekWindow->move(start);
    PlacingWindowManager wm(kElsewhere);
    wm.manage(*f.weekWindow);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        MonthWindow& month = f.openMonth();
        if (round == 1) wm.manage(month);
        QCoreApplication::processEvents();
        EXPECT_TRUE(month.isVisible());
        EXPECT_EQ(month.pos(), start) << "month window shown where the weekly window stood";
        month.weekScheduleAction->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.weekWindow->isVisible());
        EXPECT_EQ(f.weekWindow->pos(), start) << "weekly window back where the month window stood";
    }
}

TEST(WindowSwitchPlace, ClosingTheMonthWindowShowsTheWeeklyWindowAtItsOwnPlace) {
    MemoWorld f;
    const QPoint start(150, 80);
    f.weekWindow->move(start);
    PlacingWindowManager wm(kElsewhere);
    wm.manage(*f.weekWindow);
    MonthWindow& month = f.openMonth();
    month.move(300, 200);
    month.closeAction->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.weekWindow->isVisible());
    EXPECT_EQ(f.weekWindow->pos(), start);
}

}  // namespace
}  // namespace diary::testing
