#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace diary {

class Form1;
class TimeFieldGuard;

// The new entry dialog "今日の予定": the span that Form1 handed over in xx3, yy5 and
// yy2, its times, colour and text; "入力" appends the entry to the shown week's file and
// draws it on Form1's Picture1. Made anew for each opening and shown modally.
class Form2 : public QDialog {
    Q_OBJECT
  public:
    explicit Form2(Form1& form1);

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

  private:
    void prefill();
    void command1Click();
    void command3Click();

    Form1& form1_;
    TimeFieldGuard* guard_ = nullptr;
};

}  // namespace diary
