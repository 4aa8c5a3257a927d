#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"
#include "series/series.h"
#include "storage/week_file.h"
#include "store/diary_files.h"

// Exchange with other calendars in the iCalendar format (RFC 5545), written and read
// through libical. Export turns stored weeks, month memos and the holiday list into one
// calendar text; import turns a calendar text into a plan (what would be added, what is
// skipped and why) that the user confirms before anything is written.
namespace diary::ical {

// Days from `first` to `last`, both included.
struct DateRange {
    Date first;
    Date last;
    bool operator==(const DateRange&) const = default;
};

// Called now and then during a long run with the work done so far and the whole amount.
// Returning false asks the run to stop; a stopped export gives nothing, a stopped plan
// gives nothing, and an import that is being written stops between two files.
using Progress = std::function<bool(std::size_t done, std::size_t total)>;

// ---- Export -------------------------------------------------------------------------

// From the Monday of the first stored week to the Sunday of the last one; nullopt when
// the diary holds no week file.
std::optional<DateRange> storedWeeksRange(const std::filesystem::path& home);

struct ExportOptions {
    DateRange range;        // entries and memos of these days
    bool memos = false;     // month memos as all-day events
    bool holidays = false;  // the holiday list as yearly all-day events
};

struct ExportResult {
    std::string text;  // the whole calendar, UTF-8 with CRLF line ends
    std::size_t entries = 0;
    std::size_t memos = 0;
    std::size_t holidays = 0;
    std::size_t skippedEntries = 0;  // damaged records whose x names no day column
    // Repeating entries, each one event with its rule in place of its occurrences.
    std::size_t series = 0;
};

// The calendar of the chosen days. Entries are events with local (floating) start and
// end times, memos and holidays all-day events. `stampUtc` (seconds since 1970, UTC) is
// the time written as every event's DTSTAMP. nullopt when `progress` stopped the run.
// Week, memo and holiday files are only read; a missing one counts as empty.
std::optional<ExportResult> exportCalendar(const std::filesystem::path& home,
                                           const ExportOptions& options, std::int64_t stampUtc,
                                           const Progress& progress = {});

// ---- Import -------------------------------------------------------------------------

// A calendar text that cannot be imported; what() is the message for the user
// (Japanese, UTF-8). Nothing has been written when it is thrown.
class BadCalendar : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Larger files are refused before they are read (a diary of 20 years exports to about
// 16 MB).
inline constexpr std::uintmax_t kMaxCalendarBytes = 32u * 1024 * 1024;

// The text of a calendar file. BadCalendar for a file beyond kMaxCalendarBytes; a file
// that cannot be read throws DiaryError.
std::string readCalendarFile(const std::filesystem::path& file);

// A calendar text that has been read and checked: every event has a start, every time
// zone it names is known, its dates and rules can be read.
class ParsedCalendar {
  public:
    // BadCalendar for text that is not iCalendar (binary, no VCALENDAR, truncated) or
    // whose events all cannot be read. An event that cannot be read beside others that can
    // is left out and listed in the plan with the reason.
    static ParsedCalendar parse(std::string_view text);

    ParsedCalendar(ParsedCalendar&&) noexcept;
    ParsedCalendar& operator=(ParsedCalendar&&) noexcept;
    ~ParsedCalendar();

    std::size_t eventCount() const;  // the events that can be read

    struct Impl;
    const Impl& impl() const { return *impl_; }

  private:
    explicit ParsedCalendar(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

struct PlannedEntry {
    Date monday;  // the week file it goes to
    storage::ScheduleRecord record;
    bool operator==(const PlannedEntry&) const = default;
};

struct PlannedMemo {
    Date day;
    std::string text;  // as the memo dialog stores it: CRLF line breaks, cut to 100 bytes
    bool operator==(const PlannedMemo&) const = default;
};

struct ImportPlan {
    std::vector<PlannedEntry> entries;  // in the order of the calendar
    std::vector<PlannedMemo> memos;
    std::size_t skippedAllDay = 0;     // all-day events on a day whose memo is not empty
    std::size_t skippedMidnight = 0;   // timed events that run past midnight
    std::size_t skippedDuplicate = 0;  // already in the diary (same day, times and text)
    std::size_t skippedCancelled = 0;  // events and occurrences marked cancelled
    // Events that cannot be read (no start that can be read, an unknown time zone, a
    // recurrence that cannot be read), each by the message that says why.
    std::vector<std::string> unreadable;
    // Properties left out of the events that are imported: empty values and values that
    // cannot be read, of properties that do not decide when an event happens.
    std::size_t skippedProperties = 0;
    // Recurring events that the diary keeps as its series (seriesOfEvent's rules), with
    // the events that change their occurrences, in place of records of their occurrences.
    std::vector<series::Series> series;
};

// The default span in which recurring events are expanded: one year before `today` to
// two years after it.
DateRange defaultExpansionRange(Date today);

// What an import into the diary at `home` would do. Timed events become black entries
// of their local day (an event in the diary's own colours keeps its colour), with the
// SUMMARY cut to 40 bytes of code page 932; UTC times and times of a time zone are
// turned into the computer's local time. A recurring event the diary can hold as one of
// its series becomes one (a series of the diary with its UID is already there: a
// duplicate); any other is expanded within `expansion`; single events are taken whatever
// their date. All-day events fill the
// month memo of each of their days when it is empty. Reads the diary's files, writes
// nothing. nullopt when `progress` stopped the run.
std::optional<ImportPlan> planImport(const ParsedCalendar& calendar,
                                     const std::filesystem::path& home, DateRange expansion,
                                     const Progress& progress = {});

// One record that an event stands for, as an import into an empty diary would write it.
struct EventRecord {
    enum class Kind { Entry, Memo };
    Kind kind = Kind::Entry;
    Date day;
    std::string bytes;  // an entry's whole record; a memo's text as planned for its day
    // Empty for a single event; for an occurrence of a recurring one (also an exception
    // given by a RECURRENCE-ID), the RECURRENCE-ID value that names it: its original start
    // as iCalendar text in the event's own time.
    std::string recurrenceId;
    bool operator==(const EventRecord&) const = default;
};

// The records of the events of `text` (one event with its exceptions, as a CalDAV
// resource holds it) by planImport's rules, recurring events expanded within `expansion`;
// nothing of a diary is read. BadCalendar for text that cannot be read, for an event of it
// that cannot be read, and for more than `maxOccurrences` occurrences.
std::vector<EventRecord> recordsOfEvent(std::string_view text, DateRange expansion,
                                        std::size_t maxOccurrences);

// The diary's series that the calendar text of one recurring event with its exceptions
// (a CalDAV resource) is, by the import's rules for its values: one RRULE that gives at
// most one start a day, no RDATE, a timed event within its day or an all-day event of one
// day (a memo series), a start in another time zone only when it falls on the same local
// day; an exception marked cancelled is an EXDATE. nullopt for any other event, and for a
// text that cannot be read whole. Its UID is the event's; nothing of it is written yet.
std::optional<series::Series> seriesOfEvent(std::string_view text);

// Writes a plan through the diary's store: entries are appended to their week files, one
// write per week (folders made as a new entry makes them), memos are written as the memo
// dialog writes them, one write per month. Failures of the files throw DiaryError; what
// was written before stays. Returns false when `progress` stopped it.
bool applyImport(store::DiaryFiles& files, const ImportPlan& plan, const Progress& progress = {});

// Writes the plan's series through the diary's store (the series file and their records),
// each with its occurrences from its start up to `through` (the horizon). One whose UID a
// series of the diary has by now is left out. Failures of the files throw DiaryError.
void applyImportedSeries(store::DiaryFiles& files, const ImportPlan& plan, Date through);

}  // namespace diary::ical
