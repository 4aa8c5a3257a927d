#pragma once

// The commands that cross from one window to another: a menu item or a button of one
// subsystem's window that opens another subsystem's window (the holiday editor, the
// go-to-date dialog, the month window and the way back, help, the data copy dialog, the
// entry dialogs of a picked span or a hit entry). They are wired here, and only here, so
// that no window includes another subsystem's window.
//
// How a feature adds its menu items:
//  1. Write `void addXxxCommands(Commands& commands)` for the weekly window and, when
//     the month window gets items too, `void addXxxCommands(Commands& commands, MonthWindow&
//     month)`, in a file of its own in app/ (app/xxx_commands.cpp, listed in
//     app/CMakeLists.txt). The weekly window is `commands.weekly()`, the shared services
//     are `commands.context()`; create the QAction there (caption, objectName, shortcut,
//     its place in the window's menu) and connect it to the feature's window or rule.
//  2. Declare the function(s) in the block "Features" below and add them to the table
//     kFeatures at the top of app/commands.cpp.
// The weekly part runs once, when the weekly window is wired at start-up; the month part
// runs each time a month window is made (it is made anew after it was closed), after the
// month window's own commands are wired.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "store/record_change.h"

class QDialog;
class QWidget;

namespace diary {

struct AppContext;
class WeekWindow;
class MonthWindow;
class EntryDialog;
struct PickedEntry;

class Commands : public QObject {
    Q_OBJECT
  public:
    // Wires the weekly window's cross-window commands and the features' items. The
    // commands object is a child of the window and lives as long as it does.
    explicit Commands(WeekWindow& weekly);
    ~Commands() override;

    WeekWindow& weekly() const { return weekly_; }
    AppContext& context() const;

    // The commands of a weekly window (made by wireCommands), or null.
    static Commands* of(const WeekWindow& weekly);

    // The month window while it is loaded (hidden or shown), else null.
    MonthWindow* monthWindow() const;
    // Switches to the month window: loads it on the first switch (with the weekly
    // window's month), puts it where the weekly window is, shows it and hides the weekly
    // window.
    void showMonthWindow();
    // Unloads the month window (the shutdown), without bringing the weekly window back.
    void closeMonthWindow();
    // Makes the month window anew while it is loaded (another display scale), with its
    // month, where it stood and shown when it was.
    void reloadMonthWindow();

    void openHolidayEditor();
    void openGoToDate();
    void openHelp(QWidget* window);
    void openDataCopy();

  private:
    void wireWeekly();
    void wireWeeklyControls();
    void wireMonth(MonthWindow& month);

    WeekWindow& weekly_;
    QPointer<MonthWindow> month_;
};

// Wires the commands of a new weekly window (production and tests alike).
Commands& wireCommands(WeekWindow& weekly);

// --- Features: their menu items, added as the comment at the top says. ---

// ファイル: 「iCalendar形式で書き出す(&E)...」 and 「iCalendarを読み込む(&I)...」 before 終了.
void addIcalCommands(Commands& commands);
// 「iCalendarを読み込む」 with the calendar `file` (the open dialog when it is empty).
void importCalendarFile(Commands& commands, const QString& file);
// The calendar a command line names (`rukanote FILE.ics`, as an "Open with" entry or a
// file association starts the program): its first argument that is no option (nor the
// folder of --home), made absolute against the current folder; empty when there is none.
QString calendarFileArgument(const QStringList& arguments);

// Search (app/search_commands.cpp): "検索(&F)..." in the Move menu of both windows.
void addSearchCommands(Commands& commands);
void addSearchCommands(Commands& commands, MonthWindow& month);
// Opens the search dialog over `window` and shows the hit picked in it.
void openSearch(Commands& commands, QWidget& window);

// ファイル: 「同期の設定(&S)...」 and 「今すぐ同期(&Y)」 before 終了 (app/sync_commands.cpp);
// a diary that is synced starts its syncs after the start-up.
void addSyncCommands(Commands& commands);

// 「編集(&E)」 with 元に戻す and やり直し in both windows, over the program's one history
// (app/undo_commands.cpp); the weekly window draws what a step put back into its week.
void addUndoCommands(Commands& commands);
void addUndoCommands(Commands& commands, MonthWindow& month);
// Shows the entry dialog of `pick` modally; what it wrote to the pick's week becomes one
// step of the history (a new entry, a change or a delete).
void execEntryDialogAsStep(AppContext& context, const PickedEntry& pick, EntryDialog& dialog);
// Shows `dialog` modally; each write it makes of the files of `kind` becomes a step of the
// history (each holiday added, changed or deleted).
void execAsSteps(AppContext& context, QDialog& dialog, store::FileKind kind);

// The repeating entries (app/series_commands.cpp): their occurrences brought up to the
// horizon after the first frame and as days pass; the week drawn again when they change.
void addSeriesCommands(Commands& commands);
// 「表示の大きさ(&Z)」 in both windows (app/display_scale_commands.cpp).
void addDisplayScaleCommands(Commands& commands);
void addDisplayScaleCommands(Commands& commands, MonthWindow& month);

// 「国民の祝日を表示」 in both windows (app/national_holiday_commands.cpp).
void addNationalHolidayCommands(Commands& commands);
void addNationalHolidayCommands(Commands& commands, MonthWindow& month);

// 「六曜を表示」 and 「和暦を表示」 in both windows (app/koyomi_commands.cpp).
void addKoyomiCommands(Commands& commands);
void addKoyomiCommands(Commands& commands, MonthWindow& month);

// Reminders (app/reminder_commands.cpp): 「通知の設定(&N)...」 in the File menu of both
// windows, and the weekly window's close box leaving the program running in the tray.
// 「印刷プレビュー(&V)...」, 「印刷の設定と印刷(&P)...」 and 「PDFに書き出す(&F)...」 in the File
// menu of both windows (print_commands.cpp).
void addPrintCommands(Commands& commands);
void addPrintCommands(Commands& commands, MonthWindow& month);
void addReminderCommands(Commands& commands);
void addReminderCommands(Commands& commands, MonthWindow& month);
// Starts the reminders (reads what was delivered, makes the first plan).
void startReminders(Commands& commands);
// The same once the weekly window has drawn its first frame, so the start is not slowed;
// `alsoThen` runs after them.
void startRemindersAfterFirstFrame(Commands& commands, std::function<void()> alsoThen = {});
// Runs on without the weekly window (closed to the tray, or started with --background).
void runInBackground(Commands& commands);
// Shows the program's window in front (the one of the two windows in use), un-minimised;
// from the tray too. A second start of the program asks for this.
void bringToFront(Commands& commands);
// 終了 of the tray's menu: the weekly window closes the orderly way and the program ends.
void quitFromTray(Commands& commands);

}  // namespace diary
