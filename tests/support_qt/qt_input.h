#pragma once

// Driving widgets as a user does: typing into a box and leaving it, and acting in a modal
// dialog while the code under test waits in the dialog's own event loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>

class QLineEdit;

namespace diary::testing {

class ScriptedBoxes;

// Types `text` into `box` key by key, at its cursor (characters outside ASCII arrive as an
// input method delivers them, such as full-width digits or kana).
void typeText(QWidget* box, const QString& text);

// Hands `text` to `box` as an input method commits a converted word (a QInputMethodEvent
// with no preedit left).
void commitText(QWidget* box, const QString& text);

// Gives `box` the focus, replaces its text by `text` typed key by key (characters outside
// ASCII arrive as an input method delivers them, such as full-width digits) and leaves the
// box with Tab, so that its leave check runs. An empty `text` empties the box.
void typeAndTab(QLineEdit* box, const QString& text);

// Types `typed` (UTF-8) into the number box `box` and leaves it, expecting its leave check to
// refuse it or not. Refused: one box "時間が範囲外です。" with `rangeText` opens, and the focus
// stays in `box` with the text as typed (full-width digits as digits). Accepted: no box opens, the
// focus moves on and `box` shows `after`. Forgets the boxes shown before.
void expectLeaveCheck(ScriptedBoxes& boxes, QLineEdit* box, const char* typed, bool refused,
                      const char* rangeText, const char* after);

// Runs `drive` on the modal dialog of type D as soon as its event loop runs, then closes it
// if it is still open, so a test never hangs on a dialog it did not expect. A different
// modal widget (or none) is a failure of the test.
template <typename D>
void whenModal(std::function<void(D&)> drive) {
    QTimer::singleShot(0, [drive] {
        QWidget* top = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<D*>(top);
        EXPECT_NE(dialog, nullptr) << "the expected dialog is not the modal one";
        if (dialog) drive(*dialog);
        if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible()) d->reject();
    });
}

}  // namespace diary::testing
