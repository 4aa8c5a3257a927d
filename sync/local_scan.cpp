#include "sync/local_scan.h"

#include <map>

#include "ical/series_file.h"
#include "ical/stored_files.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"
#include "text/cp932.h"
#include "week/week_geometry.h"

namespace diary::sync {
namespace fs = std::filesystem;

namespace {

using Kind = LocalItem::Kind;

struct ItemRef {
    std::size_t event;
    std::size_t item;
};

using Record = storage::ScheduleRecord;

// The column (x), the times (y1 and y2) and the text of two records' bytes.
bool sameDay(std::string_view a, std::string_view b) {
    return a.substr(Record::kXAt, 2) == b.substr(Record::kXAt, 2);
}
bool sameTimes(std::string_view a, std::string_view b) {
    return a.substr(Record::kY1At, 4) == b.substr(Record::kY1At, 4);
}
bool sameText(std::string_view a, std::string_view b) {
    return a.substr(Record::kTextAt, Record::kTextBytes) ==
           b.substr(Record::kTextAt, Record::kTextBytes);
}

// The record each record of the week of `monday` became, by the notes of the program's
// writes (a later note of the same record wins).
std::map<std::string, std::string> successorsIn(const std::vector<Replacement>& replacements,
                                                Date monday) {
    std::map<std::string, std::string> out;
    for (const Replacement& r : replacements) {
        if (r.monday == monday && r.before != r.after) out[r.before] = r.after;
    }
    return out;
}

// Whether `record` is what `from` became through a chain of notes (edited twice between
// two syncs); the chain is followed a bounded number of steps, as notes may run in a circle.
bool becomes(const std::map<std::string, std::string>& successor, std::string from,
             std::string_view record) {
    for (int step = 0; step < 64; ++step) {
        const auto it = successor.find(from);
        if (it == successor.end()) return false;
        if (it->second == record) return true;
        from = it->second;
    }
    return false;
}

}  // namespace

std::vector<LocalItem> diaryItems(const fs::path& home) {
    std::vector<LocalItem> out;
    const ical::StoredFiles stored = ical::findStoredFiles(home);
    // The occurrences of the diary's repeating entries stay the diary's own: they are not
    // sent one event each (a year of them ahead).
    const series::SeriesSet repeating = series::loadSeries(home);
    for (Date monday : stored.mondays) {
        const std::vector<std::string> records =
            storage::readRecords(storage::weekFilePath(home, monday),
                                 storage::ScheduleRecord::kSize, storage::IfMissing::ReadEmpty);
        std::vector<std::string> owners(records.size());
        if (!repeating.series.empty()) {
            std::vector<storage::ScheduleRecord> decoded;
            for (const std::string& bytes : records)
                decoded.push_back(storage::ScheduleRecord::decode(bytes));
            owners = series::seriesOfWeekRecords(repeating, monday, decoded);
        }
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::string& bytes = records[i];
            const std::optional<int> column = week::columnOfX(storage::getI16(bytes, Record::kXAt));
            // A damaged record whose x names no day is not synced (and never removed).
            if (!column || !owners[i].empty()) continue;
            out.push_back({Kind::Entry, addDays(monday, *column - 1), bytes, {}});
        }
    }
    for (const ical::StoredMonth& m : stored.memoMonths) {
        // The month window shows the last record of a day; a yearly memo is its series'.
        const std::vector<storage::MemoRecord> records =
            storage::readMemos(storage::memoFilePath(home, m.year, m.month));
        const std::vector<std::string> owners =
            repeating.series.empty()
                ? std::vector<std::string>(records.size())
                : series::seriesOfMonthRecords(repeating, m.year, m.month, records);
        std::map<int, std::string> byDay;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const storage::MemoRecord& r = records[i];
            if (owners[i].empty() && r.day >= 1 && r.day <= daysInMonth(m.year, m.month))
                byDay[r.day] = r.text;
        }
        for (const auto& [day, text] : byDay) {
            std::string trimmed = cp932::trimRight(text);
            if (trimmed.find_first_not_of(" \r\n") == std::string::npos) continue;
            out.push_back({Kind::Memo, makeDate(m.year, m.month, day), std::move(trimmed), {}});
        }
    }
    return out;
}

