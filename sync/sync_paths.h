#pragma once

#include <filesystem>

// Where the sync keeps its files in the diary's home: a folder of its own that the
// Windows program never sees, readable by its owner only. Header-only, so that the
// program can tell whether sync is set up without loading the sync module.
namespace diary::sync {

inline std::filesystem::path syncFolder(const std::filesystem::path& home) {
    return home / "RukaNoteSync";
}

// The calendar's address and the user name; no password.
inline std::filesystem::path accountFilePath(const std::filesystem::path& home) {
    return syncFolder(home) / "account";
}

// The alarms of the server's events, for the reminders (sync/alarms_file.h).
inline std::filesystem::path alarmsFilePath(const std::filesystem::path& home) {
    return syncFolder(home) / "alarms";
}

}  // namespace diary::sync
