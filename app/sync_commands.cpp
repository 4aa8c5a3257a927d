#include <QAction>
#include <QMenu>
#include <QTimer>
#include <filesystem>

#include "app/commands.h"
#include "context/qt_app_context.h"
#include "store/diary_store.h"
#include "sync/change_journal.h"
#include "sync/qt_sync_service.h"
#include "sync/sync_paths.h"
#include "week/week_window.h"

namespace diary {

namespace {
// The first sync waits this long after the window is wired, so that the first frame and
// the start-up come first.
constexpr int kFirstSyncDelayMs = 3000;
}  // namespace

void addSyncCommands(Commands& commands) {
    WeekWindow& weekly = commands.weekly();
    AppContext& context = commands.context();
    // Which record became which, for the next sync: every entry written over in place, by
    // whichever writer (a dialog, a drag, an undo), is noted, with or without the module.
    if (context.store) {
        QObject::connect(context.store, &DiaryStore::written, &weekly,
                         [home = context.home](const store::Changes& changes) {
                             sync::noteReplacements(home, changes);
                         });
    }
    // Without the sync module (a build without it) there is neither a command nor a sync
    // at start, whatever the diary's folder holds.
    if (context.sync == nullptr || !context.sync->available()) return;
    auto item = [&](const char* name, const char* caption) {
        auto* a = new QAction(QString::fromUtf8(caption), weekly.fileMenu());
        a->setObjectName(QLatin1String(name));
        weekly.fileMenu()->insertAction(weekly.quitAction(), a);
        return a;
    };
    QAction* settings = item("mnuFileDoukiSettei", "同期の設定(&C)...");
    QAction* now = item("mnuFileImasuguDouki", "今すぐ同期(&Y)");
    QObject::connect(settings, &QAction::triggered, &weekly,
                     [&weekly, &context] { context.sync->openSettings(weekly, context); });
    QObject::connect(now, &QAction::triggered, &weekly,
                     [&weekly, &context] { context.sync->syncNow(weekly, context); });
    // A diary that is synced starts its schedule after the start-up; one that is not
    // never loads the sync module.
    std::error_code ec;
    if (std::filesystem::exists(sync::accountFilePath(context.home), ec)) {
        QTimer::singleShot(kFirstSyncDelayMs, &weekly,
                           [&weekly, &context] { context.sync->syncNow(weekly, context); });
    }
}

}  // namespace diary
