#include "support/qt_input.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace diary::testing {

void typeAndTab(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(box, ch.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
        }
    }
    if (text.isEmpty()) box->clear();
    QTest::keyClick(box, Qt::Key_Tab);
}

}  // namespace diary::testing
