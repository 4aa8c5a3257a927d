#pragma once

// Helpers shared by the storage tests: error numbers of a call, and a guard that makes a
// file or folder unwritable for a test, also when the tests run as root.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/diary_error.h"

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace diary::testing {

// The number of the DiaryError that fn throws; 0 when it throws none.
template <class Fn>
int errorNumberOf(Fn&& fn) {
    try {
        fn();
    } catch (const DiaryError& e) {
        return e.number();
    }
    return 0;
}

// Makes a file or folder unwritable while it lives. An ordinary user loses the write
// permission; root ignores permissions, so for root the entry is marked immutable instead
// (ext4, xfs, btrfs, tmpfs all keep that flag). `active()` is false when neither works, and
// `reason()` says why.
class WriteProtect {
  public:
    explicit WriteProtect(std::filesystem::path path) : path_(std::move(path)) {
        namespace fs = std::filesystem;
#ifdef __linux__
        if (::geteuid() == 0) {
            active_ = setImmutable(true);
            if (!active_) reason_ = "running as root on a file system without the immutable flag";
            return;
        }
#endif
        std::error_code ec;
        fs::permissions(path_,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
        active_ = !ec;
        if (!active_) reason_ = "cannot change permissions: " + ec.message();
    }
    ~WriteProtect() {
        if (!active_) return;
#ifdef __linux__
        if (::geteuid() == 0) {
            setImmutable(false);
            return;
        }
#endif
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ec);
    }
    WriteProtect(const WriteProtect&) = delete;
    WriteProtect& operator=(const WriteProtect&) = delete;

    bool active() const {
        return active_;
    }
    const std::string& reason() const {
        return reason_;
    }

  private:
#ifdef __linux__
    bool setImmutable(bool on) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
#endif

    std::filesystem::path path_;
    bool active_ = false;
    std::string reason_;
};

#define REQUIRE_WRITE_PROTECT(guard) \
    if (!(guard).active()) GTEST_SKIP() << "cannot make a file unwritable: " << (guard).reason()

}  // namespace diary::testing