LocalScan scanDiary(const fs::path& home, const SyncState& state,
                    const std::vector<Replacement>& replacements) {
    LocalScan scan;
    scan.now.resize(state.events.size());
    std::map<Date, std::vector<ItemRef>> entriesByWeek;
    std::map<Date, std::vector<ItemRef>> memosByDay;
    for (std::size_t e = 0; e < state.events.size(); ++e) {
        const auto& items = state.events[e].items;
        scan.now[e].resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A series is the diary's series as a whole, not a record of the files.
            if (items[i].kind == Kind::Series) continue;
            if (items[i].kind == Kind::Entry) {
                entriesByWeek[mondayOf(items[i].day)].push_back({e, i});
            } else {
                memosByDay[items[i].day].push_back({e, i});
            }
        }
    }
    auto known = [&](const ItemRef& r) -> const LocalItem& {
        return state.events[r.event].items[r.item];
    };

    std::map<Date, std::vector<LocalItem>> localWeeks;
    std::map<Date, LocalItem> localMemos;
    for (LocalItem& item : diaryItems(home)) {
        if (item.kind == Kind::Entry) {
            localWeeks[mondayOf(item.day)].push_back(std::move(item));
        } else {
            const Date day = item.day;
            localMemos.emplace(day, std::move(item));
        }
    }

    for (auto& week : localWeeks) {
        // Named, not a structured binding: the lambdas below refer to it, which older
        // compilers (Clang before 16, that builds the fuzz targets) refuse for a binding.
        const Date monday = week.first;
        std::vector<LocalItem>& records = week.second;
        std::vector<bool> taken(records.size(), false);
        auto it = entriesByWeek.find(monday);
        if (it != entriesByWeek.end()) {
            std::vector<ItemRef> open = it->second;
            auto take = [&](const ItemRef& ref, std::size_t k) {
                taken[k] = true;
                LocalItem now = records[k];
                now.recurrenceId = known(ref).recurrenceId;
                scan.now[ref.event][ref.item] = std::move(now);
            };
            // Each pass pairs what is still open by a looser rule than the one before.
            const auto byRule = [&](auto matches) {
                std::vector<ItemRef> still;
                for (const ItemRef& ref : open) {
                    bool found = false;
                    for (std::size_t k = 0; k < records.size() && !found; ++k) {
                        if (taken[k] || !matches(known(ref).bytes, records[k].bytes)) continue;
                        take(ref, k);
                        found = true;
                    }
                    if (!found) still.push_back(ref);
                }
                open = std::move(still);
            };
            byRule([](std::string_view a, std::string_view b) { return a == b; });
            // The program's own writes say which record became which, whatever changed.
            const std::map<std::string, std::string> successor = successorsIn(replacements, monday);
            byRule([&](std::string_view a, std::string_view b) {
                return becomes(successor, std::string(a), b);
            });
            byRule([](std::string_view a, std::string_view b) {
                return sameDay(a, b) && sameText(a, b);
            });
            byRule([](std::string_view a, std::string_view b) {
                return sameDay(a, b) && sameTimes(a, b);
            });
            // Changed outside the program (its text and its times at once): the one record
            // of a day that is gone and the one that is new there are the same entry.
            std::map<std::string, std::vector<ItemRef>> openByDay;
            for (const ItemRef& ref : open)
                openByDay[known(ref).bytes.substr(Record::kXAt, 2)].push_back(ref);
            std::map<std::string, std::vector<std::size_t>> newByDay;
            for (std::size_t k = 0; k < records.size(); ++k) {
                if (!taken[k]) newByDay[records[k].bytes.substr(Record::kXAt, 2)].push_back(k);
            }
            for (const auto& [day, refs] : openByDay) {
                const auto fresh = newByDay.find(day);
                if (refs.size() == 1 && fresh != newByDay.end() && fresh->second.size() == 1)
                    take(refs.front(), fresh->second.front());
            }
            entriesByWeek.erase(it);
        }
        for (std::size_t k = 0; k < records.size(); ++k) {
            if (!taken[k]) scan.fresh.push_back(std::move(records[k]));
        }
    }
    for (auto& [day, memo] : localMemos) {
        auto it = memosByDay.find(day);
        if (it == memosByDay.end()) {
            scan.fresh.push_back(std::move(memo));
            continue;
        }
        // One memo per day: the first event of the day has it, others have none.
        const ItemRef ref = it->second.front();
        memo.recurrenceId = known(ref).recurrenceId;
        scan.now[ref.event][ref.item] = std::move(memo);
    }
    return scan;
}

}  // namespace diary::sync
