#include "storage/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <stdio.h>
#else
#include <dirent.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "base/diary_error.h"
#include "platform/private_folder.h"
#include "storage/file_faults.h"

namespace diary::storage {
namespace fs = std::filesystem;
namespace {

static_assert(std::endian::native == std::endian::little,
              "record files are little-endian; add byte swapping for this platform");

FileFaultHook& faultHook() {
    static FileFaultHook hook;
    return hook;
}

// The errno that the seam makes this call fail with; 0 lets the call run.
int injectedFault(FileCall call, const fs::path& path) {
    const FileFaultHook& hook = faultHook();
    return hook ? hook(call, path) : 0;
}

// "No such file": the name is missing, or a folder on its way is (or is no folder).
bool meansMissing(int errnoValue) {
    return errnoValue == ENOENT || errnoValue == ENOTDIR;
}

#ifdef _WIN32
// Windows answers an open or unlink of a folder with "access denied"; a folder in a file's
// place is no record file, which is another error than a file that may not be written.
int folderAwareError(int errnoValue, const fs::path& path) noexcept {
    std::error_code ec;
    return errnoValue == EACCES && fs::is_directory(path, ec) ? EISDIR : errnoValue;
}
#endif

enum class Open {
    Read,       // an existing file, read only
    ReadWrite,  // an existing file; fails when it may not be written
    CreateNew,  // a new empty file made by this very open; anything already bearing the
                // name, a symbolic link included, makes it fail (EEXIST), so no link can
                // redirect what is written and "made by us" is never a guess
};

// One open file, closed on every path out of an operation. Offsets and sizes are in bytes
// from the start of the file.
class File {
  public:
    // On failure isOpen() is false and error() holds the errno.
    File(const fs::path& path, Open mode, std::nothrow_t) noexcept : path_(path) {
        if (const int e = injectedFault(FileCall::Open, path)) {
            error_ = e;
            return;
        }
#ifdef _WIN32
        int flags = _O_BINARY | _O_NOINHERIT;
        switch (mode) {
            case Open::Read:
                flags |= _O_RDONLY;
                break;
            case Open::ReadWrite:
                flags |= _O_RDWR;
                break;
            case Open::CreateNew:
                flags |= _O_RDWR | _O_CREAT | _O_EXCL;
                break;
        }
        if (_wsopen_s(&fd_, path.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0) {
            const int error = errno;
            fd_ = -1;
            error_ = folderAwareError(error, path);
        }
#else
        // Without blocking: a FIFO in a file's place would wait in open() for a writer, and
        // the program with it, deaf even to SIGTERM. It is refused below, as any file that
        // is not a regular one.
        int flags = O_CLOEXEC | O_NONBLOCK;
        switch (mode) {
            case Open::Read:
                flags |= O_RDONLY;
                break;
            case Open::ReadWrite:
                flags |= O_RDWR;
                break;
            case Open::CreateNew:
                flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
                break;
        }
        // The diary is personal: a file it makes is its owner's only (an existing one
        // keeps its mode, and a file rewritten through a temporary one is given it).
        fd_ = ::open(path.c_str(), flags, 0600);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        // A folder opens for reading on POSIX; it is no record file, nor is a FIFO, a
        // socket or a block device (ENXIO, as the system answers for a special file that
        // cannot be opened so). A character device (/dev/full, /dev/null) stays open
        // without blocking: its reads and writes answer at once.
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            error_ = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
            return;
        }
        if (S_ISREG(st.st_mode)) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
#endif
    }
    // Throws the failure as a DiaryError.
    File(const fs::path& path, Open mode) : File(path, mode, std::nothrow) {
        if (fd_ < 0) throw fileError(error_, path_);
    }
    File(File&& other) noexcept
        : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), error_(other.error_) {}
    File& operator=(File&&) = delete;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        close();
    }

    bool isOpen() const {
        return fd_ >= 0;
    }
    int error() const {
        return error_;
    }

