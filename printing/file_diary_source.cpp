#include "printing/file_diary_source.h"

#include <system_error>

#include "holidays/national_holidays.h"
#include "koyomi/era_year.h"
#include "koyomi/lunisolar.h"
#include "storage/memo_file.h"
#include "text/cp932.h"

namespace diary::printing {
namespace {

int dayKey(Date d) {
    return monthOf(d) * 100 + dayOf(d);
}

}  // namespace

FileDiarySource::FileDiarySource(std::filesystem::path home, Shown shown)
    : home_(std::move(home)), shown_(shown) {
    std::error_code ec;
    if (!std::filesystem::exists(storage::holidayFilePath(home_), ec)) return;
    for (const storage::HolidayRecord& h : storage::readHolidays(home_))
        holidays_.emplace_back(storage::holidayKey(h), cp932::trimRight(h.name));
}

std::vector<storage::ScheduleRecord> FileDiarySource::week(Date monday) const {
    return storage::readWeek(storage::weekFilePath(home_, monday), storage::IfMissing::ReadEmpty);
}

std::string FileDiarySource::memo(Date day) const {
    const int month = yearOf(day) * 12 + monthOf(day);
    auto it = memos_.find(month);
    if (it == memos_.end())
        it = memos_
                 .emplace(month, memo::memoLines(storage::readMemos(
                                     storage::memoFilePath(home_, yearOf(day), monthOf(day)))))
                 .first;
    const auto& line = it->second[static_cast<std::size_t>(dayOf(day))];
    return line ? cp932::trimRight(*line) : std::string();
}

DayMarks FileDiarySource::marks(Date day) const {
    DayMarks marks;
    if (shown_.national) {
        auto it = national_.find(yearOf(day));
        if (it == national_.end()) {
            std::map<int, std::string> names;
            for (const holidays::NationalHoliday& h : holidays::nationalHolidays(yearOf(day)))
                names[dayKey(h.date)] = h.name;
            it = national_.emplace(yearOf(day), std::move(names)).first;
        }
        if (auto n = it->second.find(dayKey(day)); n != it->second.end()) {
            marks.holiday = true;
            marks.name = n->second;
        }
    }
    // The user's holidays recur on their month and day; the last of a day names it, over a
    // national holiday's name, as in the weekly window.
    const std::string key = monthDayKey(day);
    for (const auto& [k, name] : holidays_) {
        if (k != key) continue;
        marks.holiday = true;
        marks.name = name;
    }
    if (shown_.rokuyo) marks.rokuyo = koyomi::rokuyoName(day);
    return marks;
}

std::string FileDiarySource::eraYear(Date day) const {
    return shown_.eraYear ? koyomi::eraYearText(day) : std::string();
}

}  // namespace diary::printing
