// The common error report's caption: 「予期せぬエラーの発生」 while the message is open, the
// window's own caption once it is closed.
#include "context/qt_error_report.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>

#include "base/diary_error.h"
#include "support_qt/qt_app.h"
#include "support_qt/qt_fakes.h"

namespace diary::testing {
namespace {

const QString kOwn = QStringLiteral("ルカノート");

// Boxes that run `whileOpen` as the box shows, as the user's other windows and queued work
// may do behind a modal message.
class BoxesWithWork final : public MessageBoxes {
  public:
    MsgAnswer show(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
                   MsgButtons buttons) override {
        recorded.show(parent, text, title, icon, buttons);
        if (whileOpen) std::exchange(whileOpen, nullptr)();
        return MsgAnswer::Ok;
    }
    int choose(QWidget* parent, const QString& text, const QStringList& choices) override {
        return recorded.choose(parent, text, choices);
    }
    ScriptedBoxes recorded;
    std::function<void()> whileOpen;
};

void fail() {
    throw DiaryError(err::FileNotFound, "ファイルが見つかりません。");
}

TEST(ErrorReportCaption, ReadsTheErrorWhileOpenAndTheOwnCaptionOnceClosed) {
    qtApp();
    QWidget window;
    window.setWindowTitle(kOwn);
    ScriptedBoxes boxes;
    EXPECT_FALSE(reportErrors(&window, boxes, fail));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("エラー番号53\n")));
    EXPECT_TRUE(reportedIn(boxes.shown[0], window));
    EXPECT_EQ(window.windowTitle(), kOwn);

    // A handler that runs to its end shows nothing and leaves the caption alone.
    EXPECT_TRUE(reportErrors(&window, boxes, [] {}));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(window.windowTitle(), kOwn);
}

TEST(ErrorReportCaption, WhatHappensWhileTheMessageIsOpen) {
    qtApp();
    struct Case {
        const char* name;
        std::function<void(BoxesWithWork&, std::unique_ptr<QWidget>&)> whileOpen;
        QString captionAfter;  // of the window, when it is still there
    };
    const Case cases[] = {
        // A second report in the same window behind the first: both close, and the
        // window's own caption, not the first report's, comes back.
        {"a second report",
         [](BoxesWithWork& boxes, std::unique_ptr<QWidget>& window) {
             reportErrors(window.get(), boxes, fail);
         },
         kOwn},
        // The window renamed meanwhile (another week shown) keeps its new caption.
        {"the window renamed",
         [](BoxesWithWork&, std::unique_ptr<QWidget>& window) {
             window->setWindowTitle(QStringLiteral("ルカノート 2027"));
         },
         QStringLiteral("ルカノート 2027")},
        // The window closed and gone: nothing is put back.
        {"the window gone",
         [](BoxesWithWork&, std::unique_ptr<QWidget>& window) { window.reset(); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(kOwn);
        BoxesWithWork boxes;
        boxes.whileOpen = [&] { c.whileOpen(boxes, window); };
        EXPECT_FALSE(reportErrors(window.get(), boxes, fail));
        ASSERT_FALSE(boxes.recorded.shown.empty());
        EXPECT_EQ(boxes.recorded.shown[0].ownerCaption, QString::fromUtf8(kErrorCaption));
        if (window) {
            EXPECT_EQ(window->windowTitle(), c.captionAfter);
        }
    }
}

}  // namespace
}  // namespace diary::testing
