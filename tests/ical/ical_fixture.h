#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/dates.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"
#include "support/dates_errors.h"
#include "support/fakes.h"
#include "week/week_geometry.h"

// Diaries for the iCalendar tests, written through the record-file operations.
namespace diary::testing {

// An entry of column d (1 = Monday) of the week of `monday` from h1:m1 to h2:m2.
inline storage::ScheduleRecord entryOf(Date monday, int d, int h1, int m1, int h2, int m2,
                                       float colour, std::string text) {
    storage::ScheduleRecord r;
    r.x = static_cast<std::int16_t>(week::columnX(d));
    r.y1 = static_cast<std::int16_t>(week::yOfTime(h1, m1));
    r.y2 = static_cast<std::int16_t>(week::yOfTime(h2, m2));
    r.color = colour;
    r.text = std::move(text);
    r.date = toOleDate(addDays(monday, d - 1));
    return r;
}

inline void addEntries(const std::filesystem::path& home, Date monday,
                       const std::vector<storage::ScheduleRecord>& records) {
    storage::makeWeekFolders(home, monday);
    for (const auto& r : records) storage::appendWeekRecord(storage::weekFilePath(home, monday), r);
}

inline void addMemo(const std::filesystem::path& home, Date day, const std::string& text) {
    storage::makeMemoFolders(home, yearOf(day));
    storage::appendMemo(storage::memoFilePath(home, yearOf(day), monthOf(day)),
                        {static_cast<std::int16_t>(dayOf(day)), text});
}

inline const Date kFixtureMonday = ymd(2026, 5, 11);

// One week with every kind of entry: the three colours, times above the grid and
// outside the visible hours, two identical entries, texts to escape.
inline std::vector<storage::ScheduleRecord> fixtureWeek() {
    return {
        entryOf(kFixtureMonday, 1, 9, 0, 10, 30, 0.0f, "会議"),
        entryOf(kFixtureMonday, 2, 13, 0, 14, 0, 4.0f, "歯医者"),
        entryOf(kFixtureMonday, 3, 7, 10, 8, 0, 1.0f, "朝の散歩"),
        entryOf(kFixtureMonday, 4, 5, 30, 6, 15, 0.0f, "早朝便"),
        entryOf(kFixtureMonday, 5, 21, 30, 23, 45, 4.0f, "長い名前の予定をここに書いておきます"),
        entryOf(kFixtureMonday, 6, 10, 0, 11, 0, 0.0f, "同じ"),
        entryOf(kFixtureMonday, 6, 10, 0, 11, 0, 0.0f, "同じ"),
        entryOf(kFixtureMonday, 7, 12, 0, 12, 0, 1.0f, "Lunch, with; \"quotes\" \\"),
    };
}

// Every file under Data/ by its path relative to the home, with its bytes.
inline std::map<std::string, std::string> dataFiles(const std::filesystem::path& home) {
    std::map<std::string, std::string> out;
    if (!std::filesystem::exists(home / "Data")) return out;
    for (const auto& f : std::filesystem::recursive_directory_iterator(home / "Data")) {
        if (f.is_regular_file())
            out[std::filesystem::relative(f.path(), home).generic_string()] =
                readFileBytes(f.path());
    }
    return out;
}

// The week files only (Data/<yyyy>/<yyyymmdd>.dat).
inline std::map<std::string, std::string> weekFiles(const std::filesystem::path& home) {
    std::map<std::string, std::string> out;
    for (auto& [name, bytes] : dataFiles(home)) {
        if (name.size() > 4 && name.substr(name.size() - 4) == ".dat") out[name] = bytes;
    }
    return out;
}

}  // namespace diary::testing
