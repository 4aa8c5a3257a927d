#include "support/write_protect.h"

#include <utility>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#ifdef _WIN32
#include <windows.h>
#include <aclapi.h>
#endif

namespace diary::testing {

namespace fs = std::filesystem;

bool setImmutable(const fs::path& path, bool on) {
#ifdef __linux__
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
#else
    (void)path;
    (void)on;
    return false;
#endif
}

ImmutableFile::ImmutableFile(fs::path path) : path_(std::move(path)) {
    ok_ = setImmutable(path_, true);
}

ImmutableFile::~ImmutableFile() {
    if (ok_) setImmutable(path_, false);
}

#ifdef _WIN32
namespace {

// Puts a rule in front of the folder's access rules that denies everyone adding files or
// folders, deleting entries and changing its attributes; reading stays allowed. `saved`
// receives the folder's security descriptor as it was (LocalFree it). Returns "" on
// success, else what failed.
std::string denyFolderWrites(const fs::path& folder, void** saved) {
    PACL oldDacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD rc = GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                     nullptr, nullptr, &oldDacl, nullptr, &descriptor);
    if (rc != ERROR_SUCCESS) return "GetNamedSecurityInfoW failed: " + std::to_string(rc);

    BYTE everyone[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof everyone;
    if (!CreateWellKnownSid(WinWorldSid, nullptr, everyone, &sidSize)) {
        LocalFree(descriptor);
        return "CreateWellKnownSid failed";
    }
    EXPLICIT_ACCESSW deny{};
    deny.grfAccessPermissions = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD |
                                FILE_WRITE_ATTRIBUTES | FILE_WRITE_EA | DELETE;
    deny.grfAccessMode = DENY_ACCESS;
    deny.grfInheritance = NO_INHERITANCE;
    deny.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    deny.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    deny.Trustee.ptstrName = reinterpret_cast<LPWSTR>(everyone);
    PACL newDacl = nullptr;
    rc = SetEntriesInAclW(1, &deny, oldDacl, &newDacl);
    if (rc == ERROR_SUCCESS) {
        rc = SetNamedSecurityInfoW(const_cast<LPWSTR>(folder.c_str()), SE_FILE_OBJECT,
                                   DACL_SECURITY_INFORMATION, nullptr, nullptr, newDacl, nullptr);
        LocalFree(newDacl);
    }
    if (rc != ERROR_SUCCESS) {
        LocalFree(descriptor);
        return "cannot change the folder's access rules: " + std::to_string(rc);
    }
    *saved = descriptor;
    return {};
}

void restoreFolderRules(const fs::path& folder, void* saved) {
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (GetSecurityDescriptorDacl(saved, &present, &dacl, &defaulted) && present) {
        SetNamedSecurityInfoW(const_cast<LPWSTR>(folder.c_str()), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl, nullptr);
    }
    LocalFree(saved);
}

}  // namespace
#endif

WriteProtect::WriteProtect(fs::path path) : path_(std::move(path)) {
#ifdef __linux__
    asRoot_ = ::geteuid() == 0;
#endif
#ifdef _WIN32
    std::error_code dirError;
    if (fs::is_directory(path_, dirError)) {
        reason_ = denyFolderWrites(path_, &savedRules_);
        folderRule_ = active_ = reason_.empty();
        return;
    }
#endif
    if (asRoot_) {
        active_ = setImmutable(path_, true);
        if (!active_) reason_ = "running as root on a file system without the immutable flag";
        return;
    }
    std::error_code ec;
    fs::permissions(path_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ec);
    active_ = !ec;
    if (!active_) reason_ = "cannot change permissions: " + ec.message();
}

WriteProtect::~WriteProtect() {
    if (!active_) return;
#ifdef _WIN32
    if (folderRule_) {
        restoreFolderRules(path_, savedRules_);
        return;
    }
#endif
    if (asRoot_) {
        setImmutable(path_, false);
        return;
    }
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add, ec);
}

}  // namespace diary::testing
