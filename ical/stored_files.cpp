#include "ical/stored_files.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

namespace diary::ical {
namespace fs = std::filesystem;

namespace {

bool digitsOnly(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int number(std::string_view s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace

StoredFiles findStoredFiles(const fs::path& home) {
    StoredFiles out;
    std::error_code ec;
    const fs::path data = home / "Data";
    if (!fs::is_directory(data, ec)) return out;
    for (const auto& yearEntry : fs::directory_iterator(data, ec)) {
        const std::string yearName = yearEntry.path().filename().string();
        if (!digitsOnly(yearName) || yearName.size() > 4 || !yearEntry.is_directory(ec)) continue;
        const int folderYear = number(yearName);
        std::error_code inner;
        for (const auto& file : fs::directory_iterator(yearEntry.path(), inner)) {
            const std::string stem = file.path().stem().string();
            const std::string ext = file.path().extension().string();
            if (!digitsOnly(stem) || !file.is_regular_file(inner)) continue;
            const std::string_view s = stem;
            if (ext == ".dat" && s.size() >= 5) {
                const std::size_t y = s.size() - 4;
                using namespace std::chrono;
                const Date d{year{number(s.substr(0, y))},
                             month{static_cast<unsigned>(number(s.substr(y, 2)))},
                             day{static_cast<unsigned>(number(s.substr(y + 2, 2)))}};
                if (d.ok() && yearOf(d) == folderYear && mondayOf(d) == d &&
                    std::to_string(folderYear) == s.substr(0, y))
                    out.mondays.push_back(d);
            } else if (ext == ".dat1" && s.size() >= 3) {
                const std::size_t y = s.size() - 2;
                const int m = number(s.substr(y, 2));
                if (m >= 1 && m <= 12 && std::to_string(folderYear) == s.substr(0, y))
                    out.memoMonths.push_back({folderYear, m});
            }
        }
    }
    std::sort(out.mondays.begin(), out.mondays.end());
    std::sort(out.memoMonths.begin(), out.memoMonths.end());
    return out;
}

}  // namespace diary::ical
