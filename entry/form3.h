#pragma once

#include <QDialog>
#include <array>

#include "entry/entry_edit.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace diary {

struct AppContext;
class TimeFieldGuard;

// The change and delete dialog "今日の予定" for a stored entry that was hit: "変更"
// rewrites the record in place, "削除" removes it, each reporting what the week must show;
// "キャンセル" changes nothing.
class Form3 : public QDialog {
    Q_OBJECT
  public:
    Form3(AppContext& context, const PickedEntry& pick, QWidget* parent);

    QLineEdit* Text2 = nullptr;  // start hour
    QLabel* Label3 = nullptr;
    QLineEdit* Text3 = nullptr;  // start minute
    QLabel* Label2 = nullptr;
    QLineEdit* Text4 = nullptr;  // end hour
    QLabel* Label1 = nullptr;
    QLineEdit* Text5 = nullptr;              // end minute
    std::array<QRadioButton*, 3> Option1{};  // 0 black, 1 red, 2 blue
    std::array<QLabel*, 3> Label4{};
    QPlainTextEdit* Text1 = nullptr;  // the entry's text
    QPushButton* Command1 = nullptr;  // "変更"
    QPushButton* Command2 = nullptr;  // "削除"
    QPushButton* Command3 = nullptr;  // "キャンセル"

  signals:
    // What the dialog wrote, for the week to show: the wipe and the record drawn, or the
    // wipe alone (a delete, a cancelled new entry).
    void stored(const diary::StoredEntry& stored);
    void wiped(const diary::EntryWipe& wipe);

  private:
    void prefill();
    void command1Click();
    void command2Click();

    AppContext& context_;
    const PickedEntry pick_;
    TimeFieldGuard* guard_ = nullptr;
};

}  // namespace diary
