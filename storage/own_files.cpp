#include "storage/own_files.h"

#include <system_error>

#include "base/diary_error.h"
#include "storage/record_file.h"

namespace diary::storage {

namespace fs = std::filesystem;

fs::path ownFolder(const fs::path& home) {
    return home / "rukanote-state";
}

std::string readOwnFile(const fs::path& file) {
    if (!filePresent(file)) return {};
    return readWholeFile(file);
}

void writeOwnFile(const fs::path& file, std::string_view bytes) {
    const fs::path folder = file.parent_path();
    makeFolder(folder);
    std::error_code ec;
    // Owner only before anything is written into it: the file is private from its first
    // byte even where the system's mask would let others read new files.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    fs::path temp = file;
    temp += ".tmp";
    replaceWholeFile(file, temp, bytes, WhenMissing::Create);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                    ec);
}

}  // namespace diary::storage
