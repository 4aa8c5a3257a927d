#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"

// The holiday file shukujitu.dat in the diary's home: yearly holidays, 18-byte records.
namespace diary::storage {

// 0-7 date (OLE date; only its month and day count), 8-17 name (CP932, blank padded).
struct HolidayRecord {
    static constexpr std::size_t kSize = 18;
    static constexpr std::size_t kNameBytes = 10;

    double date = 0.0;
    std::string name;  // UTF-8, as stored: trailing blanks kept

    std::string encode() const;
    static HolidayRecord decode(std::string_view bytes);  // error 5 for fewer than kSize bytes
    bool operator==(const HolidayRecord&) const = default;
};

std::filesystem::path holidayFilePath(const std::filesystem::path& home);
std::filesystem::path holidayTempPath(const std::filesystem::path& home);

// Every whole record in file order; a missing file is created empty first.
std::vector<HolidayRecord> readHolidays(const std::filesystem::path& home);
void appendHoliday(const std::filesystem::path& home, const HolidayRecord& record);
void replaceHoliday(const std::filesystem::path& home, std::size_t n, const HolidayRecord& record);
void deleteHoliday(const std::filesystem::path& home, std::size_t n);

// A record from the month and day texts in the year of `today`. 29 February outside a
// leap year is stored in the next leap year (it still marks only 29 February); any other
// month and day that form no date, or texts that are no numbers, fail as error 13.
HolidayRecord makeHolidayRecord(std::string_view monthText, std::string_view dayText,
                                std::string_view name, Date today);

// The month-day key "MM/dd" of the record's date; nullopt for a damaged date that is no day.
std::optional<std::string> holidayKey(const HolidayRecord& record);

}  // namespace diary::storage
