// 「表示の大きさ(&Z)」 in both windows: 100 %, 125 %, 150 % and 200 %, one step larger with
// Ctrl+plus and smaller with Ctrl+minus. The choice is kept in the user's settings and
// applies to both windows at once: each is built again at the new size, showing what it
// showed.
//
// Only the steps at which both windows fit the screen the shown one is on are offered: the
// others are greyed, their items saying that they do not fit, and Ctrl+plus stops below
// them. A choice kept from a larger screen is shown at the largest step that fits this one,
// and comes back when the window goes to a screen it fits again.
#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "app/commands.h"
#include "context/qt_app_context.h"
#include "drawing/qt_display_scale.h"
#include "drawing/qt_display_scale_fit.h"
#include "memo/month_window.h"
#include "week/week_window.h"
#include "week/window_size.h"

namespace diary {
namespace {

const QString kMenuName = QStringLiteral("mnuOokisa");

QString itemName(int percent) {
    return QStringLiteral("mnuOokisa%1").arg(percent);
}

QString itemCaption(int percent, int key, bool fits) {
    const QString caption = QStringLiteral("%1 %(&%2)").arg(percent).arg(key);
    return fits ? caption : caption + QStringLiteral("（画面に収まりません）");
}

// The window on the screen now: the month window while it is shown in the weekly
// window's place, else the weekly window.
QMainWindow& shownWindow(const Commands& commands) {
    MonthWindow* month = commands.monthWindow();
    if (month && month->isVisible()) return *month;
    return commands.weekly();
}

// Whether both windows, at their designed sizes at `percent`, fit the free area of the
// screen the shown window is on. They take turns in one place, so either may be shown
// there.
bool fitsScreen(const Commands& commands, int percent) {
    const QMainWindow& shown = shownWindow(commands);
    const QSize room = screenRoom(shown).size();
    if (room.isEmpty()) return true;
    for (const QSize client : {QSize(week::kClientWidthTw, week::kClientHeightTw),
                               QSize(MonthWindow::kClientWidthTw, MonthWindow::kClientHeightTw)}) {
        const QSize outer = outerSizeAtScale(shown, client, percent);
        if (outer.width() > room.width() || outer.height() > room.height()) return false;
    }
    return true;
}

// The items of a window's menu as the screen allows them now, the scale now checked.
void refreshItems(const Commands& commands, const QWidget& window) {
    int key = 0;
    for (int percent : kDisplayScalePercents) {
        ++key;
        QAction* item = window.findChild<QAction*>(itemName(percent));
        if (!item) continue;
        const bool fits = fitsScreen(commands, percent);
        item->setEnabled(fits);
        item->setText(itemCaption(percent, key, fits));
        if (percent == displayScalePercent()) item->setChecked(true);
    }
}

void refreshBoth(const Commands& commands) {
    refreshItems(commands, commands.weekly());
    if (MonthWindow* month = commands.monthWindow()) refreshItems(commands, *month);
}

void rebuildAt(Commands& commands, int percent) {
    commands.weekly().setDisplayScale(percent);
    commands.reloadMonthWindow();
    refreshBoth(commands);
}

// The step the user chose last (or the program started with), which the screen may not
// allow, and the watch over the screens the windows are shown on.
class ScreenFit final : public QObject {
  public:
    explicit ScreenFit(Commands& commands)
        : QObject(&commands), commands_(commands), wanted_(displayScalePercent()) {
        setObjectName(kName);
    }

    static ScreenFit& of(Commands& commands) {
        if (auto* fit = commands.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
            return *static_cast<ScreenFit*>(fit);
        return *new ScreenFit(commands);
    }

    // The user's choice: taken when it fits the screen, else nothing changes.
    void choose(int percent) {
        if (percent == displayScalePercent() || !fitsScreen(commands_, percent)) return;
        wanted_ = percent;
        keepDisplayScale(commands_.context().userSettings, percent);
        rebuildAt(commands_, percent);
    }

    // The largest step up to the one wanted that the screen allows, taken when it is not
    // the one shown.
    void fit() {
        const int fitting =
            largestFittingScale(wanted_, [this](int p) { return fitsScreen(commands_, p); });
        if (fitting != displayScalePercent()) rebuildAt(commands_, fitting);
    }

    // Follows the window to the screens it goes to, from its first showing on.
    void watch(QWidget& window) { window.installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* widget = static_cast<QWidget*>(watched);
            if (QWindow* handle = widget->windowHandle()) {
                connect(handle, &QWindow::screenChanged, this, &ScreenFit::screenChanged,
                        Qt::UniqueConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    static inline const QString kName = QStringLiteral("displayScaleScreenFit");

    void screenChanged() {
        // Not while the window that moved is still handing out its move.
        QTimer::singleShot(0, this, [this] { fit(); });
    }

    Commands& commands_;
    int wanted_;
};

// The submenu, last in the window's view menu.
void addScaleMenu(Commands& commands, QWidget& window, QMenu* viewMenu) {
    auto* menu = new QMenu(QStringLiteral("表示の大きさ(&Z)"), &window);
    menu->setObjectName(kMenuName);
    menu->menuAction()->setObjectName(kMenuName);
    auto* group = new QActionGroup(menu);
    for (int percent : kDisplayScalePercents) {
        QAction* item = menu->addAction(QString());
        item->setObjectName(itemName(percent));
        item->setCheckable(true);
        group->addAction(item);
        QObject::connect(item, &QAction::triggered, &commands,
                         [&commands, percent] { ScreenFit::of(commands).choose(percent); });
    }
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
        ScreenFit::of(commands).choose(nextDisplayScalePercent(displayScalePercent(), 1));
    });
    QObject::connect(smaller, &QAction::triggered, &commands, [&commands] {
        ScreenFit::of(commands).choose(nextDisplayScalePercent(displayScalePercent(), -1));
    });
    // The screen may have changed since the items were last looked at.
    QObject::connect(menu, &QMenu::aboutToShow, &commands,
                     [&commands, &window] { refreshItems(commands, window); });
    refreshItems(commands, window);
    viewMenu->addSeparator();
    viewMenu->addMenu(menu);
}

}  // namespace

void addDisplayScaleCommands(Commands& commands) {
    WeekWindow& weekly = commands.weekly();
    addScaleMenu(commands, weekly, weekly.viewMenu());
    ScreenFit& fit = ScreenFit::of(commands);
    fit.watch(weekly);
    // The scale the program starts with (the user's last choice) may be too large for
    // this screen.
    fit.fit();
}

void addDisplayScaleCommands(Commands& commands, MonthWindow& month) {
    addScaleMenu(commands, month, month.viewMenu);
    ScreenFit::of(commands).watch(month);
}

}  // namespace diary
