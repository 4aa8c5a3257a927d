#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"
#include "store/diary_files.h"

// Repeating entries and yearly memos, kept as series: a start, an RFC 5545 rule and the
// values each occurrence takes. Every occurrence also stands as an ordinary record in its
// week file (or memo file) up to a horizon, so that every reader of the record files sees
// it; the series knows which records it wrote, by their day and bytes.
namespace diary::series {

enum class Kind { Entry, Memo };

// The day that a text begins with as "yyyymmdd" (an iCalendar date, or the date of a
// date-time); nullopt for text that begins with no such day. The other way is
// compactDateText (base/dates.h).
std::optional<Date> dateOfYmd(std::string_view text);

// What one occurrence of an entry series holds; its column and date come from its day.
struct EntryValues {
    std::int16_t y1 = 0;
    std::int16_t y2 = 0;
    float color = 0;
    // UTF-8, without the blanks that pad the field (cut to 40 bytes when written)
    std::string text;
    bool operator==(const EntryValues&) const = default;
};

// One occurrence changed by itself: the occurrence of `original` (its day by the rule)
// now stands on `day` with other values.
struct Exception {
    Date original;
    Date day;
    EntryValues entry;     // Entry
    std::string memoText;  // Memo
    bool operator==(const Exception&) const = default;
};

// A record the series wrote. A write in progress is marked, so that a crash between the
// series file and the record file is finished at the next start instead of being taken
// for a change made outside the program.
struct Written {
    enum class Pending { None, Append, Replace, Delete };
    Date original;          // the occurrence's day by the rule
    Date day;               // the record's day (its week file or month file)
    std::string bytes;      // the whole record as it stands (Delete: as it stood)
    std::size_t place = 0;  // its record number when last seen (from 1), a hint only
    Pending pending = Pending::None;
    std::string before;  // Replace: the bytes it is replacing
    bool operator==(const Written&) const = default;
};

struct Series {
    std::string uid;
    Kind kind = Kind::Entry;
    Date start{};      // the first occurrence's day
    std::string rule;  // the RRULE value
    EntryValues entry;
    std::string memoText;
    std::vector<Date> exdates;  // occurrences deleted by themselves
    std::vector<Exception> exceptions;
    std::vector<Written> written;
    std::optional<Date> writtenThrough;  // occurrences up to this day have been written
    // Deleted as a whole: kept until its records are gone, so that a crash in between
    // finishes the delete at the next start.
    bool deleting = false;
    bool operator==(const Series&) const = default;

    const Exception* exceptionOf(Date original) const;
    bool excluded(Date original) const;
};

struct SeriesSet {
    std::vector<Series> series;
    bool operator==(const SeriesSet&) const = default;

    Series* find(const std::string& uid);
    const Series* find(const std::string& uid) const;
};

// The series file (ical/series_file.h): rukanote-state/series.ics.
std::filesystem::path seriesFilePath(const std::filesystem::path& home);

// How far the occurrences are written on `today`: at least a year ahead, to the end of
// that week.
Date horizonOf(Date today);

// A new series' UID, unique in the world: 128 random bits in hex, "@rukanote".
std::string newUid();

// The record of an occurrence on `day`: the day's column, the values, the day's date;
// byte for byte what the entry dialog writes for the same entry.
storage::ScheduleRecord entryRecordOf(const EntryValues& values, Date day);
storage::MemoRecord memoRecordOf(const std::string& text, Date day);
// The values a record holds.
EntryValues entryValuesOf(const storage::ScheduleRecord& record);

// The bytes of the occurrence of `original` as the series writes it now (its exception's
// values when it has one).
std::string occurrenceBytes(const Series& s, Date original, Date* day = nullptr);

// One record to write for a series: appended to the file of `day`, or the record that
// holds `before` replaced by `after`, or deleted. An append may carry several whole
// records in `after`, written with one write.
struct RecordChange {
    enum class Op { Append, Replace, Delete };
    Op op = Op::Append;
    Kind kind = Kind::Entry;
    Date day{};
    std::string before;  // Replace, Delete
    std::string after;   // Append, Replace
    bool operator==(const RecordChange&) const = default;
};

// Appends that follow one another to one file made one append of all their records (one
// write and one flush), every other change and the order of all records kept.
std::vector<RecordChange> joinedAppends(const std::vector<RecordChange>& changes);

// The number (from 1) of the record holding `bytes` in a file's records, preferring
// `place`; 0 when none does.
std::size_t findRecord(const std::vector<std::string>& records, const std::string& bytes,
                       std::size_t place = 0);

// The week's records that a series wrote, for the weekly window's repeat mark and
// tooltip: the uid of the series of each record of the week file (in file order, ""
// for a record no series wrote).
std::vector<std::string> seriesOfWeekRecords(const SeriesSet& set, Date monday,
                                             const std::vector<storage::ScheduleRecord>& records);
// The same for the records of the memo file of a month: the uid of the yearly memo's series
// of each record ("" for the day's own memo).
std::vector<std::string> seriesOfMonthRecords(const SeriesSet& set, int year, int month,
                                              const std::vector<storage::MemoRecord>& records);

}  // namespace diary::series

namespace diary::series {

// A change of the series: the set as it becomes, its written records marked pending, and
// the records to write in that order.
struct SeriesWrite {
    SeriesSet after;
    std::vector<RecordChange> changes;
};

// 「この予定だけ」, 「これ以降すべて」, 「すべて」.
enum class Scope { ThisOnly, ThisAndFollowing, All };

// `apply` returns the number of the record it wrote (0 when none), kept as a hint to
// find the record again.
using ApplyChange = std::function<std::size_t(const RecordChange&)>;
// Writes the series file whole: `set` as its iCalendar `text`.
using SaveSeries = std::function<void(const SeriesSet& set, const std::string& text)>;
// Carries out one change on the record files through the diary's store (folders made for
// an append, as a new entry makes them). A Replace or Delete whose record is no longer
// there does nothing. Returns the record number the change wrote or removed (0 when none);
// the store's Changes of the write are added to `done` when given.
std::size_t applyToFiles(store::DiaryFiles& files, const RecordChange& change,
                         store::Changes* done = nullptr);

}  // namespace diary::series
