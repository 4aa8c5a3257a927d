#pragma once

#include <filesystem>
#include <vector>

#include "reminders/reminder_schedule.h"

namespace diary::reminders {

// The entries of the week files from the week of `firstMonday` to the week of
// `lastMonday`, in file order. A missing week file is a week without entries; a file that
// cannot be read is left out (a reminder is no reason to stop), so it is reported in
// `unreadable` when given.
std::vector<Entry> readEntries(const std::filesystem::path& home, Date firstMonday, Date lastMonday,
                               std::size_t* unreadable = nullptr);

// Where the reminders remember what they delivered: an own file of the diary.
std::filesystem::path deliveredLogPath(const std::filesystem::path& home);

}  // namespace diary::reminders
