#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reminders/reminder_schedule.h"

namespace diary::reminders {

// The alarms the synced calendar's events carry, by the entry they stand for (its day and
// its 58 record bytes): the minutes ahead of its start, once each.
using AlarmTimes = std::map<std::pair<Date, std::string>, std::vector<int>>;
// Alarms further ahead than this (four weeks) are taken for damage.
constexpr int kMaxAlarmLead = 28 * 24 * 60;
// The sync's alarms file (sync/sync_paths.h) as a text: lines that do not parse are left
// out, a text without the first line is no alarms.
AlarmTimes parseAlarms(std::string_view text);
// The alarms file of the diary at `home`; missing or unreadable: no alarms.
AlarmTimes readAlarms(const std::filesystem::path& home);

// The entries of the week files from the week of `firstMonday` to the week of
// `lastMonday`, in file order, each with the alarms of its event (readAlarms). A missing
// week file is a week without entries; a file that cannot be read is left out (a reminder
// is no reason to stop), so it is reported in `unreadable` when given.
std::vector<Entry> readEntries(const std::filesystem::path& home, Date firstMonday, Date lastMonday,
                               std::size_t* unreadable = nullptr);

// Where the reminders remember what they delivered: an own file of the diary.
std::filesystem::path deliveredLogPath(const std::filesystem::path& home);

}  // namespace diary::reminders
