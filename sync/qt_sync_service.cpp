#include "sync/qt_sync_service.h"

#include <cstdio>
#include <cstring>

#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "platform/qt_modules.h"
#include "week/week_window.h"

namespace diary {

namespace {
const QString kModule = QStringLiteral("rukanote-sync");
}  // namespace

LoadedSyncService::LoadedSyncService(QStringList folders) : folders_(std::move(folders)) {}
LoadedSyncService::~LoadedSyncService() = default;

SyncService& LoadedSyncService::module() {
    if (!loaded_) {
        using Make = SyncService* (*)();
        const auto make = reinterpret_cast<Make>(
            loadModuleFunction(folders_, kModule, "rukanote_make_sync_service", err::FileNotFound,
                               QStringLiteral("同期")));
        loaded_.reset(make());
    }
    return *loaded_;
}

bool LoadedSyncService::available() const {
    return moduleFound(folders_, kModule);
}

void LoadedSyncService::openSettings(WeekWindow& weekly, AppContext& context) {
    SyncService* service = nullptr;
    if (reportErrors(&weekly, context.boxes, [&] { service = &module(); }))
        service->openSettings(weekly, context);
}

void LoadedSyncService::syncNow(WeekWindow& weekly, AppContext& context) {
    SyncService* service = nullptr;
    if (reportErrors(&weekly, context.boxes, [&] { service = &module(); }))
        service->syncNow(weekly, context);
}

int LoadedSyncService::commandLine(const QStringList& arguments,
                                   const std::filesystem::path& home) {
    try {
        return module().commandLine(arguments, home);
    } catch (const DiaryError& e) {
        std::fprintf(stderr, "rukanote: %s\n", e.description().c_str());
        return 1;
    }
}

bool isSyncCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sync") == 0 || std::strcmp(argv[i], "--sync-account") == 0 ||
            std::strcmp(argv[i], "--sync-reset") == 0)
            return true;
    }
    return false;
}

}  // namespace diary
