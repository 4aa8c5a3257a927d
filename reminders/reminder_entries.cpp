#include "reminders/reminder_entries.h"

#include "base/diary_error.h"
#include "storage/own_files.h"
#include "storage/week_file.h"

namespace diary::reminders {

std::vector<Entry> readEntries(const std::filesystem::path& home, Date firstMonday, Date lastMonday,
                               std::size_t* unreadable) {
    std::vector<Entry> entries;
    for (Date monday = firstMonday; monday <= lastMonday; monday = addDays(monday, 7)) {
        std::vector<storage::ScheduleRecord> records;
        try {
            records = storage::readWeek(storage::weekFilePath(home, monday),
                                        storage::IfMissing::ReadEmpty);
        } catch (const DiaryError&) {
            if (unreadable) ++*unreadable;
            continue;
        }
        for (const storage::ScheduleRecord& r : records) {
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
            entries.push_back(std::move(e));
        }
    }
    return entries;
}

std::filesystem::path deliveredLogPath(const std::filesystem::path& home) {
    return storage::ownFolder(home) / "reminders-delivered.txt";
}

}  // namespace diary::reminders
