#pragma once

#include <filesystem>
#include <vector>

#include "base/dates.h"

// Which week and memo files the diary holds, found by their names under Data/<yyyy>/.
namespace diary::ical {

struct StoredMonth {
    int year;
    int month;
    auto operator<=>(const StoredMonth&) const = default;
};

struct StoredFiles {
    std::vector<Date> mondays;            // week files <yyyy><mm><dd>.dat of a Monday, sorted
    std::vector<StoredMonth> memoMonths;  // memo files <yyyy><mm>.dat1, sorted
};

// Only names that the diary itself would give count: the year folder is the year of the
// name, a week file is named after a Monday. A missing Data folder holds nothing.
StoredFiles findStoredFiles(const std::filesystem::path& home);

}  // namespace diary::ical
