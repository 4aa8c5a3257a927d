#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "sync/qt_sync_runner.h"
#include "sync/qt_sync_service.h"

class QLabel;

namespace diary {
class MessageBoxes;
}

namespace diary::sync {

// The background syncs of one weekly window: on request, every N minutes, a few seconds
// after the diary changed (the store's signals, whoever wrote), and again with a
// growing pause after a failure. A sync runs on a thread of its own; the diary's files are
// read and written on the window's thread between its events while no dialog is open.
// The status bar's left end, beside the time hint, shows 「同期中…」, 「同期済み 12:34」 or
// the failure.
class SyncController : public QObject {
    Q_OBJECT
  public:
    SyncController(WeekWindow& weekly, AppContext& context);
    ~SyncController() override;

    void syncNow();
    // How many changes of the diary (the store's week and memo signals) it has seen to
    // send, its own syncs' writes not counted.
    int changesSeen() const { return changesSeen_; }
    // The interval of the periodic syncs changed in the settings.
    void reschedule();

    static SyncController& of(WeekWindow& weekly, AppContext& context);
    // Minutes between two syncs (the user's setting, default 15).
    static int intervalMinutes(AppContext& context);
    static void setIntervalMinutes(AppContext& context, int minutes);

  private:
    void finished(const SyncRun& run);
    void runFileWork(const std::function<void()>& work);
    void showStatus(const QString& text, const QString& detail = {});

  private slots:
    // Puts the status at the status bar's left end, beside the time hint, with what it
    // showed: at the start, and again when the window's controls were made anew (another
    // display scale).
    void placeStatus();

  private:
    WeekWindow& weekly_;
    AppContext& context_;
    QPointer<QLabel> status_;
    QTimer interval_;
    QTimer debounce_;
    QTimer retry_;
    std::thread worker_;
    std::atomic<bool> cancelled_{false};
    bool running_ = false;
    // Set while a sync's file work runs on the window's thread: its own writes are no
    // change to send.
    bool applying_ = false;
    int changesSeen_ = 0;
    bool again_ = false;
    int failures_ = 0;
};

// The module's side of SyncService.
class LinkedSyncService final : public SyncService {
  public:
    void openSettings(WeekWindow& weekly, AppContext& context) override;
    void syncNow(WeekWindow& weekly, AppContext& context) override;
    int commandLine(const QStringList& arguments, const std::filesystem::path& home) override;
};

}  // namespace diary::sync
