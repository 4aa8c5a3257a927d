// The display scale as the weekly window goes from a desktop's large screen to a laptop's
// screen of 1366 x 768 and back.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QThread>

#include "drawing/qt_display_scale.h"
#include "support_qt/qt_controls.h"
#include "support_qt/week_world.h"

namespace diary::testing {
namespace {

QScreen* screenNamed(const char* name) {
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->name() == QLatin1String(name)) return s;
    }
    return nullptr;
}

// Whether the program's scale comes to `percent` within a few seconds of events. (QtTest's
// QTRY_ macros only return from the test when they fail: GoogleTest would not see it.)
bool scaleComesTo(int percent) {
    const QDeadlineTimer deadline(5000);
    while (displayScalePercent() != percent && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return displayScalePercent() == percent;
}

TEST(DisplayScaleScreens, AChoiceTheNewScreenCannotHoldIsShownAtTheLargestItCanAndComesBack) {
    qtApp();
    QScreen* desktop = screenNamed("desktop");
    QScreen* laptop = screenNamed("laptop");
    if (!desktop || !laptop)
        GTEST_SKIP() << "needs the two offscreen screens its program is run with";
    WeekWorld w(2003, 12, 31);
    WeekWindow& f = w.start();
    f.move(desktop->geometry().topLeft() + QPoint(10, 10));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    menuItem(f, QStringLiteral("mnuOokisa200"))->trigger();
    ASSERT_EQ(displayScalePercent(), 200);

    f.move(laptop->geometry().topLeft() + QPoint(10, 10));
    ASSERT_TRUE(scaleComesTo(150)) << displayScalePercent();
    EXPECT_EQ(f.screen(), laptop);
    EXPECT_TRUE(laptop->availableGeometry().contains(f.frameGeometry()));
    EXPECT_FALSE(menuItem(f, QStringLiteral("mnuOokisa200"))->isEnabled());

    f.move(desktop->geometry().topLeft() + QPoint(10, 10));
    ASSERT_TRUE(scaleComesTo(200)) << displayScalePercent();
    EXPECT_TRUE(menuItem(f, QStringLiteral("mnuOokisa200"))->isChecked());
    setDisplayScalePercent(100);
}

}  // namespace
}  // namespace diary::testing
