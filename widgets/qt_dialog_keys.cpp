/*
 * Adds keyboard rules to a dialog through shortcuts that click a button and an event filter that
 * swallows a modified Space before a button gets it. The dialog owns these objects, so they last
 * as long as it does.
 */
#include "widgets/qt_dialog_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>

namespace diary {
namespace {

class ModifiedSpaceFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The keypad flag only tells where a key sits, so it does not count as a modifier.
            const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_Select) &&
                modifiers != Qt::NoModifier)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void clickOnCtrlEnter(QWidget& dialog, QAbstractButton& button) {
    // Qt calls the main key Return and the keypad's Enter, so each needs its own shortcut.
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        QObject::connect(new QShortcut(key, &dialog), &QShortcut::activated, &button,
                         &QAbstractButton::click);
    }
}

void pressButtonsBySpaceAlone(QWidget& dialog) {
    auto* filter = new ModifiedSpaceFilter(&dialog);
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        b->installEventFilter(filter);
}

}  // namespace diary
