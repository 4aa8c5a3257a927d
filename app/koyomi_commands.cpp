// The menu items 「六曜を表示」 and 「和暦を表示」 of both windows: each shows and hides the
// 六曜 or the era years in the weekly and the month window at once, and keeps the choice
// in the user's settings.
#include <QAction>
#include <QMenu>

#include "app/commands.h"
#include "context/qt_app_context.h"
#include "memo/month_window.h"
#include "week/qt_koyomi_setting.h"
#include "week/week_window.h"

namespace diary {
namespace {

// One of the two items: its caption and name, and how a window and the settings take it.
struct Item {
    const char* caption;
    const char* name;
    DisplayChoice choice;
    void (*keep)(QSettings*, bool);
};

const Item kItems[] = {
    {"六曜を表示(&R)", "mnuFileRokuyou", DisplayChoice::Rokuyo, keepRokuyoShown},
    {"和暦を表示(&W)", "mnuFileWareki", DisplayChoice::EraYear, keepEraYearShown},
};

QAction* itemOf(const QWidget& window, const Item& item) {
    return window.findChild<QAction*>(QString::fromLatin1(item.name));
}

void setShown(Commands& commands, const Item& item, bool shown) {
    item.keep(commands.context().userSettings, shown);
    WeekWindow& weekly = commands.weekly();
    if (QAction* action = itemOf(weekly, item)) action->setChecked(shown);
    weekly.setChoiceShown(item.choice, shown);
    if (MonthWindow* month = commands.monthWindow()) {
        if (QAction* action = itemOf(*month, item)) action->setChecked(shown);
        month->setChoiceShown(item.choice, shown);
    }
}

// Adds the items to `menu` before `before` (at the end when null), checked as `shown` says.
void addItems(Commands& commands, QWidget& owner, QMenu* menu, QAction* before,
              bool (*shown)(const Commands&, const Item&)) {
    for (const Item& item : kItems) {
        auto* action = new QAction(QString::fromUtf8(item.caption), &owner);
        action->setObjectName(QString::fromLatin1(item.name));
        action->setCheckable(true);
        action->setChecked(shown(commands, item));
        menu->insertAction(before, action);
        QObject::connect(action, &QAction::triggered, &commands,
                         [&commands, &item](bool checked) { setShown(commands, item, checked); });
    }
}

bool weeklyShown(const Commands& commands, const Item& item) {
    return commands.weekly().choiceShown(item.choice);
}

}  // namespace

void addKoyomiCommands(Commands& commands) {
    WeekWindow& weekly = commands.weekly();
    // In the view menu, after 「国民の祝日を表示」.
    addItems(commands, weekly, weekly.viewMenu(), nullptr, weeklyShown);
}

void addKoyomiCommands(Commands& commands, MonthWindow& month) {
    // A month window made after a change follows the weekly window's choices.
    for (const Item& item : kItems) {
        const bool shown = weeklyShown(commands, item);
        if (month.choiceShown(item.choice) != shown) month.setChoiceShown(item.choice, shown);
    }
    addItems(commands, month, month.viewMenu, nullptr, weeklyShown);
}

}  // namespace diary
