#include "app/commands.h"

#include <QAction>
#include <QLabel>
#include <iterator>

#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "datacopy/data_copy_dialog.h"
#include "drawing/qt_canvas_view.h"
#include "drawing/tool_button_image.h"
#include "entry/entry_dialog.h"
#include "entry/form_entry_common.h"
#include "gotodate/go_to_date_dialog.h"
#include "help/qt_help.h"
#include "holidays/holiday_editor.h"
#include "memo/month_window.h"
#include "week/week_entry_area.h"
#include "week/week_window.h"
#include "widgets/qt_window_place.h"

namespace diary {
namespace {

// The features that add menu items to the windows; see the top of commands.h.
struct Feature {
    void (*weekly)(Commands&) = nullptr;
    void (*month)(Commands&, MonthWindow&) = nullptr;
};
constexpr Feature kFeatures[] = {
    {static_cast<void (*)(Commands&)>(addUndoCommands),
     static_cast<void (*)(Commands&, MonthWindow&)>(addUndoCommands)},
    {addIcalCommands, nullptr},
    {addSyncCommands, nullptr},
    {addSeriesCommands, nullptr},
    {static_cast<void (*)(Commands&)>(addSearchCommands),
     static_cast<void (*)(Commands&, MonthWindow&)>(addSearchCommands)},
    {static_cast<void (*)(Commands&)>(addNationalHolidayCommands),
     static_cast<void (*)(Commands&, MonthWindow&)>(addNationalHolidayCommands)},
    {static_cast<void (*)(Commands&)>(addKoyomiCommands),
     static_cast<void (*)(Commands&, MonthWindow&)>(addKoyomiCommands)},
    {static_cast<void (*)(Commands&)>(addDisplayScaleCommands),
     static_cast<void (*)(Commands&, MonthWindow&)>(addDisplayScaleCommands)},
    {static_cast<void (*)(Commands&)>(addPrintCommands),
     static_cast<void (*)(Commands&, MonthWindow&)>(addPrintCommands)},
    {static_cast<void (*)(Commands&)>(addReminderCommands),
     static_cast<void (*)(Commands&, MonthWindow&)>(addReminderCommands)},
};

}  // namespace

Commands::Commands(WeekWindow& weekly) : QObject(&weekly), weekly_(weekly) {
    setObjectName(QStringLiteral("Commands"));
    wireWeekly();
    for (const Feature& f : kFeatures) {
        if (f.weekly) f.weekly(*this);
    }
}

Commands::~Commands() {
    delete month_.data();
}

AppContext& Commands::context() const {
    return weekly_.context();
}

MonthWindow* Commands::monthWindow() const {
    return month_.data();
}

Commands* Commands::of(const WeekWindow& weekly) {
    return weekly.findChild<Commands*>(QStringLiteral("Commands"), Qt::FindDirectChildrenOnly);
}

Commands& wireCommands(WeekWindow& weekly) {
    if (Commands* existing = Commands::of(weekly)) return *existing;
    return *new Commands(weekly);
}

void Commands::wireWeekly() {
    WeekWindow& w = weekly_;
    connect(w.dataCopyAction(), &QAction::triggered, this, &Commands::openDataCopy);
    connect(w.holidaysAction(), &QAction::triggered, this, &Commands::openHolidayEditor);
    connect(w.monthMemoAction(), &QAction::triggered, this, &Commands::showMonthWindow);
    wireWeeklyControls();
    connect(&w, &WeekWindow::controlsRebuilt, this, &Commands::wireWeeklyControls);
    connect(w.goToDateAction(), &QAction::triggered, this, &Commands::openGoToDate);
    connect(w.helpAction(), &QAction::triggered, this, [this] { openHelp(&weekly_); });
    connect(&w, &WeekWindow::shuttingDown, this, &Commands::closeMonthWindow);

    // The entry dialogs stand beside the picked column or the hit entry, at the corner
    // that the window gives in view units; what a dialog wrote, the week shows at once
    // from the store's report.
    connect(&w, &WeekWindow::entryPicked, this, [this](const PickedEntry& pick, QPointF at) {
        EntryDialog dialog(context(), pick, &weekly_);
        connect(&dialog, &EntryDialog::spanCancelled, &weekly_, &WeekWindow::cancelPick);
        placeBesideArea(dialog, *weekly_.entryArea(), at.x(), at.y());
        execEntryDialogAsStep(context(), pick, dialog);
    });
}

void Commands::wireMonth(MonthWindow& month) {
    connect(month.helpAction, &QAction::triggered, this, [this, &month] { openHelp(&month); });
    // Closing the month window unloads it: the next switch loads the month afresh.
    connect(&month, &MonthWindow::unloaded, this, [this, &month] {
        if (month_ == &month) month_ = nullptr;
    });
    for (const Feature& f : kFeatures) {
        if (f.month) f.month(*this, month);
    }
}

void Commands::showMonthWindow() {
    if (!month_) {
        // The month window loads with the weekly window's month.
        auto showWeek = [this](Date monday, const std::vector<storage::HolidayRecord>& holidays) {
            weekly_.ShowWeek(monday, holidays);
        };
        month_ = new MonthWindow(context(), weekly_, weekly_.shownMonth(), showWeek);
        wireMonth(*month_);
    }
    showAtFramePosition(*month_, weekly_.pos());
    weekly_.hide();
}

void Commands::wireWeeklyControls() {
    connect(weekly_.toolButton(2), &ToolButtonImage::clicked, this, &Commands::showMonthWindow);
}

void Commands::reloadMonthWindow() {
    MonthWindow* old = month_.data();
    if (!old) return;
    const bool shown = old->isVisible();
    const QPoint place = old->pos();
    std::optional<Date> month;
    try {
        month = old->firstOfMonth();
    } catch (const DiaryError&) {
        // None shown (its load failed): the new one fails the same way.
    }
    month_ = nullptr;
    // The old window may be running the command that asked for this: it goes once that
    // command is done.
    old->hide();
    old->deleteLater();
    auto showWeek = [this](Date monday, const std::vector<storage::HolidayRecord>& holidays) {
        weekly_.ShowWeek(monday, holidays);
    };
    month_ = new MonthWindow(context(), weekly_, month, showWeek);
    wireMonth(*month_);
    if (shown) showAtFramePosition(*month_, place);
}

void Commands::closeMonthWindow() {
    MonthWindow* month = month_.data();
    month_ = nullptr;
    delete month;
}

void Commands::openHolidayEditor() {
    HolidayEditor editor(context(), &weekly_);
    execAsSteps(context(), editor, store::FileKind::Holidays);
}

void Commands::openGoToDate() {
    // The dialog shows the chosen week through ShowWeek with the holidays it read itself.
    GoToDateDialog dialog(
        context(),
        [this](Date monday, const std::vector<storage::HolidayRecord>& holidays) {
            weekly_.ShowWeek(monday, holidays);
        },
        &weekly_);
    dialog.exec();
}

void Commands::openHelp(QWidget* window) {
    runHelpCommand(window, context());
}

void Commands::openDataCopy() {
    // Never reachable (the item stays hidden and disabled), kept as the way in.
    diary::openDataCopy(context(), &weekly_);
}

}  // namespace diary

#include "moc_commands.cpp"
