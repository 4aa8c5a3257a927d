#include "storage/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "app/diary_error.h"

#ifdef _WIN32
#include <io.h>
#endif

namespace diary::storage {
namespace fs = std::filesystem;
namespace {

static_assert(std::endian::native == std::endian::little,
              "record files are little-endian; add byte swapping for this platform");

// A file descriptor closed on every path out of an operation.
class File {
public:
    File(const fs::path& path, int flags) : path_(path) {
        fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
        if (fd_ < 0) throw fileError(errno, path);
    }
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::size_t size() const {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) throw fileError(errno, path_);
        return static_cast<std::size_t>(st.st_size);
    }
    void readAt(char* dst, std::size_t n, std::size_t offset) const {
        while (n > 0) {
            const ssize_t r = ::pread(fd_, dst, n, static_cast<off_t>(offset));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throw fileError(errno, path_);
            if (r == 0) throw fileError(EIO, path_);  // shrank under us
            dst += r, n -= static_cast<std::size_t>(r), offset += static_cast<std::size_t>(r);
        }
    }
    void writeAt(std::string_view data, std::size_t offset) const {
        const char* src = data.data();
        std::size_t n = data.size();
        while (n > 0) {
            const ssize_t r = ::pwrite(fd_, src, n, static_cast<off_t>(offset));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throw fileError(errno, path_);
            src += r, n -= static_cast<std::size_t>(r), offset += static_cast<std::size_t>(r);
        }
    }
    void sync() const {
        if (::fsync(fd_) != 0) throw fileError(errno, path_);
    }
    void close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) throw fileError(errno, path_);
    }

private:
    fs::path path_;
    int fd_ = -1;
};

bool fileExists(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0;
}

}  // namespace

std::vector<std::string> readRecords(const fs::path& file, std::size_t recordSize,
                                     IfMissing ifMissing) {
    const bool present = fileExists(file);
    if (!present && ifMissing == IfMissing::ReadEmpty) return {};
    // An existing file is only read, so a read-only file still reads.
    File f(file, present ? O_RDONLY : (O_RDWR | O_CREAT));
    const std::size_t count = f.size() / recordSize;
    std::string all(count * recordSize, '\0');
    if (!all.empty()) f.readAt(all.data(), all.size(), 0);
    f.close();
    std::vector<std::string> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) records.push_back(all.substr(i * recordSize, recordSize));
    return records;
}

std::size_t recordCount(const fs::path& file, std::size_t recordSize) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return 0;
        throw fileError(errno, file);
    }
    return static_cast<std::size_t>(st.st_size) / recordSize;
}

void appendRecord(const fs::path& file, std::string_view record) {
    File f(file, O_RDWR | O_CREAT);
    const std::size_t count = f.size() / record.size();
    f.writeAt(record, count * record.size());
    f.sync();
    f.close();
}

void replaceRecord(const fs::path& file, std::size_t n, std::string_view record) {
    File f(file, O_RDWR | O_CREAT);
    const std::size_t count = f.size() / record.size();
    if (n < 1 || n > count + 1) throw DiaryError(err::InvalidArgument);
    f.writeAt(record, (n - 1) * record.size());
    f.sync();
    f.close();
}

void deleteRecord(const fs::path& file, const fs::path& temp, std::size_t recordSize,
                  std::size_t n) {
    std::string kept;
    {
        File f(file, O_RDONLY);
        const std::size_t count = f.size() / recordSize;
        if (n < 1 || n > count) throw DiaryError(err::InvalidArgument);
        kept.resize((count - 1) * recordSize);
        const std::size_t before = (n - 1) * recordSize;
        if (before > 0) f.readAt(kept.data(), before, 0);
        if (kept.size() > before) f.readAt(kept.data() + before, kept.size() - before, n * recordSize);
        f.close();
    }
    {
        File t(temp, O_WRONLY | O_CREAT | O_TRUNC);
        t.writeAt(kept, 0);
        t.sync();
        t.close();
    }
    std::error_code ec;
    fs::rename(temp, file, ec);  // replaces the old file atomically
    if (ec) throw fileError(ec, file);
#ifndef _WIN32
    // Make the rename itself durable.
    const int dir = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#endif
}

void makeFolder(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    if (!fs::create_directory(folder, ec) && ec) throw fileError(ec, folder);
}

void touchFile(const fs::path& file) {
    if (fileExists(file)) return;
    File f(file, O_RDWR | O_CREAT);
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
std::int16_t getI16(std::string_view in, std::size_t at) {
    std::int16_t v;
    std::memcpy(&v, in.data() + at, 2);
    return v;
}
float getF32(std::string_view in, std::size_t at) {
    float v;
    std::memcpy(&v, in.data() + at, 4);
    return v;
}
double getF64(std::string_view in, std::size_t at) {
    double v;
    std::memcpy(&v, in.data() + at, 8);
    return v;
}

}  // namespace diary::storage
