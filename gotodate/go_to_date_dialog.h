#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "base/dates.h"
#include "storage/holiday_file.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;

namespace diary {

struct AppContext;
class FieldGuard;

// The go-to-date dialog "指定月日への移動": a two-digit year, a month and a day; "移動"
// shows the week that holds that date and closes the dialog.
class GoToDateDialog : public QDialog {
    Q_OBJECT
  public:
    // Shows the week that starts on a Monday with a holiday list (the weekly window's
    // ShowWeek); it throws DiaryError on failure.
    using ShowWeekFn =
        std::function<void(Date monday, const std::vector<storage::HolidayRecord>& holidays)>;

    GoToDateDialog(AppContext& context, ShowWeekFn showWeek, QWidget* parent = nullptr);

    QLineEdit* Text1 = nullptr;  // year, two digits
    QLabel* Label1 = nullptr;
    QLineEdit* Text2 = nullptr;  // month
    QLabel* Label2 = nullptr;
    QLineEdit* Text3 = nullptr;  // day
    QLabel* Label3 = nullptr;
    QPushButton* Command1 = nullptr;  // 移動
    QPushButton* Command2 = nullptr;  // キャンセル

    void go();

  protected:
    // Enter presses 移動 (キャンセル when it has the focus). The box being typed in is
    // checked first, as leaving it would check it.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    AppContext& context_;
    ShowWeekFn showWeek_;
    FieldGuard* guard_ = nullptr;
};

}  // namespace diary