    std::size_t size() const {
        if (const int e = injectedFault(FileCall::Stat, path_)) throw fileError(e, path_);
#ifdef _WIN32
        const long long n = _filelengthi64(fd_);
        if (n < 0) throw fileError(errno, path_);
        return static_cast<std::size_t>(n);
#else
        struct stat st {};
        if (::fstat(fd_, &st) != 0) throw fileError(errno, path_);
        return static_cast<std::size_t>(st.st_size);
#endif
    }

    void readAt(char* dst, std::size_t n, std::size_t offset) const {
        while (n > 0) {
            const long long r = readSome(dst, n, offset);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throw fileError(errno, path_);
            if (r == 0) throw fileError(EIO, path_);  // the file shrank while being read
            dst += r, n -= static_cast<std::size_t>(r), offset += static_cast<std::size_t>(r);
        }
    }

    std::string readRange(std::size_t offset, std::size_t n) const {
        std::string bytes(n, '\0');
        if (n > 0) readAt(bytes.data(), n, offset);
        return bytes;
    }

    void writeAt(std::string_view data, std::size_t offset) const {
        const char* src = data.data();
        std::size_t n = data.size();
        while (n > 0) {
            const long long r = writeSome(src, n, offset);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throw fileError(errno, path_);
            if (r == 0) throw fileError(ENOSPC, path_);
            src += r, n -= static_cast<std::size_t>(r), offset += static_cast<std::size_t>(r);
        }
    }

    void sync() const {
        if (const int e = injectedFault(FileCall::Sync, path_)) throw fileError(e, path_);
#ifdef _WIN32
        if (_commit(fd_) != 0) throw fileError(errno, path_);
#else
        if (::fsync(fd_) != 0) throw fileError(errno, path_);
#endif
    }

    // Puts the bytes that stood at `offset` back, cuts the file to its former `length` and
    // flushes it, after a write that failed. This runs while an error is already on its
    // way, so a second failure here is not reported over the first.
    void restoreQuietly(std::string_view oldBytes, std::size_t offset,
                        std::size_t length) const noexcept {
        try {
            writeAt(oldBytes, offset);
        } catch (...) {
        }
        if (injectedFault(FileCall::Truncate, path_) == 0) {
#ifdef _WIN32
            (void)_chsize_s(fd_, static_cast<long long>(length));
#else
            (void)::ftruncate(fd_, static_cast<off_t>(length));
#endif
        }
        try {
            sync();
        } catch (...) {
        }
    }

    // The access rights of this file given to another, so a rewritten file keeps them.
    void givePermissionsTo(const File& other) const noexcept {
#ifndef _WIN32
        struct stat st {};
        if (::fstat(fd_, &st) == 0) (void)::fchmod(other.fd_, st.st_mode & 07777);
#else
        (void)other;
#endif
    }

    // A failing close is never an error of the operation: whatever was written has been
    // flushed by then (or the operation has failed already), and the descriptor is gone
    // either way. Reporting it would make a user repeat an append that is on disk.
    void close() noexcept {
        if (fd_ < 0) return;
#ifdef _WIN32
        (void)_close(fd_);
#else
        (void)::close(fd_);
#endif
        fd_ = -1;
        (void)injectedFault(FileCall::Close, path_);
    }

  private:
    long long readSome(char* dst, std::size_t n, std::size_t offset) const {
        if (const int e = injectedFault(FileCall::Read, path_)) return errno = e, -1;
#ifdef _WIN32
        if (_lseeki64(fd_, static_cast<long long>(offset), SEEK_SET) < 0) return -1;
        return _read(fd_, dst, static_cast<unsigned>(std::min<std::size_t>(n, INT_MAX)));
#else
        return ::pread(fd_, dst, n, static_cast<off_t>(offset));
#endif
    }
    long long writeSome(const char* src, std::size_t n, std::size_t offset) const {
        if (const int e = injectedFault(FileCall::Write, path_)) return errno = e, -1;
#ifdef _WIN32
        if (_lseeki64(fd_, static_cast<long long>(offset), SEEK_SET) < 0) return -1;
        return _write(fd_, src, static_cast<unsigned>(std::min<std::size_t>(n, INT_MAX)));
#else
        return ::pwrite(fd_, src, n, static_cast<off_t>(offset));
#endif
    }

