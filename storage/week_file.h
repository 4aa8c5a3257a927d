#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/dates.h"
#include "storage/record_file.h"

// The week files Data/<yyyy>/<yyyy><mm><dd>.dat, one per week, named after its Monday.
namespace diary::storage {

// One entry of a week: 58 bytes on disk, little-endian, no gaps.
//   0-1 x (column: 330 + 1000 * (d - 1), d = 1 Monday), 2-3 y1, 4-5 y2 (view units, y1 <= y2),
//   6-9 color (float palette index: 0 black, 4 red, 1 blue), 10-49 text (CP932, blank padded),
//   50-57 date (OLE date of the entry's day).
struct ScheduleRecord {
    static constexpr std::size_t kSize = 58;
    static constexpr std::size_t kTextBytes = 40;
    // Where each field starts, in bytes from the record's start.
    static constexpr std::size_t kXAt = 0, kY1At = 2, kY2At = 4, kColorAt = 6, kTextAt = 10,
                                 kDateAt = 50;

    std::int16_t x = 0;
    std::int16_t y1 = 0;
    std::int16_t y2 = 0;
    float color = 0.0f;
    std::string text;  // UTF-8, as stored: trailing blanks kept
    double date = 0.0;

    std::string encode() const;                            // text cut/padded to 40 bytes
    static ScheduleRecord decode(std::string_view bytes);  // error 5 for fewer than kSize bytes
    bool operator==(const ScheduleRecord&) const = default;
};

std::filesystem::path weekFilePath(const std::filesystem::path& home, Date monday);
std::filesystem::path weekTempPath(const std::filesystem::path& weekFile);

// Makes "Data" and then the year folder of the Monday, each when missing.
void makeWeekFolders(const std::filesystem::path& home, Date monday);

// Every whole record in file order. ReadEmpty: a missing file is a week without entries;
// CreateEmpty: a missing file is created empty (its folder must exist).
std::vector<ScheduleRecord> readWeek(const std::filesystem::path& weekFile, IfMissing ifMissing);
void appendWeekRecord(const std::filesystem::path& weekFile, const ScheduleRecord& record);
// Appends the records in their order with one write (an import of many entries).
void appendWeekRecords(const std::filesystem::path& weekFile,
                       const std::vector<ScheduleRecord>& records);
void replaceWeekRecord(const std::filesystem::path& weekFile, std::size_t n,
                       const ScheduleRecord& record);
void deleteWeekRecord(const std::filesystem::path& weekFile, std::size_t n);

}  // namespace diary::storage
