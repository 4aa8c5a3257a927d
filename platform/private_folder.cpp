#include "platform/private_folder.h"

#ifndef _WIN32
#include <sys/stat.h>

#include <cerrno>
#endif

namespace diary {
namespace fs = std::filesystem;

void makePrivateFolder(const fs::path& folder, std::error_code& ec) {
    ec.clear();
#ifdef _WIN32
    fs::create_directory(folder, ec);
#else
    if (::mkdir(folder.c_str(), 0700) == 0) return;
    const int error = errno;
    if (error == EEXIST && fs::is_directory(folder, ec)) return;
    ec.assign(error, std::generic_category());
#endif
}

void makePrivateFolders(const fs::path& folder, std::error_code& ec) {
    ec.clear();
    if (folder.empty() || fs::is_directory(folder, ec)) return;
    const fs::path parent = folder.parent_path();
    if (parent != folder && !parent.empty()) {
        makePrivateFolders(parent, ec);
        if (ec) return;
    }
    makePrivateFolder(folder, ec);
}

}  // namespace diary
