#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/dates.h"
#include "platform/clock.h"
#include "week/week_geometry.h"

// When to remind the user of an entry, and of what. No Qt and no OS: the caller reads the
// clock and the week files, runs a pass and delivers what the pass returns.
namespace diary::reminders {

// A local wall-clock moment in seconds: the OLE day count of its date times 86400 plus
// the seconds of the day. Entries are kept in local time, so reminders are planned in it.
using LocalSeconds = std::int64_t;
LocalSeconds localSecondsOf(const LocalDateTime& t);
LocalSeconds localSecondsOf(Date date, int minuteOfDay);

// One entry of a week file as the reminders see it.
struct Entry {
    Date day;               // the day of its column
    week::TimeOfDay start;  // the times typed for it (hours past 23 run into the next day)
    week::TimeOfDay end;
    std::string text;  // UTF-8, without the padding
    // Where it is stored, so that 「開く」 can show its week with it marked.
    Date week;
    std::int16_t x = 0;
    std::int16_t y1 = 0;
    std::int16_t y2 = 0;
    // The minutes ahead of its start at which the event it came from asks to be reminded
    // (its calendar alarms); empty: the user's lead time.
    std::vector<int> alarmLeads;

    LocalSeconds startsAt() const;
    LocalSeconds endsAt() const;
    bool operator==(const Entry&) const = default;
};

// "14:00～15:30 歯医者": the times as typed, hours without a leading zero, and the whole text.
std::string entryLine(const Entry& entry);

// What the user chose (the settings dialog).
struct ReminderSettings {
    bool enabled = true;
    int leadMinutes = 10;                 // 0: when the entry starts
    std::optional<int> morningSummaryAt;  // minute of the day; none: no morning summary
};

enum class NoticeKind {
    Before,   // one entry ahead
    Missed,   // one summary of the reminders that could not be shown at their time
    Morning,  // the day's entries, at the chosen time of the morning
};

struct Notice {
    NoticeKind kind = NoticeKind::Before;
    std::vector<Entry> entries;  // Before: the one entry; Missed, Morning: the listed ones
    std::string title;  // 「予定の 10 分前」, 「通知できなかった予定が 3 件あります」
    std::string body;  // one line per entry
};

// What was delivered (and what the user asked to see again later), kept across restarts.
// An entry is known by its start, end and text: changing any of them makes it a new entry,
// which gets a reminder of its own.
class DeliveredLog {
  public:
    using Key = std::tuple<LocalSeconds, LocalSeconds, std::uint64_t>;  // start, end, text
    static Key keyOf(const Entry& entry);

    bool delivered(const Key& key) const { return delivered_.contains(key); }
    void markDelivered(const Key& key) { delivered_.insert(key); }
    // An entry with alarms of its own is reminded once per alarm.
    bool alarmDelivered(const Key& key, int lead) const { return alarms_.contains({key, lead}); }
    void markAlarm(const Key& key, int lead) { alarms_.insert({key, lead}); }
    bool morningDelivered(Date day) const { return mornings_.contains(day); }
    void markMorning(Date day) { mornings_.insert(day); }
    // Snoozed: shown again at `at`, even though delivered.
    void snooze(const Key& key, LocalSeconds at);
    const std::set<std::pair<Key, LocalSeconds>>& snoozed() const { return snoozed_; }
    void dropSnooze(const std::pair<Key, LocalSeconds>& s) { snoozed_.erase(s); }

    // Forgets what can no longer matter: entries that ended more than a day before `now`.
    void prune(LocalSeconds now);

    // A text of lines, one per record ("d start end hash", "s at start end hash",
    // "m serial", "a lead start end hash"), after a first line "rukanote-reminders 1". Reading
    // skips lines it does not understand, so a damaged file costs at most a repeated reminder.
    std::string serialize() const;
    static DeliveredLog parse(std::string_view text);
    bool operator==(const DeliveredLog&) const = default;

  private:
    std::set<Key> delivered_;
    std::set<Date> mornings_;
    std::set<std::pair<Key, int>> alarms_;
    std::set<std::pair<Key, LocalSeconds>> snoozed_;
};

struct PassResult {
    std::vector<Notice> notices;
    // The next moment a pass has something to do; none while nothing lies ahead.
    std::optional<LocalSeconds> nextDeadline;
    bool logChanged = false;
};

// The plan of reminders over the entries ahead. A pass at `now` delivers:
//  - an entry's reminder (start minus the lead time) that came due since the previous
//    pass, one notice each, also for several entries at one minute;
//  - a reminder that was already past when its entry was first seen during a continuous
//    run (an entry typed in or moved to start within the lead time): one notice of its
//    own when it is the only one, else together in one summary;
//  - after a gap (the first pass of a run, a resume from suspend, the clock set forward):
//    every reminder that fell into the gap as one summary, never one notice each;
//  - the morning summary once a day, at or after its time, while the day lasts.
// Only entries that have not ended yet count, and missed reminders only of the last 12
// hours. Whatever was delivered is never delivered again (the log outlives the program).
class ReminderSchedule {
  public:
    // Passes at most this far apart count as one continuous run (the caller passes at
    // least once a minute, so only a suspend or a clock change makes a larger gap).
    static constexpr LocalSeconds kContinuousGap = 150;
    static constexpr LocalSeconds kMissedWindow = 12 * 3600;

    explicit ReminderSchedule(DeliveredLog log = {}) : log_(std::move(log)) {}

    PassResult pass(const std::vector<Entry>& entries, const ReminderSettings& settings,
                    LocalSeconds now);
    // The reminder of `entry` once more at `at` (「5 分後にもう一度」).
    void snooze(const Entry& entry, LocalSeconds at);

    const DeliveredLog& log() const { return log_; }

  private:
    DeliveredLog log_;
    std::optional<LocalSeconds> lastPass_;
    // Reminders that came due while reminders were switched off are passed over for good:
    // the user did not want them, so they were not missed.
    bool switchedOff_ = false;
    std::optional<LocalSeconds> passedOverUntil_;
};

// The first week file a plan reads and the last (Mondays): from the week 12 hours back
// (missed reminders) to next week, so an entry early on next Monday is seen in time from
// Sunday.
std::pair<Date, Date> weeksToRead(const LocalDateTime& now);

}  // namespace diary::reminders