    fs::path path_;
    int fd_ = -1;
    int error_ = 0;
};

// An existing file opened for reading and writing, or a new one made by this open.
struct UpdateTarget {
    File file;
    bool created;
};

UpdateTarget openForUpdate(const fs::path& path) {
    // Two rounds cover a file that appears or vanishes between the two opens.
    for (int round = 0; round < 2; ++round) {
        File existing(path, Open::ReadWrite, std::nothrow);
        if (existing.isOpen()) return {std::move(existing), false};
        if (existing.error() != ENOENT) throw fileError(existing.error(), path);
        File made(path, Open::CreateNew, std::nothrow);
        if (made.isOpen()) return {std::move(made), true};
        if (made.error() != EEXIST) throw fileError(made.error(), path);
    }
    throw fileError(EEXIST, path);
}

void requireRecordSize(std::size_t recordSize) {
    if (recordSize == 0) throw DiaryError(err::InvalidArgument);
}

// Removes a file; true when it is gone or was never there.
bool unlinkFile(const fs::path& path, int* error = nullptr) noexcept {
    int e = injectedFault(FileCall::Unlink, path);
    if (e == 0) {
#ifdef _WIN32
        if (_wunlink(path.c_str()) != 0) e = folderAwareError(errno, path);
#else
        if (::unlink(path.c_str()) != 0) e = errno;
#endif
    }
    if (error) *error = e;
    return e == 0 || meansMissing(e);
}

// Renames `from` over `to` in one step.
void renameOver(const fs::path& from, const fs::path& to) {
    if (const int e = injectedFault(FileCall::Rename, to)) throw fileError(e, to);
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) throw fileError(ec, to);
}

// Makes a rename durable: the folder entry itself is flushed (POSIX only; NTFS journals
// the rename).
void syncFolderOf(const fs::path& file) noexcept {
#ifndef _WIN32
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (injectedFault(FileCall::SyncFolder, folder) != 0) return;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
#else
    (void)file;
#endif
}

// Writes `data` at the offset that `placeFor(length)` gives for the file's length, and
// flushes it. On any failure the file is put back as it was before the error goes on: the
// bytes that were overwritten are written back and the length is restored, or the file is
// removed when this operation made it. Once the flush has succeeded the operation has
// succeeded.
template <class PlaceFor>
void writeOrRestore(UpdateTarget& target, const fs::path& path, std::string_view data,
                    PlaceFor placeFor) {
    File& f = target.file;
    std::size_t length = 0;
    std::size_t offset = 0;
    std::string old;
    bool writing = false;  // from here on the file may hold part of the new bytes
    try {
        length = f.size();
        offset = placeFor(length);
        if (offset < length) old = f.readRange(offset, std::min(length - offset, data.size()));
        writing = true;
        f.writeAt(data, offset);
        f.sync();
    } catch (...) {
        if (target.created) {
            f.close();
            (void)unlinkFile(path);
        } else if (writing) {
            f.restoreQuietly(old, offset, length);
        }
        throw;
    }
    f.close();
}

// A new file `temp` with `bytes`, flushed and then renamed over `file`; `like`, when
// given (the file being replaced), lends it its access rights and is closed before the
// rename, as Windows renames nothing over an open file. A stale temporary file of an
// earlier failure is removed first, and a link or a folder of that name is never written
// through. On any failure the temporary file is removed again.
void writeThroughTemp(const fs::path& file, const fs::path& temp, std::string_view bytes,
                      File* like) {
    int stale = 0;
    if (!unlinkFile(temp, &stale)) throw fileError(stale, temp);
    File t(temp, Open::CreateNew);
    try {
        if (like) {
            like->givePermissionsTo(t);
            like->close();
        }
        t.writeAt(bytes, 0);
        t.sync();
        t.close();
        renameOver(temp, file);
    } catch (...) {
        t.close();
        (void)unlinkFile(temp);
        throw;
    }
    syncFolderOf(file);
}

}  // namespace

void setFileFaultHook(FileFaultHook hook) {
    faultHook() = std::move(hook);
}

