#include "app/diary_application.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "base/diary_error.h"
#include "support_qt/qt_fakes.h"

// An exception that a slot, a queued call or a timer lets out is reported as every handler
// of a window reports one, and the program goes on.
namespace diary::testing {
namespace {

TEST(DiaryApplication, AnErrorLeftOutOfAHandlerIsReportedAndTheProgramGoesOn) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    DiaryApplication app(argc, argv);
    ScriptedBoxes boxes;
    app.setMessageBoxes(&boxes);
    QObject target;
    QMetaObject::invokeMethod(
        &target, [] { throw DiaryError(err::TypeMismatch, "同期の状態ファイルが壊れています。"); },
        Qt::QueuedConnection);
    QTimer::singleShot(0, &target, [] { throw std::runtime_error("timer"); });
    bool after = false;
    QTimer::singleShot(10, &target, [&] {
        after = true;
        app.quit();
    });
    app.exec();
    EXPECT_TRUE(after) << "the program did not go on";
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("エラー番号13")))
        << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("壊れています")));
    EXPECT_TRUE(boxes.shown[1].text.contains(QStringLiteral("timer")));
}

}  // namespace
}  // namespace diary::testing
