#include "storage/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "base/diary_error.h"

namespace diary::storage {
namespace fs = std::filesystem;
namespace {

static_assert(std::endian::native == std::endian::little,
              "record files are little-endian; add byte swapping for this platform");

enum class Open {
    Read,                 // existing file, read only
    ReadWrite,            // existing file; fails when it may not be written
    ReadWriteCreate,      // created empty when missing
    WriteCreateTruncate,  // created when missing, emptied when present
    WriteTruncate,        // existing file, emptied
};

// One open file, closed on every path out of an operation. Offsets and sizes are in bytes
// from the start of the file.
class File {
  public:
    File(const fs::path& path, Open mode) : path_(path) {
#ifdef _WIN32
        int flags = _O_BINARY | _O_NOINHERIT;
        switch (mode) {
            case Open::Read:
                flags |= _O_RDONLY;
                break;
            case Open::ReadWrite:
                flags |= _O_RDWR;
                break;
            case Open::ReadWriteCreate:
                flags |= _O_RDWR | _O_CREAT;
                break;
            case Open::WriteCreateTruncate:
                flags |= _O_WRONLY | _O_CREAT | _O_TRUNC;
                break;
            case Open::WriteTruncate:
                flags |= _O_WRONLY | _O_TRUNC;
                break;
        }
        if (_wsopen_s(&fd_, path.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0) {
            fd_ = -1;
            throw fileError(errno, path);
        }
#else
        int flags = O_CLOEXEC;
        switch (mode) {
            case Open::Read:
                flags |= O_RDONLY;
                break;
            case Open::ReadWrite:
                flags |= O_RDWR;
                break;
            case Open::ReadWriteCreate:
                flags |= O_RDWR | O_CREAT;
                break;
            case Open::WriteCreateTruncate:
                flags |= O_WRONLY | O_CREAT | O_TRUNC;
                break;
            case Open::WriteTruncate:
                flags |= O_WRONLY | O_TRUNC;
                break;
        }
        fd_ = ::open(path.c_str(), flags, 0666);
        if (fd_ < 0) throw fileError(errno, path);
        // A folder opens for reading on POSIX; it is no record file.
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            throw fileError(EISDIR, path);
        }
#endif
    }
    ~File() {
        if (fd_ >= 0) {
#ifdef _WIN32
            _close(fd_);
#else
            ::close(fd_);
#endif
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::size_t size() const {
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

    // Cuts the file back to `length` bytes after a failed write; a second failure here is
    // not reported over the first.
    void truncateQuietly(std::size_t length) const noexcept {
#ifdef _WIN32
        (void)_chsize_s(fd_, static_cast<long long>(length));
#else
        (void)::ftruncate(fd_, static_cast<off_t>(length));
#endif
    }

    void sync() const {
#ifdef _WIN32
        if (_commit(fd_) != 0) throw fileError(errno, path_);
#else
        if (::fsync(fd_) != 0) throw fileError(errno, path_);
#endif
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

    void close() {
        const int fd = fd_;
        fd_ = -1;
#ifdef _WIN32
        if (_close(fd) != 0) throw fileError(errno, path_);
#else
        if (::close(fd) != 0) throw fileError(errno, path_);
#endif
    }

  private:
    long long readSome(char* dst, std::size_t n, std::size_t offset) const {
#ifdef _WIN32
        if (_lseeki64(fd_, static_cast<long long>(offset), SEEK_SET) < 0) return -1;
        return _read(fd_, dst, static_cast<unsigned>(std::min<std::size_t>(n, INT_MAX)));
#else
        return ::pread(fd_, dst, n, static_cast<off_t>(offset));
#endif
    }
    long long writeSome(const char* src, std::size_t n, std::size_t offset) const {
#ifdef _WIN32
        if (_lseeki64(fd_, static_cast<long long>(offset), SEEK_SET) < 0) return -1;
        return _write(fd_, src, static_cast<unsigned>(std::min<std::size_t>(n, INT_MAX)));
#else
        return ::pwrite(fd_, src, n, static_cast<off_t>(offset));
#endif
    }

    fs::path path_;
    int fd_ = -1;
};

bool fileExists(const fs::path& file) {
    std::error_code ec;
    return fs::exists(file, ec);
}

void requireRecordSize(std::size_t recordSize) {
    if (recordSize == 0) throw DiaryError(err::InvalidArgument);
}

// Makes a rename durable: the folder entry itself is flushed (POSIX only; NTFS journals
// the rename).
void syncFolderOf(const fs::path& file) noexcept {
#ifndef _WIN32
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
#else
    (void)file;
#endif
}

// Writes `data` at `offset` and flushes it; on failure the file is cut back to
// `restoreLength` bytes (or removed when the operation created it) before the error goes on.
void writeOrRestore(File& f, const fs::path& file, std::string_view data, std::size_t offset,
                    std::size_t restoreLength, bool created) {
    try {
        f.writeAt(data, offset);
        f.sync();
    } catch (...) {
        f.truncateQuietly(restoreLength);
        if (created) {
            f.close();
            std::error_code ec;
            fs::remove(file, ec);
        }
        throw;
    }
    f.close();
}

}  // namespace

std::vector<std::string> readRecords(const fs::path& file, std::size_t recordSize,
                                     IfMissing ifMissing) {
    requireRecordSize(recordSize);
    const bool present = fileExists(file);
    if (!present && ifMissing == IfMissing::ReadEmpty) return {};
    // An existing file is only read, so a read-only file still reads.
    File f(file, present ? Open::Read : Open::ReadWriteCreate);
    const std::size_t count = f.size() / recordSize;
    std::string all(count * recordSize, '\0');
    if (!all.empty()) f.readAt(all.data(), all.size(), 0);
    f.close();
    std::vector<std::string> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(all.substr(i * recordSize, recordSize));
    return records;
}

std::size_t recordCount(const fs::path& file, std::size_t recordSize) {
    requireRecordSize(recordSize);
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) return 0;
    if (ec) throw fileError(ec, file);
    if (status.type() == fs::file_type::directory) throw fileError(EISDIR, file);
    const auto length = fs::file_size(file, ec);
    if (ec) throw fileError(ec, file);
    return static_cast<std::size_t>(length) / recordSize;
}

void appendRecord(const fs::path& file, std::string_view record) {
    requireRecordSize(record.size());
    const bool existed = fileExists(file);
    File f(file, Open::ReadWriteCreate);
    const std::size_t length = f.size();
    const std::size_t count = length / record.size();
    writeOrRestore(f, file, record, count * record.size(), length, !existed);
}

void replaceRecord(const fs::path& file, std::size_t n, std::string_view record) {
    requireRecordSize(record.size());
    // The number is checked before anything is opened, so a bad number changes nothing.
    if (n < 1 || n > recordCount(file, record.size()) + 1) throw DiaryError(err::InvalidArgument);
    const bool existed = fileExists(file);
    File f(file, Open::ReadWriteCreate);
    const std::size_t length = f.size();
    const std::size_t count = length / record.size();
    if (n > count + 1) throw DiaryError(err::InvalidArgument);  // shrank in between
    writeOrRestore(f, file, record, (n - 1) * record.size(), length, !existed);
}

void deleteRecord(const fs::path& file, const fs::path& temp, std::size_t recordSize,
                  std::size_t n) {
    requireRecordSize(recordSize);
    // The record file is opened for writing although it is only read: a delete changes it,
    // so a file that may not be written refuses the delete before anything happens.
    File source(file, Open::ReadWrite);
    const std::size_t count = source.size() / recordSize;
    if (n < 1 || n > count) throw DiaryError(err::InvalidArgument);
    std::string kept((count - 1) * recordSize, '\0');
    const std::size_t before = (n - 1) * recordSize;
    if (before > 0) source.readAt(kept.data(), before, 0);
    if (kept.size() > before) {
        source.readAt(kept.data() + before, kept.size() - before, n * recordSize);
    }

    bool tempMade = false;
    try {
        File t(temp, Open::WriteCreateTruncate);
        tempMade = true;
        source.givePermissionsTo(t);
        t.writeAt(kept, 0);
        t.sync();
        t.close();
        source.close();
        std::error_code ec;
        fs::rename(temp, file, ec);  // replaces the old file in one step
        if (ec) throw fileError(ec, file);
    } catch (...) {
        if (tempMade) {
            std::error_code ec;
            fs::remove(temp, ec);
        }
        throw;
    }
    syncFolderOf(file);
}

void makeFolder(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    if (!fs::create_directory(folder, ec) && ec) throw fileError(ec, folder);
}

void touchFile(const fs::path& file) {
    if (fileExists(file)) return;
    File f(file, Open::ReadWriteCreate);
    f.close();
}

std::string readWholeFile(const fs::path& file) {
    File f(file, Open::Read);
    std::string bytes(f.size(), '\0');
    if (!bytes.empty()) f.readAt(bytes.data(), bytes.size(), 0);
    f.close();
    return bytes;
}

void rewriteFile(const fs::path& file, std::string_view bytes, bool createWhenMissing) {
    File f(file, createWhenMissing ? Open::WriteCreateTruncate : Open::WriteTruncate);
    f.writeAt(bytes, 0);
    f.sync();
    f.close();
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
