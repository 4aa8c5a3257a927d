#include "platform/single_instance.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>
#include <utility>

namespace diary {

SingleInstance::SingleInstance(std::filesystem::path home)
    : path_(std::move(home) / "RukaNote.lock") {}

#ifdef _WIN32

bool SingleInstance::acquire() {
    if (handle_) return true;
    // Shared for deleting: the holder removes the file when it lets go. A program of an
    // earlier release held the same file open unshared, which makes this open fail.
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    OVERLAPPED at{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        CloseHandle(file);
        return false;
    }
    const std::string pid = std::to_string(GetCurrentProcessId()) + "\n";
    DWORD written = 0;
    SetEndOfFile(file);
    WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
    handle_ = file;
    return true;
}

SingleInstance::~SingleInstance() {
    if (!handle_) return;
    DeleteFileW(path_.c_str());  // done when the handle below is closed
    CloseHandle(static_cast<HANDLE>(handle_));
}

#else

bool SingleInstance::acquire() {
    if (fd_ >= 0) return true;
    // A holder that lets go removes the file and then its lock. A file opened before that
    // removal is no longer the one under the name: a lock taken on it would hold nobody
    // out, so the name is opened again. Each turn means a holder let go meanwhile.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::stat(path_.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            // The number is for a person who looks: the lock holds without it.
            const std::string pid = std::to_string(::getpid()) + "\n";
            if (::ftruncate(fd, 0) == 0) {
                [[maybe_unused]] const ssize_t written = ::write(fd, pid.data(), pid.size());
            }
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

SingleInstance::~SingleInstance() {
    if (fd_ < 0) return;
    // Removed while still locked, so that no other start can lock the file on its way out.
    ::unlink(path_.c_str());
    ::close(fd_);
}

#endif

}  // namespace diary
