#pragma once

#include <QStringList>
#include <filesystem>
#include <memory>

namespace diary {

struct AppContext;
class WeekWindow;

// The CalDAV sync as the program sees it: its dialog, a sync now, the schedule of the
// background syncs and the command line. The program has it from the sync module
// (LoadedSyncService), loaded at the first use: its network and secret-store libraries
// cost every start time and memory, and a diary that is not synced never needs them.
class SyncService {
  public:
    virtual ~SyncService() = default;
    // 「同期の設定(&C)...」: the account, the calendar, the interval, the conflicts kept.
    virtual void openSettings(WeekWindow& weekly, AppContext& context) = 0;
    // 「今すぐ同期(&Y)」, and the first call also starts the schedule: a sync every N
    // minutes and a few seconds after each change made in the diary's dialogs.
    virtual void syncNow(WeekWindow& weekly, AppContext& context) = 0;
    // "--sync-account URL USER", "--sync" and "--sync-reset"; returns the exit status.
    virtual int commandLine(const QStringList& arguments, const std::filesystem::path& home) = 0;
    // False where the sync cannot be had (its module is not in the build): the program then
    // shows none of its commands and starts no sync.
    virtual bool available() const { return true; }
};

class LoadedSyncService final : public SyncService {
  public:
    explicit LoadedSyncService(QStringList folders);
    ~LoadedSyncService() override;
    void openSettings(WeekWindow& weekly, AppContext& context) override;
    void syncNow(WeekWindow& weekly, AppContext& context) override;
    int commandLine(const QStringList& arguments, const std::filesystem::path& home) override;
    bool available() const override;

    // The module's service, loaded at the first call; a DiaryError that names the module
    // when it cannot be loaded.
    SyncService& module();

  private:
    QStringList folders_;
    std::unique_ptr<SyncService> loaded_;
};

// Whether the arguments ask for a sync from the command line (no window).
bool isSyncCommandLine(int argc, char** argv);

}  // namespace diary
