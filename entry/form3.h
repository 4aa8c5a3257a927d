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

// The change and delete dialog "今日の予定" for the entry that Form1's hit test found
// (record ii at xx3, yy5 .. yy2 with zz1 and color1): "変更" rewrites the record in place
// and redraws it, "削除" removes it and wipes its place, "キャンセル" changes nothing.
class Form3 : public QDialog {
    Q_OBJECT
  public:
    explicit Form3(Form1& form1);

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

  private:
    void prefill();
    void command1Click();
    void command2Click();

    Form1& form1_;
    TimeFieldGuard* guard_ = nullptr;
};

}  // namespace diary
