#include "holidays/holiday_list.h"

#include <algorithm>

#include "text/cp932.h"

namespace diary::holidays {
namespace {

std::size_t charCount(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The text from character `first` (from 0) on.
std::string_view fromChar(std::string_view utf8, std::size_t first) {
    return utf8.substr(std::min(cp932::leftChars(utf8, first).size(), utf8.size()));
}

}  // namespace

std::string entryText(const storage::HolidayRecord& record) {
    std::string text = storage::holidayKey(record).value_or(kDamagedKey);
    // A field of 10 bytes holds fewer characters when some are double-byte; in the list
    // every name is 10 characters wide.
    std::string name = cp932::leftChars(record.name, kNameChars);
    const std::size_t chars = charCount(name);
    if (chars < kNameChars) name.append(kNameChars - chars, ' ');
    return text + name;
}

std::vector<HolidayEntry> buildHolidayList(const std::vector<storage::HolidayRecord>& records) {
    std::vector<HolidayEntry> list;
    list.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        list.push_back({entryText(records[i]), i + 1});
    }
    // UTF-8 byte order is code point order.
    std::stable_sort(list.begin(), list.end(),
                     [](const HolidayEntry& a, const HolidayEntry& b) { return a.text < b.text; });
    return list;
}

std::vector<HolidayEntry> readHolidayList(const std::filesystem::path& home) {
    return buildHolidayList(storage::readHolidays(home));
}

EntryFields fieldsOfEntry(std::string_view text) {
    EntryFields f;
    f.month = cp932::leftChars(text, 2);
    f.day = cp932::leftChars(fromChar(text, 3), 2);
    f.name = cp932::trimRight(fromChar(text, 5));
    return f;
}

}  // namespace diary::holidays
