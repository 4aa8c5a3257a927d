// 「表示の大きさ(&Z)」 in both windows: 100 %, 125 %, 150 % and 200 %, one step larger with
// Ctrl+plus and smaller with Ctrl+minus. The choice is kept in the user's settings and
// applies to both windows at once: each is built again at the new size, showing what it
// showed.
#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "app/commands.h"
#include "context/qt_app_context.h"
#include "drawing/qt_display_scale.h"
#include "memo/month_window.h"
#include "week/week_window.h"

namespace diary {
namespace {

const QString kMenuName = QStringLiteral("mnuOokisa");

QString itemName(int percent) {
    return QStringLiteral("mnuOokisa%1").arg(percent);
}

// Checks the item of the scale now in a window's menu.
void checkCurrent(const QWidget& window) {
    if (auto* item = window.findChild<QAction*>(itemName(displayScalePercent())))
        item->setChecked(true);
}

void applyScale(Commands& commands, int percent) {
    if (percent == displayScalePercent()) return;
    keepDisplayScale(commands.context().userSettings, percent);
    commands.weekly().setDisplayScale(percent);
    commands.reloadMonthWindow();
    checkCurrent(commands.weekly());
    if (MonthWindow* month = commands.monthWindow()) checkCurrent(*month);
}

// The submenu, last in the window's view menu.
void addScaleMenu(Commands& commands, QWidget& window, QMenu* viewMenu) {
    auto* menu = new QMenu(QStringLiteral("表示の大きさ(&Z)"), &window);
    menu->setObjectName(kMenuName);
    menu->menuAction()->setObjectName(kMenuName);
    auto* group = new QActionGroup(menu);
    int key = 0;  // the steps' access keys: 1, 2, 3 ...
    for (int percent : kDisplayScalePercents) {
        QAction* item = menu->addAction(QStringLiteral("%1 %(&%2)").arg(percent).arg(++key));
        item->setObjectName(itemName(percent));
        item->setCheckable(true);
        group->addAction(item);
        QObject::connect(item, &QAction::triggered, &commands,
                         [&commands, percent] { applyScale(commands, percent); });
    }
    checkCurrent(window);
    menu->addSeparator();
    QAction* larger = menu->addAction(QStringLiteral("大きく(&L)"));
    larger->setObjectName(QStringLiteral("mnuOokisaUp"));
    // Ctrl with the plus key wherever a layout keeps it: its own key (the keypad), over "="
    // (US layouts) or over ";" (Japanese layouts).
    larger->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus),
                          QKeySequence(Qt::CTRL | Qt::Key_Equal),
                          QKeySequence(Qt::CTRL | Qt::Key_Semicolon)});
    QAction* smaller = menu->addAction(QStringLiteral("小さく(&S)"));
    smaller->setObjectName(QStringLiteral("mnuOokisaDown"));
    smaller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QObject::connect(larger, &QAction::triggered, &commands, [&commands] {
        applyScale(commands, nextDisplayScalePercent(displayScalePercent(), 1));
    });
    QObject::connect(smaller, &QAction::triggered, &commands, [&commands] {
        applyScale(commands, nextDisplayScalePercent(displayScalePercent(), -1));
    });
    viewMenu->addSeparator();
    viewMenu->addMenu(menu);
}

}  // namespace

void addDisplayScaleCommands(Commands& commands) {
    WeekWindow& weekly = commands.weekly();
    addScaleMenu(commands, weekly, weekly.viewMenu);
}

void addDisplayScaleCommands(Commands& commands, MonthWindow& month) {
    addScaleMenu(commands, month, month.viewMenu);
}

}  // namespace diary
