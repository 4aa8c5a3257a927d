#include "platform/single_instance.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <string>
#include <utility>

namespace diary {

namespace {

std::string holderLine(SingleInstance::Holder as, long pid) {
    return std::to_string(pid) + (as == SingleInstance::Holder::Sync ? " sync\n" : " window\n");
}

// "<pid> window" or "<pid> sync"; a file of an earlier release holds the number alone.
void readHolder(const std::string& text, SingleInstance::Refusal& out) {
    char* end = nullptr;
    out.pid = std::strtol(text.c_str(), &end, 10);
    const std::string rest = end ? std::string(end) : std::string();
    if (rest.rfind(" sync", 0) == 0) {
        out.holder = SingleInstance::Holder::Sync;
    } else if (rest.rfind(" window", 0) == 0) {
        out.holder = SingleInstance::Holder::Window;
    } else {
        out.holder = SingleInstance::Holder::Unknown;
    }
}

}  // namespace

SingleInstance::SingleInstance(std::filesystem::path home, Holder as)
    : path_(std::move(home) / "RukaNote.lock"), as_(as) {}

SingleInstance::SingleInstance(OnFile, std::filesystem::path file, Holder as)
    : path_(std::move(file)), as_(as) {}

std::unique_ptr<SingleInstance> SingleInstance::onFile(std::filesystem::path file, Holder as) {
    return std::unique_ptr<SingleInstance>(new SingleInstance(OnFile{}, std::move(file), as));
}

#ifdef _WIN32

bool SingleInstance::acquire() {
    if (handle_) return true;
    // Shared for deleting: the holder removes the file when it lets go. A program of an
    // earlier release held the same file open unshared, which makes this open fail.
    refusal_ = {};
    const DWORD attributes = GetFileAttributesW(path_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        refusal_.kind = Refusal::Kind::NotAFile;
        return false;
    }
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // An earlier release held the file open unshared: another program holds it.
        refusal_.kind = GetLastError() == ERROR_SHARING_VIOLATION ? Refusal::Kind::Held
                                                                  : Refusal::Kind::CannotOpen;
        return false;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        refusal_.kind = Refusal::Kind::NotAFile;
        return false;
    }
    OVERLAPPED at{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        // The holder's line is readable past the locked first byte only.
        char text[64] = {};
        DWORD got = 0;
        OVERLAPPED from{};
        from.Offset = 1;
        std::string line;
        if (ReadFile(file, text, sizeof text - 1, &got, &from)) line.assign(text, got);
        CloseHandle(file);
        readHolder(line, refusal_);
        return false;
    }
    // A blank first, under the locked byte, so that the line after it can be read.
    const std::string pid = " " + holderLine(as_, static_cast<long>(GetCurrentProcessId()));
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
    refusal_ = {};
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Without blocking: a FIFO in its place would wait for a writer in open().
        const int fd =
            ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0) {
            refusal_.kind = errno == EISDIR || errno == ELOOP || errno == ENXIO
                                ? Refusal::Kind::NotAFile
                                : Refusal::Kind::CannotOpen;
            return false;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            refusal_.kind = Refusal::Kind::NotAFile;
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            char text[64] = {};
            const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
            ::close(fd);
            readHolder(got > 0 ? std::string(text, static_cast<std::size_t>(got)) : "", refusal_);
            return false;
        }
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::stat(path_.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            // Owner-only, as every file of the diary; a file left by an earlier release
            // was made readable by all.
            [[maybe_unused]] const int owner = ::fchmod(fd, 0600);
            // For a start that is refused: the lock holds without it.
            const std::string pid = holderLine(as_, static_cast<long>(::getpid()));
            if (::ftruncate(fd, 0) == 0) {
                [[maybe_unused]] const ssize_t written = ::write(fd, pid.data(), pid.size());
            }
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
    refusal_.kind = Refusal::Kind::CannotOpen;
    return false;
}

SingleInstance::~SingleInstance() {
    if (fd_ < 0) return;
    // Removed while still locked, so that no other start can lock the file on its way out.
    ::unlink(path_.c_str());
    ::close(fd_);
}

#endif

std::string refusalText(const SingleInstance& lock) {
    const SingleInstance::Refusal& r = lock.refusal();
    const std::u8string path = lock.file().u8string();
    const std::string file(path.begin(), path.end());
    const std::string number = r.pid > 0 ? "プロセス番号 " + std::to_string(r.pid) : "";
    switch (r.kind) {
        case SingleInstance::Refusal::Kind::NotAFile:
            return "ロックに使うファイル " + file +
                   " の場所に、ファイルでないもの（フォルダーなど）があります。取り除いてください"
                   "。";
        case SingleInstance::Refusal::Kind::CannotOpen:
            return "ロックに使うファイル " + file + " を作れません。";
        case SingleInstance::Refusal::Kind::Held:
            break;
    }
    switch (r.holder) {
        case SingleInstance::Holder::Window:
            return "この日記はルカノートのウィンドウ" +
                   (number.empty() ? "" : "（" + number + "）") + "で開かれています。";
        case SingleInstance::Holder::Sync:
            return "この日記はいま、コマンドラインの同期（rukanote --sync" +
                   (number.empty() ? "" : "、" + number) + "）が使っています。";
        case SingleInstance::Holder::Unknown:
            break;
    }
    return "この日記はいま、別のルカノートが使っています。";
}

}  // namespace diary
