#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

#include "app/commands.h"
#include "app/diary_application.h"
#include "app/diary_lock.h"
#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "context/qt_message_boxes.h"
#include "drawing/qt_display_scale.h"
#include "drawing/qt_fonts.h"
#include "ical/qt_calendar_exchange.h"
#include "koyomi/era_year.h"
#include "platform/clock.h"
#include "platform/qt_home.h"
#include "platform/qt_instance_channel.h"
#include "platform/qt_modules.h"
#include "platform/qt_program_launcher.h"
#include "platform/qt_signals.h"
#include "platform/qt_startup_overlap.h"
#include "platform/qt_translations.h"
#include "platform/single_instance.h"
#include "printing/qt_pdf_command.h"
#include "printing/qt_print_dialogs_loader.h"
#include "printing/qt_printer_loader.h"
#include "store/diary_store.h"
#include "store/qt_series_store.h"
#include "store/qt_undo_history.h"
#include "store/undo_step.h"
#include "sync/qt_sync_service.h"
#include "week/week_window.h"
#include "widgets/qt_file_chooser.h"

// "--sync-account URL USER", "--sync" and "--sync-reset": one command of the sync, with no window
// and no display, from the sync module.
int syncCommandLine(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rukanote"));
    std::filesystem::path home;
    try {
        home = diary::resolveHome(QCoreApplication::arguments(),
                                  QCoreApplication::applicationDirPath());
    } catch (const diary::DiaryError& e) {
        std::fprintf(stderr, "rukanote: %s\n", e.description().c_str());
        return 1;
    }
    // A sync writes the week and memo files. While the program has the diary open, its
    // window may be about to write a record by its number (an entry dialog is open), so a
    // sync from outside would change what that number names: the running program syncs
    // the diary itself. The lock is held for the whole sync, so no window opens meanwhile.
    diary::SingleInstance instance(home, diary::SingleInstance::Holder::Sync);
    if (QCoreApplication::arguments().contains(QStringLiteral("--sync")) && !instance.acquire()) {
        const diary::SingleInstance::Refusal& refusal = instance.refusal();
        std::string text = diary::refusalText(instance);
        if (refusal.kind == diary::SingleInstance::Refusal::Kind::Held) {
            text += refusal.holder == diary::SingleInstance::Holder::Sync
                        ? "終わってから、もう一度同期してください。"
                        : "ウィンドウの「今すぐ同期」を使うか、ウィンドウを閉じてから同期してくださ"
                          "い。";
        }
        std::fprintf(stderr, "rukanote: %s\n", text.c_str());
        return 1;
    }
    diary::LoadedSyncService sync(diary::programModuleFolders());
    return sync.commandLine(QCoreApplication::arguments(), home);
}

