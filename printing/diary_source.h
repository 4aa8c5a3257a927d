#pragma once

#include <string>
#include <vector>

#include "base/dates.h"
#include "storage/week_file.h"

// What the planner pages show of the diary, asked day by day, so the pages can be made
// and checked without the diary's files.
namespace diary::printing {

struct DayMarks {
    bool holiday = false;  // a national holiday or one of the diary's: the day is red
    std::string name;      // its name, UTF-8 without trailing blanks; may be empty
    std::string rokuyo;    // 六曜, empty where it is not shown
};

class DiarySource {
  public:
    virtual ~DiarySource() = default;
    // The entries of the week that starts on `monday`, in file order.
    virtual std::vector<storage::ScheduleRecord> week(Date monday) const = 0;
    // The day's memo line without trailing blanks; empty when it has none.
    virtual std::string memo(Date day) const = 0;
    virtual DayMarks marks(Date day) const = 0;
    // 「令和9年」, or empty where era years are not shown.
    virtual std::string eraYear(Date day) const = 0;
};

}  // namespace diary::printing
