#include "storage/holiday_file.h"

#include "base/diary_error.h"
#include "storage/record_file.h"
#include "text/cp932.h"

namespace diary::storage {
namespace fs = std::filesystem;
namespace {

// A month or day text: a whole number with optional blanks around it.
int dateNumber(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    if (b == e || e - b > 4) throw DiaryError(err::TypeMismatch);
    int value = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (text[i] < '0' || text[i] > '9') throw DiaryError(err::TypeMismatch);
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

std::string HolidayRecord::encode() const {
    std::string out;
    out.reserve(kSize);
    putF64(out, date);
    out += cp932::toField(name, kNameBytes);
    return out;
}

HolidayRecord HolidayRecord::decode(std::string_view b) {
    if (b.size() < kSize) throw DiaryError(err::InvalidArgument);
    return HolidayRecord{getF64(b, 0), cp932::decode(b.substr(8, kNameBytes))};
}

fs::path holidayFilePath(const fs::path& home) {
    return home / "shukujitu.dat";
}
fs::path holidayTempPath(const fs::path& home) {
    return home / "shukujitu.dat2";
}

std::vector<HolidayRecord> readHolidays(const fs::path& home) {
    std::vector<HolidayRecord> out;
    for (const auto& raw :
         readRecords(holidayFilePath(home), HolidayRecord::kSize, IfMissing::CreateEmpty)) {
        out.push_back(HolidayRecord::decode(raw));
    }
    return out;
}

void appendHoliday(const fs::path& home, const HolidayRecord& record) {
    appendRecord(holidayFilePath(home), record.encode());
}

void replaceHoliday(const fs::path& home, std::size_t n, const HolidayRecord& record) {
    replaceRecord(holidayFilePath(home), n, record.encode());
}

void deleteHoliday(const fs::path& home, std::size_t n) {
    deleteRecord(holidayFilePath(home), holidayTempPath(home), HolidayRecord::kSize, n);
}

HolidayRecord makeHolidayRecord(std::string_view monthText, std::string_view dayText,
                                std::string_view name, Date today) {
    const int month = dateNumber(monthText);
    const int day = dateNumber(dayText);
    int year = yearOf(today);
    if (month == 2 && day == 29) {
        while (!isLeap(year)) ++year;
    }
    if (year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        throw DiaryError(err::TypeMismatch);
    }
    const Date date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                    std::chrono::day{static_cast<unsigned>(day)}};
    HolidayRecord r;
    r.date = toOleDate(date);
    // The name as stored: cut to the field and padded, so the caller sees what a reader will.
    r.name = cp932::decode(cp932::toField(name, HolidayRecord::kNameBytes));
    return r;
}

std::optional<std::string> holidayKey(const HolidayRecord& record) {
    if (auto d = tryFromOleDate(record.date)) return monthDayKey(*d);
    return std::nullopt;
}

}  // namespace diary::storage
