#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/record_file.h"

// The monthly memo files Data/<yyyy>/<yyyy><mm>.dat1: one line of memo per day.
namespace diary::storage {

// 0-1 day (1..31), 2-101 text (CP932, blank padded; line breaks kept as typed).
struct MemoRecord {
    static constexpr std::size_t kSize = 102;
    static constexpr std::size_t kTextBytes = 100;

    std::int16_t day = 0;
    std::string text;  // UTF-8, as stored: trailing blanks kept

    std::string encode() const;
    static MemoRecord decode(std::string_view bytes);  // error 5 for fewer than kSize bytes
    bool operator==(const MemoRecord&) const = default;
};

std::filesystem::path memoFilePath(const std::filesystem::path& home, int year, int month);

// Makes "Data" and then the year folder, each when missing.
void makeMemoFolders(const std::filesystem::path& home, int year);

// Every whole record in file order; a missing file reads as none and is not created.
std::vector<MemoRecord> readMemos(const std::filesystem::path& memoFile);

// The number (from 1) of the last record of the day, 0 when the day has none.
std::size_t findDayRecord(const std::vector<MemoRecord>& records, int day);

void appendMemo(const std::filesystem::path& memoFile, const MemoRecord& record);
void rewriteMemo(const std::filesystem::path& memoFile, std::size_t n, const MemoRecord& record);

}  // namespace diary::storage
