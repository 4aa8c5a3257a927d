// The production message box with its technical detail behind a 「詳細」 button.
#include "context/qt_message_boxes.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "support_qt/qt_app.h"
#include "support_qt/qt_input.h"

namespace diary {
namespace {

using testing::whenModal;

TEST(QtMessageBoxesDetail, TheDetailOpensAndClosesBehindItsButton) {
    testing::qtApp();
    QtMessageBoxes boxes;
    bool driven = false;
    whenModal<QMessageBox>([&](QMessageBox& box) {
        driven = true;
        EXPECT_EQ(box.text(), QStringLiteral("読み込めません。"));
        EXPECT_EQ(box.windowTitle(), defaultBoxTitle());
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        auto* detail = box.findChild<QPushButton*>(QStringLiteral("detailButton"));
        ASSERT_NE(detail, nullptr);
        auto* text = box.findChild<QTextEdit*>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->toPlainText(), QStringLiteral("DTSTART の値を読み取れません。"));
        for (const bool open : {true, false, true}) {
            SCOPED_TRACE(open ? "open" : "closed");
            EXPECT_EQ(detail->text(),
                      open ? QStringLiteral("詳細") : QStringLiteral("詳細を閉じる"));
            EXPECT_NE(text->isVisible(), open);
            QTest::mouseClick(detail, Qt::LeftButton);
            EXPECT_EQ(text->isVisible(), open);
            EXPECT_TRUE(box.isVisible()) << "the detail button closed the box";
        }
        box.accept();
    });
    boxes.showDetailed(nullptr, QStringLiteral("読み込めません。"),
                       QStringLiteral("DTSTART の値を読み取れません。"), MsgIcon::Exclamation);
    EXPECT_TRUE(driven);
}

TEST(QtMessageBoxesDetail, WithoutADetailThereIsNoButtonForIt) {
    testing::qtApp();
    QtMessageBoxes boxes;
    bool driven = false;
    whenModal<QMessageBox>([&](QMessageBox& box) {
        driven = true;
        EXPECT_EQ(box.findChild<QPushButton*>(QStringLiteral("detailButton")), nullptr);
        EXPECT_EQ(box.buttons().size(), 1);
        box.accept();
    });
    boxes.showDetailed(nullptr, QStringLiteral("読み込めません。"), QString(),
                       MsgIcon::Exclamation);
    EXPECT_TRUE(driven);
}

}  // namespace
}  // namespace diary
