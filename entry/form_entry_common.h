#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "entry/time_field_check.h"
#include "storage/week_file.h"

class QDialog;
class QLineEdit;
class QWidget;

namespace diary {

class CanvasView;
class MessageBoxes;

// The hour and minute fields of an entry dialog and their check. A field is checked when
// the focus moves from it to another control of the dialog, except to a command button:
// the buttons decide themselves ("入力"/"変更" check every changed field before writing,
// "キャンセル" and "削除" use no field), so one click never brings up two boxes and never
// leaves a button half pressed behind a box. A refused field shows its box and gets the
// focus back with its text as typed.
class TimeFieldGuard : public QObject {
  public:
    TimeFieldGuard(QDialog& dialog, MessageBoxes& boxes);

    void add(QLineEdit* field, TimeKind kind);
    // Remembers the fields' texts as their prefill.
    void rememberPrefill();
    // Checks one field: rewrites it when accepted; otherwise shows the box and puts the
    // focus back. Returns whether it was accepted.
    bool check(QLineEdit* field);
    // Checks, in order, every field whose text differs from its prefill; stops at the
    // first refused one. Returns whether all passed.
    bool checkChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Field {
        QLineEdit* edit;
        TimeKind kind;
        QString prefill;
    };
    const Field* find(QObject* object) const;

    QDialog& dialog_;
    MessageBoxes& boxes_;
    std::vector<Field> fields_;
    bool busy_ = false;  // a box is up or the focus is being put back: no nested checks
};

// Moves a dialog so that its top-left corner is at the view point (x, y) of the week
// area on the screen, kept inside the screen that holds that point.
void placeBesideArea(QWidget& dialog, const CanvasView& area, double x, double y);

// Text of a line edit and of a multi-line box as std::string (UTF-8).
std::string utf8(const QString& text);

}  // namespace diary
