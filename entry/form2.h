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

// The new entry dialog "今日の予定" for a picked span: its times, colour and text; "入力"
// appends the entry to the picked week's file and reports what the week must show. Made anew for
// each opening and shown modally.
class Form2 : public QDialog {
    Q_OBJECT
  public:
    Form2(AppContext& context, const PickedEntry& pick, QWidget* parent);

    QLineEdit* Text1 = nullptr;  // start hour
    QLabel* Label1 = nullptr;
    QLineEdit* Text2 = nullptr;  // start minute
    QLabel* Label3 = nullptr;
    QLineEdit* Text3 = nullptr;  // end hour
    QLabel* Label2 = nullptr;
    QLineEdit* Text4 = nullptr;              // end minute
    std::array<QRadioButton*, 3> Option1{};  // 0 black, 1 red, 2 blue
    std::array<QLabel*, 3> Label4{};
    QPlainTextEdit* Text5 = nullptr;  // the entry's text
    QPushButton* Command1 = nullptr;  // "入力"
    QPushButton* Command3 = nullptr;  // "キャンセル"

  signals:
    // What the dialog wrote, for the week to show: the wipe and the record drawn, or the
    // wipe alone (a delete, a cancelled new entry).
    void stored(const diary::StoredEntry& stored);
    void wiped(const diary::EntryWipe& wipe);

  private:
    void prefill();
    void command1Click();
    void command3Click();

    AppContext& context_;
    const PickedEntry pick_;
    TimeFieldGuard* guard_ = nullptr;
};

}  // namespace diary
