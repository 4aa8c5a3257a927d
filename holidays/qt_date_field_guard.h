#pragma once

#include <QObject>
#include <vector>

#include "holidays/date_field_check.h"

class QLineEdit;
class QWidget;

namespace diary {

class MessageBoxes;

// Runs the date field check on a dialog's date boxes whenever one of them loses the focus
// inside its dialog (Tab, a click elsewhere; not when another window becomes active).
// A refused text brings the check's message and the focus back to the box, and the mouse
// press that took the focus away is dropped, so a click on a button does not also run the
// button's command.
class DateFieldGuard : public QObject {
    Q_OBJECT
  public:
    DateFieldGuard(QWidget* dialog, MessageBoxes& boxes);

    void watch(QLineEdit* box, const holidays::DateFieldRule& rule);
    // A control that takes the focus from a box without the check: the dialog's cancel
    // button, which closes the dialog whatever the boxes hold.
    void passFocusTo(QWidget* control) { passes_.push_back(control); }

    // Checks one box now, as when it loses the focus; false when it was refused.
    bool check(QLineEdit* box);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Watched {
        QLineEdit* box;
        const holidays::DateFieldRule* rule;
    };
    const Watched* find(QObject* object) const;
    void dropPressesUntilIdle();

    QWidget* dialog_;
    MessageBoxes& boxes_;
    std::vector<Watched> watched_;
    std::vector<QWidget*> passes_;
    bool refusing_ = false;
    bool dropPresses_ = false;
};

}  // namespace diary
