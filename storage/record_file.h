#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Headerless files of fixed-length records, numbered from 1. Every call opens the file,
// does its work and closes it again. Failures throw DiaryError with the platform's reason.
namespace diary::storage {

enum class IfMissing { ReadEmpty, CreateEmpty };

// Whole records only: a trailing partial record is ignored. A missing file reads as no
// records (and is created empty with CreateEmpty).
std::vector<std::string> readRecords(const std::filesystem::path& file, std::size_t recordSize,
                                     IfMissing ifMissing);

// Number of whole records in the file (0 for a missing file).
std::size_t recordCount(const std::filesystem::path& file, std::size_t recordSize);

// Whether something bears the name. Only "no such file" counts as missing: any other
// failure to look (a folder that may not be searched, an I/O error) is an error, never
// taken for a missing file.
bool filePresent(const std::filesystem::path& file);

// An operation that reports an error has changed no file: what it overwrote is written
// back, a length it changed is restored, and a file is removed again only when the
// operation's own exclusive create made it. Once the data is flushed to disk the
// operation has succeeded; a failing close after that is not reported.

// Writes one record at number count + 1 (over a partial tail) with one write, then flushes;
// creates a missing file.
void appendRecord(const std::filesystem::path& file, std::string_view record);

// The same for several whole records at once (`records` holds a multiple of `recordSize`
// bytes): one write from record count + 1 on, then one flush.
void appendRecords(const std::filesystem::path& file, std::size_t recordSize,
                   std::string_view records);

// Writes record n (from 1) in place with one write, then flushes; n = count + 1 appends.
// Error 5 for n < 1 or beyond, raised before the file is touched.
void replaceRecord(const std::filesystem::path& file, std::size_t n, std::string_view record);

// The same for several whole records from number n on (`records` holds a multiple of
// `recordSize` bytes): those in the file are written over, the rest appended, with one
// write and one flush.
void replaceRecords(const std::filesystem::path& file, std::size_t recordSize, std::size_t n,
                    std::string_view records);

// Removes record n (1 <= n <= count; error 5 otherwise): the remaining whole records are
// written, byte for byte, to a new `temp` (a stale one is removed first, and a link in its
// place is never followed), flushed to disk and renamed over `file` in one step, so the
// file on disk always holds either the old or the new records. A file that may not be
// written is refused; on any failure the temporary file is removed again.
void deleteRecord(const std::filesystem::path& file, const std::filesystem::path& temp,
                  std::size_t recordSize, std::size_t n);

// Flushes the folder's entries to disk, so that the files made in it survive a power loss
// (POSIX; NTFS journals them). A failure is not reported: the files are written already.
void flushFolder(const std::filesystem::path& folder) noexcept;

// Makes the folder when it is missing (one level; its parent must exist), readable by its
// owner only.
void makeFolder(const std::filesystem::path& folder);

// The whole content of an existing file.
std::string readWholeFile(const std::filesystem::path& file);
// The same into `bytes`, whose room is used again: a reader of many files allocates once.
// A regular file is read with one read call.
void readWholeFileInto(const std::filesystem::path& file, std::string& bytes);

// The files of one folder, listed and read one after another, as a search through the
// whole diary reads them. On POSIX the folder is opened once and each file by its name in
// it, so the system looks up one name instead of every folder of the path again, and a
// file costs an open, a look at its type and size, one read and a close. Nothing throws:
// a folder that cannot be listed lists nothing, a file that cannot be read reads as none.
class FolderFiles {
  public:
    explicit FolderFiles(std::filesystem::path folder);
    ~FolderFiles();
    FolderFiles(const FolderFiles&) = delete;
    FolderFiles& operator=(const FolderFiles&) = delete;

    // The names the folder holds, "." and ".." left out.
    std::vector<std::string> names() const;
    // The whole content of the regular file `name` in the folder into `bytes`, whose room
    // is used again; false, with `bytes` empty, when it is no regular file or cannot be read.
    bool readInto(const std::string& name, std::string& bytes) const;

  private:
    std::filesystem::path folder_;
    int fd_ = -1;  // POSIX: the folder, opened for finding names in it
};

enum class WhenMissing { Refuse, Create };
// Replaces the whole content of a file in one step, like a delete: a new `temp` is written,
// flushed and renamed over `file`, so a failure leaves the old content whole. An existing
// file must be one that may be written (error 70 otherwise, also where a rename could
// replace it); a missing one is error 53 with Refuse.
void replaceWholeFile(const std::filesystem::path& file, const std::filesystem::path& temp,
                      std::string_view bytes, WhenMissing whenMissing);

// Little-endian field access for record codecs; a read past the end of `in` is error 5.
void putI16(std::string& out, std::int16_t v);
void putF32(std::string& out, float v);
void putF64(std::string& out, double v);
std::int16_t getI16(std::string_view in, std::size_t at);
float getF32(std::string_view in, std::size_t at);
double getF64(std::string_view in, std::size_t at);

}  // namespace diary::storage
