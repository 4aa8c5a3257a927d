#pragma once

#include <filesystem>

class QSettings;

namespace diary {

class CalendarExchange;
class Clock;
class DiaryStore;
class FileChooser;
class MessageBoxes;
class PrinterProvider;
class ProgramLauncher;
class SeriesStore;
class SyncService;
class PrintDialogs;
class UndoHistory;

// What every window is given instead of reaching for the OS: the diary's home folder
// (where every file lives), the store every write of its files goes through, the clock, the
// message boxes, the printer, the launcher of other programs, the file dialogs, the exchange
// with other calendars and the sync with a calendar server, the history of the user's
// changes. Production fills it in main(); tests pin each part.
struct AppContext {
    std::filesystem::path home;
    Clock& clock;
    MessageBoxes& boxes;
    PrinterProvider* printer = nullptr;     // null: no printer on this system
    ProgramLauncher* launcher = nullptr;    // null: nothing can be started
    FileChooser* files = nullptr;           // null: no file can be chosen
    CalendarExchange* calendars = nullptr;  // null: no iCalendar commands
    SyncService* sync = nullptr;            // null: no sync with a calendar server
    UndoHistory* history = nullptr;         // null: the user's changes are not recorded
    // The repeating entries; null: the entry dialog offers no repeat and every entry is a
    // single one.
    SeriesStore* series = nullptr;
    // The diary's store over `home` (store/diary_store.h): every window that writes a
    // week, memo or holiday file writes through it. Set by main() and the tests' worlds.
    DiaryStore* store = nullptr;
    // Where the program's own files (the manual) are looked for; empty: the folder of the
    // running executable.
    std::filesystem::path programDirectory{};
    // The user's own settings (not the diary's files): what the user chose to see. Null:
    // nothing is kept and every choice starts at its default.
    QSettings* userSettings = nullptr;
    // The print preview and the printer's dialog (the printing module); null: neither.
    PrintDialogs* printDialogs = nullptr;
};

}  // namespace diary
