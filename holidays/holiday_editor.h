#pragma once

#include <QDialog>
#include <QFont>
#include <cstddef>
#include <optional>
#include <vector>

#include "holidays/holiday_list.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace diary {

struct AppContext;
class FieldGuard;

// The holiday editor "祝日の設定": lists the holidays of the holiday file and adds,
// changes and deletes them. Every command writes the file at once and rebuilds the list
// from it. Created anew at each opening (its boxes empty, nothing selected).
class HolidayEditor : public QDialog {
    Q_OBJECT
  public:
    explicit HolidayEditor(AppContext& context, QWidget* parent = nullptr);

    QLineEdit* Text1 = nullptr;  // month
    QLabel* Label1 = nullptr;
    QLineEdit* Text2 = nullptr;  // day
    QLabel* Label2 = nullptr;
    QLineEdit* Text3 = nullptr;  // name
    QListWidget* List1 = nullptr;
    QPushButton* Command1 = nullptr;  // 追加
    QPushButton* Command2 = nullptr;  // 変更
    QPushButton* Command3 = nullptr;  // 削除
    QPushButton* Command4 = nullptr;  // キャンセル

    // The entries as listed, top to bottom.
    const std::vector<holidays::HolidayEntry>& entries() const { return entries_; }

    void add();
    void change();
    void remove();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load();
    void rebuildList();
    void fitListFont();
    void selectionChanged();
    // The empty-field test of the three commands: false after its message.
    bool boxesFilled();
    // The selected entry's row (from 0) and its record number (from 1).
    std::optional<std::size_t> selectedRow() const;
    std::optional<std::size_t> selectedRecord() const;
    void clearBoxes();

    AppContext& context_;
    FieldGuard* guard_ = nullptr;
    QFont listFont_;  // the list's font before it is narrowed to fit
    std::vector<holidays::HolidayEntry> entries_;
};

}  // namespace diary
