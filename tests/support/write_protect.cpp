#include "support/write_protect.h"

#include <utility>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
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

WriteProtect::WriteProtect(fs::path path) : path_(std::move(path)) {
#ifdef __linux__
    asRoot_ = ::geteuid() == 0;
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
    if (asRoot_) {
        setImmutable(path_, false);
        return;
    }
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add, ec);
}

}  // namespace diary::testing
