#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "storage/holiday_file.h"

// The holiday editor's list: one entry per record of the holiday file, in the order of
// the entries' texts (so by month and day, then by name), whatever the order in the file.
namespace diary::holidays {

inline constexpr std::size_t kNameChars = 10;

struct HolidayEntry {
    // 15 characters: the month-day key "MM/dd" and the name as stored, blank-padded to 10.
    std::string text;
    // The entry's record in the holiday file, from 1. Change and delete act on this record,
    // so two holidays on the same day are told apart.
    std::size_t record = 0;
};

// A record whose date is damaged (no day) is listed under this key so it can be deleted.
inline constexpr const char* kDamagedKey = "\?\?/\?\?";

std::string entryText(const storage::HolidayRecord& record);

// Entries of records given in file order (record i + 1 for records[i]), sorted by text
// (code point order); equal texts keep their file order.
std::vector<HolidayEntry> buildHolidayList(const std::vector<storage::HolidayRecord>& records);

// The list of the holiday file in `home` (created empty when missing).
std::vector<HolidayEntry> readHolidayList(const std::filesystem::path& home);

// What selecting an entry puts into the three boxes: characters 1-2 and 4-5 of the entry
// as month and day, and the whole name without its trailing blanks.
struct EntryFields {
    std::string month;
    std::string day;
    std::string name;
};
EntryFields fieldsOfEntry(std::string_view entryText);

}  // namespace diary::holidays
