#include "widgets/qt_number_field.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace diary {
namespace {

QString compatible(const QString& text) {
    return text.normalized(QString::NormalizationForm_KC);
}

// Rewrites each key and input method event that brings text into the field to the text's
// compatibility form and hands the rewritten event on in its place: a spin box or a date
// edit refuses a full-width digit before its text could be changed.
class NumberFieldFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return rewriteKey(watched, static_cast<QKeyEvent*>(event));
            case QEvent::InputMethod:
                return rewriteCommit(watched, static_cast<QInputMethodEvent*>(event));
            default:
                return QObject::eventFilter(watched, event);
        }
    }

  private:
    bool rewriteKey(QObject* watched, QKeyEvent* key) {
        const QString text = compatible(key->text());
        if (text == key->text()) return false;
        QKeyEvent rewritten(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                            key->nativeVirtualKey(), key->nativeModifiers(), text,
                            key->isAutoRepeat(), static_cast<quint16>(key->count()));
        QApplication::sendEvent(watched, &rewritten);
        return true;
    }

    bool rewriteCommit(QObject* watched, QInputMethodEvent* im) {
        const QString text = compatible(im->commitString());
        if (text == im->commitString()) return false;
        QInputMethodEvent rewritten(im->preeditString(), im->attributes());
        rewritten.setCommitString(text, im->replacementStart(), im->replacementLength());
        QApplication::sendEvent(watched, &rewritten);
        return true;
    }
};

}  // namespace

void makeNumberField(QWidget& field, NumberInput input) {
    Qt::InputMethodHints hints = field.inputMethodHints() | Qt::ImhPreferNumbers;
    if (input == NumberInput::DigitsOnly) hints |= Qt::ImhDigitsOnly;
    field.setInputMethodHints(hints);
    field.installEventFilter(new NumberFieldFilter(&field));
    // A line edit keeps its whole text in compatibility form, whichever way it came in
    // (a paste, a drop, the program's own setText), the cursor staying where it was.
    if (auto* edit = qobject_cast<QLineEdit*>(&field)) {
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
            const QString wanted = compatible(text);
            if (wanted == text) return;
            const auto cursor = compatible(text.left(edit->cursorPosition())).size();
            edit->setText(wanted);
            edit->setCursorPosition(static_cast<int>(cursor));
        });
    }
}

}  // namespace diary