int main(int argc, char** argv) {
    if (diary::isSyncCommandLine(argc, argv)) return syncCommandLine(argc, argv);
    if (diary::printing::isPdfCommandLine(argc, argv))
        return diary::printing::pdfCommandLine(argc, argv);
    // Loads while the application object is made; the fonts below wait for it.
    std::jthread fontConfiguration = diary::startLoadingFontConfiguration();
    diary::DiaryApplication app(argc, argv);
    // Connects while the fonts are set up; the menu bar made below waits for it.
    std::jthread sessionBus = diary::startConnectingSessionBus();
    QApplication::setApplicationName(diary::DiaryApplication::kFolderName);
    diary::waitFor(fontConfiguration);
    diary::installFontSubstitutions();
    diary::useJapaneseLocale();
    diary::installQtTranslations(app);
    // The eras of the era years, kept between starts, so that a start asks ICU's calendar
    // nothing (it costs megabytes of ICU's code and data to ask).
    diary::koyomi::setEraCacheFile(
        std::filesystem::path(
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdU16String()) /
        "era-years");

    std::filesystem::path home;
    try {
        home = diary::resolveHome(QApplication::arguments(), QApplication::applicationDirPath());
    } catch (const diary::DiaryError& e) {
        std::fprintf(stderr, "rukanote: %s\n", e.description().c_str());
        return 1;
    }

    // Started at login (the autostart entry): no window, only the reminders and the tray.
    const bool background = QApplication::arguments().contains(QStringLiteral("--background"));
    // `rukanote FILE.ics`: the file is read into the diary through the import's dialogs.
    const QString calendarFile = diary::calendarFileArgument(QApplication::arguments());
    // A second start ends at once; the lock decides which process stays. The running one
    // is asked to bring its window to the front (and to import the file), unless this
    // start was one at login.
    diary::SingleInstance instance(home);
    if (int exitCode = 0; !diary::takeDiaryLock(instance, background, calendarFile, exitCode))
        return exitCode;

    diary::SystemClock clock;
    diary::QtMessageBoxes boxes;
    app.setMessageBoxes(&boxes);
    // The default printer, looked up at each print; the printing module is loaded at the first.
    diary::LoadedSystemPrinter printer(diary::programModuleFolders());
    diary::QtProgramLauncher launcher;
    // What the user chose to see is kept in the user's own configuration, apart from the
    // diary's folder, which stays as the Windows program reads it.
    QSettings userSettings(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("rukanote"), QStringLiteral("rukanote"));
    diary::QtFileChooser files;
    // The iCalendar commands; their module is loaded at the first of them.
    diary::LoadedCalendarExchange calendars(diary::programModuleFolders());
    diary::AppContext context{home, clock, boxes, &printer, &launcher, &files, &calendars};
    context.userSettings = &userSettings;
    // The print preview and the print dialog; the printing module is loaded at the first.
    diary::LoadedPrintDialogs printDialogs(diary::programModuleFolders());
    context.printDialogs = &printDialogs;
    diary::DiaryStore store(home);
    context.store = &store;
    // The sync with a calendar server; its module is loaded at the first sync.
    diary::LoadedSyncService sync(diary::programModuleFolders());
    context.sync = &sync;
    // The one history of the user's changes, for both windows, while the program runs.
    diary::DiskStepFiles stepFiles(store.files());
    diary::UndoHistory history(stepFiles);
    context.history = &history;
    // The repeating entries; their work is done in the iCalendar module, loaded when the
    // diary has series or the user makes a first one.
    diary::SeriesStore series(store, clock,
                              diary::SeriesStore::moduleEngine(diary::programModuleFolders()));
    context.series = &series;

    // The windows are built at the display scale the user chose last.
    diary::setDisplayScalePercent(diary::displayScaleSetting(&userSettings));
    diary::WeekWindow weekWindow(context);
    diary::wireCommands(weekWindow);
    // Before the start-up touches any file: a SIGTERM that comes while it runs still closes
    // the window the orderly way once the event loop starts.
    diary::closeOnTerminationSignals(&weekWindow);
    weekWindow.startUp();
    // Before the tray can show: its title is the application's name.
    diary::DiaryApplication::useShownName(weekWindow);
    diary::Commands& commands = *diary::Commands::of(weekWindow);
    // Taken after the first frame with the reminders; a second start meanwhile waits.
    diary::InstanceChannel channel(home);
    QObject::connect(&channel, &diary::InstanceChannel::showAsked, &weekWindow,
                     [&commands] { diary::bringToFront(commands); });
    // Queued: the import's dialogs wait for the user, and the request that asked for them
    // is answered at once.
    QObject::connect(
        &channel, &diary::InstanceChannel::importAsked, &weekWindow,
        [&commands](const QString& file) {
            diary::bringToFront(commands);
            diary::importCalendarFile(commands, file);
        },
        Qt::QueuedConnection);
    // Changes made to the diary's files outside the program reach the windows, the sync and
    // the reminders as the program's own do, from the first frame on.
    if (background && calendarFile.isEmpty()) {
        diary::runInBackground(commands);
        channel.listen();
        store.watchOutsideChanges();
    } else {
        diary::startRemindersAfterFirstFrame(commands, [&channel, &commands, &store, calendarFile] {
            channel.listen();
            store.watchOutsideChanges();
            // From the event loop, not from within the frame's drawing: the import's
            // dialogs run event loops of their own.
            if (calendarFile.isEmpty()) return;
            QTimer::singleShot(0, &commands, [&commands, calendarFile] {
                diary::importCalendarFile(commands, calendarFile);
            });
        });
        weekWindow.show();
    }
    return app.exec();
}
