#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <filesystem>
#include <functional>

#include "sync/qt_sync_account.h"
#include "sync/sync_engine.h"

namespace diary::sync {

struct SyncRun {
    bool ok = false;
    QString message;  // why it failed (Japanese), empty on success
    SyncError::Kind kind = SyncError::Kind::Network;
    SyncReport report;
    // Events of the server's answers left out because their address is outside the
    // calendar (another host, or beside the calendar's path).
    int hrefsLeftOut = 0;
    // The sync's state cannot be read: the message says how to set it aside.
    bool stateUnreadable = false;
};

// 「同期の状態をやり直す」 and "--sync-reset": sets the sync's state aside (setStateAside),
// under the sync's lock. Returns the files kept aside; SyncError while a sync runs,
// DiaryError when a file cannot be moved.
std::vector<std::filesystem::path> resetSyncState(const std::filesystem::path& home);

// What the user should know of a sync that ended well: the server's events left out
// because their address is outside the calendar, and those the diary could not read.
QStringList noticesOf(const SyncRun& run);

struct RunHooks {
    const std::atomic<bool>* cancel = nullptr;  // set: the sync stops at its next request
    std::function<void(const std::function<void()>&)> withFiles;  // SyncOptions::withFiles
    store::DiaryFiles* files = nullptr;                           // SyncOptions::files
};

// One sync of the diary in `home` with its account, on the calling thread (a worker:
// it waits for the network). One sync of a diary runs at a time, the program's and a
// command line's alike; a second one ends at once with a message.
SyncRun runSync(const std::filesystem::path& home, const Account& account, const QString& password,
                const RunHooks& hooks = {});

// The command line: "--sync-account URL USER" (the password on standard input),
// "--sync" and "--sync-reset". Returns the exit status; messages go to standard error.
int runSyncCommandLine(const QStringList& arguments, const std::filesystem::path& home);

}  // namespace diary::sync