bool filePresent(const fs::path& file) {
    if (const int e = injectedFault(FileCall::Stat, file)) {
        if (meansMissing(e)) return false;
        throw fileError(e, file);
    }
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) return false;
    if (ec) throw fileError(ec, file);
    return true;
}

std::vector<std::string> readRecords(const fs::path& file, std::size_t recordSize,
                                     IfMissing ifMissing) {
    requireRecordSize(recordSize);
    // An existing file is only read, so a read-only file still reads.
    File f(file, Open::Read, std::nothrow);
    if (!f.isOpen()) {
        if (!meansMissing(f.error())) throw fileError(f.error(), file);
        if (ifMissing == IfMissing::ReadEmpty) return {};
        File made(file, Open::CreateNew, std::nothrow);
        if (made.isOpen()) return {};
        if (made.error() != EEXIST) throw fileError(made.error(), file);
        // Made by someone else in between: it is read like any existing file.
        return readRecords(file, recordSize, IfMissing::ReadEmpty);
    }
    const std::size_t count = f.size() / recordSize;
    const std::string all = f.readRange(0, count * recordSize);
    f.close();
    std::vector<std::string> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(all.substr(i * recordSize, recordSize));
    return records;
}

std::size_t recordCount(const fs::path& file, std::size_t recordSize) {
    requireRecordSize(recordSize);
    File f(file, Open::Read, std::nothrow);
    if (!f.isOpen()) {
        if (meansMissing(f.error())) return 0;
        throw fileError(f.error(), file);
    }
    return f.size() / recordSize;
}

void appendRecord(const fs::path& file, std::string_view record) {
    requireRecordSize(record.size());
    UpdateTarget target = openForUpdate(file);
    writeOrRestore(target, file, record,
                   [&](std::size_t length) { return length / record.size() * record.size(); });
}

void appendRecords(const fs::path& file, std::size_t recordSize, std::string_view records) {
    requireRecordSize(recordSize);
    if (records.size() % recordSize != 0) throw DiaryError(err::InvalidArgument);
    if (records.empty()) return;
    UpdateTarget target = openForUpdate(file);
    writeOrRestore(target, file, records,
                   [&](std::size_t length) { return length / recordSize * recordSize; });
}

void replaceRecord(const fs::path& file, std::size_t n, std::string_view record) {
    replaceRecords(file, record.size(), n, record);
}

void replaceRecords(const fs::path& file, std::size_t recordSize, std::size_t n,
                    std::string_view records) {
    requireRecordSize(recordSize);
    if (records.empty() || records.size() % recordSize != 0) throw DiaryError(err::InvalidArgument);
    // A bad number is refused before anything is made or written: n = 1 may make a
    // missing file (an append to it), any other number needs the records before it.
    if (n < 1) throw DiaryError(err::InvalidArgument);
    if (n > 1 && n > recordCount(file, recordSize) + 1) throw DiaryError(err::InvalidArgument);
    UpdateTarget target = openForUpdate(file);
    writeOrRestore(target, file, records, [&](std::size_t length) {
        if (n > length / recordSize + 1) throw DiaryError(err::InvalidArgument);  // shrank
        return (n - 1) * recordSize;
    });
}

void deleteRecord(const fs::path& file, const fs::path& temp, std::size_t recordSize,
                  std::size_t n) {
    requireRecordSize(recordSize);
    // The record file is opened for writing although it is only read: a delete changes it,
    // so a file that may not be written refuses the delete before anything happens.
    File source(file, Open::ReadWrite);
    const std::size_t count = source.size() / recordSize;
    if (n < 1 || n > count) throw DiaryError(err::InvalidArgument);
    const std::size_t before = (n - 1) * recordSize;
    std::string kept = source.readRange(0, before);
    kept += source.readRange(n * recordSize, (count - n) * recordSize);
    writeThroughTemp(file, temp, kept, &source);
}

void flushFolder(const fs::path& folder) noexcept {
    syncFolderOf(folder / ".");
}

void makeFolder(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    makePrivateFolder(folder, ec);
    if (ec) throw fileError(ec, folder);
}

