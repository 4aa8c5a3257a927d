// The weekly window's Move menu item "指定月日へ移動": the go-to-date dialog, modal over the
// window; it shows the chosen week through ShowWeek with the holidays it read itself.
#include "gotodate/form5.h"
#include "week/form1.h"

namespace diary {

void Form1::openGoToDate() {
    Form5 dialog(
        context(),
        [this](Date monday, const std::vector<storage::HolidayRecord>& holidays) {
            ShowWeek(monday, holidays);
        },
        this);
    dialog.exec();
}

}  // namespace diary
