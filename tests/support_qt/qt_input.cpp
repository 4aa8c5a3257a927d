#include "support_qt/qt_input.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "support_qt/qt_fakes.h"

namespace diary::testing {

void typeText(QWidget* box, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(box, ch.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
        }
    }
}

void commitText(QWidget* box, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

void typeAndTab(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    typeText(box, text);
    if (text.isEmpty()) box->clear();
    QTest::keyClick(box, Qt::Key_Tab);
}

void expectLeaveCheck(ScriptedBoxes& boxes, QLineEdit* box, const char* typed, bool refused,
                      const char* rangeText, const char* after) {
    SCOPED_TRACE(box->objectName().toStdString() + " typed '" + typed + "'");
    boxes.shown.clear();
    typeAndTab(box, QString::fromUtf8(typed));
    if (refused) {
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text,
                  QStringLiteral("時間が範囲外です。\r") + QString::fromUtf8(rangeText));
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("入力数字を確認して下さい。"));
        EXPECT_TRUE(box->hasFocus());
        // As typed, full-width digits read as the digits they are.
        EXPECT_EQ(box->text(), QString::fromUtf8(typed).normalized(QString::NormalizationForm_KC));
    } else {
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(box->text(), QString::fromUtf8(after));
    }
}

}  // namespace diary::testing
