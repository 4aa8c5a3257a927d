#pragma once

#include <QDialog>
#include <cstddef>
#include <filesystem>
#include <vector>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace diary {

class MonthWindow;

// The daily memo dialog: edits the memo line of one day of the month that the month
// window shows. The day comes in the month window's index1 (and, as text, in this
// dialog's "tag" property, which the opener sets); the month is that of the month
// window's day 1. Made anew at each opening; its load runs in the constructor.
class MemoDialog : public QDialog {
    Q_OBJECT
  public:
    explicit MemoDialog(MonthWindow& month);

    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;  // "OK"
    QPushButton* Command2 = nullptr;  // "キャンセル"
    // 「毎年この日に(&Y)」, with the diary's series (AppContext::series): the text becomes a
    // memo shown every year on this day, beside the day's own memo, which stays as it is.
    QCheckBox* yearly = nullptr;

    // The day's record in the memo file (from 1), 0 when the day has none yet.
    std::size_t recordNumber() const { return recordNumber_; }

  private:
    void load();
    void ok();
    std::filesystem::path memoFile() const;

    MonthWindow& month_;
    std::size_t recordNumber_ = 0;
    std::vector<bool> yearlyRecords_;  // of the month's file, by file order
};

}  // namespace diary
