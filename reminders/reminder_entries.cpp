#include "reminders/reminder_entries.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <sstream>

#include "base/diary_error.h"
#include "storage/own_files.h"
#include "storage/record_file.h"
#include "storage/week_file.h"
#include "sync/alarms_file.h"
#include "sync/sync_paths.h"

namespace diary::reminders {
AlarmTimes parseAlarms(std::string_view text) {
    AlarmTimes alarms;
    // A line that does not parse is left out: at worst its entry gets the user's lead.
    for (const sync::Alarm& a : sync::decodeAlarms(text)) {
        if (a.minutes > kMaxAlarmLead) continue;
        auto& leads = alarms[{a.day, a.record}];
        if (std::find(leads.begin(), leads.end(), a.minutes) == leads.end()) {
            leads.push_back(a.minutes);
        }
    }
    return alarms;
}

AlarmTimes readAlarms(const std::filesystem::path& home) {
    try {
        const auto file = sync::alarmsFilePath(home);
        if (!storage::filePresent(file)) return {};
        return parseAlarms(storage::readWholeFile(file));
    } catch (const DiaryError&) {
        return {};  // unreadable: the user's lead time for every entry
    }
}

std::vector<Entry> readEntries(const std::filesystem::path& home, Date firstMonday, Date lastMonday,
                               std::size_t* unreadable) {
    std::vector<Entry> entries;
    const AlarmTimes alarms = readAlarms(home);
    for (Date monday = firstMonday; monday <= lastMonday; monday = addDays(monday, 7)) {
        // The records as stored: an entry's alarms are found by its bytes as the sync saw them.
        std::vector<std::string> raw;
        std::vector<storage::ScheduleRecord> records;
        try {
            raw =
                storage::readRecords(storage::weekFilePath(home, monday),
                                     storage::ScheduleRecord::kSize, storage::IfMissing::ReadEmpty);
            for (const std::string& bytes : raw)
                records.push_back(storage::ScheduleRecord::decode(bytes));
        } catch (const DiaryError&) {
            if (unreadable) ++*unreadable;
            continue;
        }
        for (std::size_t n = 0; n < records.size(); ++n) {
            const storage::ScheduleRecord& r = records[n];
            Entry e;
            // The day is the column of x, as the week shows it; a damaged x outside the
            // columns is no day, and no reminder is made for it.
            const auto column = week::columnOfX(r.x);
            if (!column) continue;
            e.day = addDays(monday, *column - 1);
            e.start = week::typedTime(r.y1);
            e.end = week::typedTime(r.y2);
            e.text = r.text.substr(0, r.text.find_last_not_of(' ') + 1);
            e.week = monday;
            e.x = r.x;
            e.y1 = r.y1;
            e.y2 = r.y2;
            if (!alarms.empty()) {
                const auto found = alarms.find({e.day, raw[n]});
                if (found != alarms.end()) e.alarmLeads = found->second;
            }
            entries.push_back(std::move(e));
        }
    }
    return entries;
}

std::filesystem::path deliveredLogPath(const std::filesystem::path& home) {
    return storage::ownFolder(home) / "reminders-delivered.txt";
}

}  // namespace diary::reminders
