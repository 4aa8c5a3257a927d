#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QLineEdit;
class QWidget;

namespace diary {

class MessageBoxes;

// What a field's check says of its text: accepted with the text the field is to show, or
// refused with the message of its box.
struct FieldVerdict {
    bool accepted = true;
    std::string text;
    std::string message;
};
using FieldCheck = std::function<FieldVerdict(std::string_view text)>;

// Runs each watched field's check when the focus moves from it to another control of its
// dialog (Tab, a click; not another window, a menu or a box becoming active), except to a
// control that passes: a command button that decides for itself (a cancel that uses no
// field, a store that checks the fields itself), so one click never brings up two boxes.
// A refused field shows its box with the guard's title, gets the focus back with its text
// as typed, and the mouse press that took the focus away is dropped, so the click neither
// runs a button's command nor changes an option the user did not get to choose.
class FieldGuard : public QObject {
  public:
    FieldGuard(QWidget& dialog, MessageBoxes& boxes, QString title);

    void watch(QLineEdit* field, FieldCheck check);
    void passFocusTo(QWidget* control) { passes_.push_back(control); }

    // Remembers the fields' texts as their prefill, for checkChanged.
    void rememberPrefill();
    // Checks one field now: rewrites it when accepted; otherwise shows the box and puts
    // the focus back. Returns whether it was accepted.
    bool check(QLineEdit* field);
    // Checks, in order, every field whose text differs from its prefill; stops at the
    // first refused one. Returns whether all passed.
    bool checkChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Field {
        QLineEdit* edit;
        FieldCheck check;
        QString prefill;
    };
    const Field* find(const QObject* object) const;
    void dropPressesUntilIdle();

    QWidget& dialog_;
    MessageBoxes& boxes_;
    QString title_;
    std::vector<Field> fields_;
    std::vector<QWidget*> passes_;
    bool refusing_ = false;  // a box is up or the focus is being put back: no nested checks
    bool dropPresses_ = false;
};

}  // namespace diary
