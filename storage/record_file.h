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

// Writes one record at number count + 1 (over a partial tail) with one write, then flushes;
// creates a missing file. A failed write cuts the file back to its former length.
void appendRecord(const std::filesystem::path& file, std::string_view record);

// Writes record n (from 1) in place; n = count + 1 appends. Error 5 for n < 1 or beyond,
// raised before the file is touched.
void replaceRecord(const std::filesystem::path& file, std::size_t n, std::string_view record);

// Removes record n (1 <= n <= count; error 5 otherwise): the remaining whole records are
// written, byte for byte, to `temp`, flushed to disk and renamed over `file` in one step,
// so the file on disk always holds either the old or the new records. A file that may not
// be written is refused; on any failure the temporary file is removed again.
void deleteRecord(const std::filesystem::path& file, const std::filesystem::path& temp,
                  std::size_t recordSize, std::size_t n);

// Makes the folder when it is missing (one level; its parent must exist).
void makeFolder(const std::filesystem::path& folder);

// Creates an empty file when none exists.
void touchFile(const std::filesystem::path& file);

// The whole content of an existing file.
std::string readWholeFile(const std::filesystem::path& file);
// Replaces the whole content of a file in place and flushes it. Without createWhenMissing
// the file must exist (error 53 otherwise).
void rewriteFile(const std::filesystem::path& file, std::string_view bytes, bool createWhenMissing);

// Little-endian field access for record codecs; a read past the end of `in` is error 5.
void putI16(std::string& out, std::int16_t v);
void putF32(std::string& out, float v);
void putF64(std::string& out, double v);
std::int16_t getI16(std::string_view in, std::size_t at);
float getF32(std::string_view in, std::size_t at);
double getF64(std::string_view in, std::size_t at);

}  // namespace diary::storage
