#pragma once

#include <filesystem>
#include <map>
#include <optional>

#include "memo/month_fill.h"
#include "printing/diary_source.h"
#include "storage/holiday_file.h"

namespace diary::printing {

// What the diary in `home` holds, as its windows show it: the week files, the memo files,
// the user's holidays over Japan's national ones (`nationalShown`), the 六曜 and the era
// years when shown. Reading makes no file: a missing holiday file, week file or memo file
// reads as empty. A file that cannot be read throws its DiaryError.
class FileDiarySource final : public DiarySource {
  public:
    struct Shown {
        bool national = true;
        bool rokuyo = true;
        bool eraYear = true;
    };
    FileDiarySource(std::filesystem::path home, Shown shown);

    std::vector<storage::ScheduleRecord> week(Date monday) const override;
    std::string memo(Date day) const override;
    DayMarks marks(Date day) const override;
    std::string eraYear(Date day) const override;

  private:
    std::filesystem::path home_;
    Shown shown_;
    std::vector<std::pair<std::optional<std::string>, std::string>> holidays_;  // key, name
    mutable std::map<int, memo::MemoLines> memos_;                // by year * 12 + month
    mutable std::map<int, std::map<int, std::string>> national_;  // by year, day of year
};

}  // namespace diary::printing