std::string readWholeFile(const fs::path& file) {
    std::string bytes;
    readWholeFileInto(file, bytes);
    return bytes;
}

void readWholeFileInto(const fs::path& file, std::string& bytes) {
    File f(file, Open::Read);
    bytes.resize(f.size());
    if (!bytes.empty()) f.readAt(bytes.data(), bytes.size(), 0);
    f.close();
}

FolderFiles::FolderFiles(fs::path folder) : folder_(std::move(folder)) {
#ifndef _WIN32
    if (injectedFault(FileCall::Open, folder_) == 0)
        fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
}

FolderFiles::~FolderFiles() {
#ifndef _WIN32
    if (fd_ >= 0) ::close(fd_);
#endif
}

std::vector<std::string> FolderFiles::names() const {
    std::vector<std::string> names;
#ifdef _WIN32
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
#else
    // The listing reads through a descriptor of its own, from the folder's start.
    const int listing = fd_ < 0 ? -1 : ::dup(fd_);
    if (listing < 0) return names;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
#endif
    return names;
}

bool FolderFiles::readInto(const std::string& name, std::string& bytes) const {
    bytes.clear();
#ifdef _WIN32
    try {
        readWholeFileInto(folder_ / name, bytes);
        return true;
    } catch (const DiaryError&) {
        bytes.clear();
        return false;
    }
#else
    if (fd_ < 0) return false;
    // The path is made only for a test's fault hook, which is asked as for any file.
    const bool hooked = static_cast<bool>(faultHook());
    const auto refused = [&](FileCall call) {
        return hooked && injectedFault(call, folder_ / name) != 0;
    };
    if (refused(FileCall::Open)) return false;
    // Without blocking, as every file of the diary is opened: a FIFO in the file's place
    // would wait for a writer. A regular file's reads never block, so the flag may stay.
    const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    bool whole = !refused(FileCall::Stat) && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (whole) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (whole && got < bytes.size()) {
            ssize_t r = -1;
            if (refused(FileCall::Read)) {
                errno = EIO;
            } else {
                r = ::read(fd, bytes.data() + got, bytes.size() - got);
            }
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                whole = r == 0;  // a file that shrank meanwhile is read as far as it goes
                break;
            }
            got += static_cast<std::size_t>(r);
        }
        bytes.resize(got);
    }
    ::close(fd);
    if (!whole) bytes.clear();
    return whole;
#endif
}

void replaceWholeFile(const fs::path& file, const fs::path& temp, std::string_view bytes,
                      WhenMissing whenMissing) {
    // An existing file must be one that may be written: a rename would replace a
    // read-only file as well, and a file kept read-only is meant to stay as it is.
    File current(file, Open::ReadWrite, std::nothrow);
    if (!current.isOpen() && !(meansMissing(current.error()) && whenMissing == WhenMissing::Create))
        throw fileError(current.error(), file);
    writeThroughTemp(file, temp, bytes, current.isOpen() ? &current : nullptr);
}

void putI16(std::string& out, std::int16_t v) {
    char b[2];
    std::memcpy(b, &v, 2);
    out.append(b, 2);
}
void putF32(std::string& out, float v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}
void putF64(std::string& out, double v) {
    char b[8];
    std::memcpy(b, &v, 8);
    out.append(b, 8);
}

namespace {
void requireBytes(std::string_view in, std::size_t at, std::size_t n) {
    if (at > in.size() || in.size() - at < n) throw DiaryError(err::InvalidArgument);
}
}  // namespace

std::int16_t getI16(std::string_view in, std::size_t at) {
    requireBytes(in, at, 2);
    std::int16_t v;
    std::memcpy(&v, in.data() + at, 2);
    return v;
}
float getF32(std::string_view in, std::size_t at) {
    requireBytes(in, at, 4);
    float v;
    std::memcpy(&v, in.data() + at, 4);
    return v;
}
double getF64(std::string_view in, std::size_t at) {
    requireBytes(in, at, 8);
    double v;
    std::memcpy(&v, in.data() + at, 8);
    return v;
}

}  // namespace diary::storage
