// The menu item 「国民の祝日を表示」 of both windows: it shows and hides Japan's national
// holidays in the weekly and the month window at once, and keeps the choice in the user's
// settings.
#include <QAction>
#include <QMenu>

#include "app/commands.h"
#include "context/qt_app_context.h"
#include "holidays/qt_national_holiday_setting.h"
#include "memo/month_window.h"
#include "week/week_window.h"

namespace diary {
namespace {

const QString kItemName = QStringLiteral("mnuFileKokumin");

// A checkable item placed in `menu` before `before` (at the end when null).
QAction* addItem(QObject* owner, QMenu* menu, QAction* before, bool checked) {
    auto* item = new QAction(QStringLiteral("国民の祝日を表示(&N)"), owner);
    item->setObjectName(kItemName);
    item->setCheckable(true);
    item->setChecked(checked);
    menu->insertAction(before, item);
    return item;
}

QAction* itemOf(const QWidget& window) {
    return window.findChild<QAction*>(kItemName);
}

void setShown(Commands& commands, bool shown) {
    keepNationalHolidaysShown(commands.context().userSettings, shown);
    WeekWindow& weekly = commands.weekly();
    if (QAction* item = itemOf(weekly)) item->setChecked(shown);
    weekly.setChoiceShown(DisplayChoice::NationalHolidays, shown);
    if (MonthWindow* month = commands.monthWindow()) {
        if (QAction* item = itemOf(*month)) item->setChecked(shown);
        month->setChoiceShown(DisplayChoice::NationalHolidays, shown);
    }
}

}  // namespace

void addNationalHolidayCommands(Commands& commands) {
    WeekWindow& weekly = commands.weekly();
    // First in the view menu.
    QAction* item = addItem(&weekly, weekly.viewMenu(), nullptr,
                            weekly.choiceShown(DisplayChoice::NationalHolidays));
    QObject::connect(item, &QAction::triggered, &commands,
                     [&commands](bool checked) { setShown(commands, checked); });
}

void addNationalHolidayCommands(Commands& commands, MonthWindow& month) {
    // A month window made after a change follows the weekly window's choice.
    constexpr DisplayChoice kChoice = DisplayChoice::NationalHolidays;
    const bool shown = commands.weekly().choiceShown(kChoice);
    if (month.choiceShown(kChoice) != shown) month.setChoiceShown(kChoice, shown);
    QAction* item = addItem(&month, month.viewMenu, nullptr, shown);
    QObject::connect(item, &QAction::triggered, &commands,
                     [&commands](bool checked) { setShown(commands, checked); });
}

}  // namespace diary
