#pragma once

// The one way to write the diary's record files (Qt-free). Every writer goes through it:
// the entry, memo and holiday dialogs, the iCalendar import, the sync, undo.
//
// The contract:
// - Each write does what the storage rules of its file say (one append, one in-place
//   write, a delete through the temporary file renamed over) and returns what it did as
//   Change values (store/record_change.h): the file, the record's place (from 1), its
//   bytes before (none: made) and after (none: removed), and the file as the write left
//   it (count and digest). A batch (an import's many entries of one week) is one write
//   and returns one Change per record, in the order they were made.
// - A write that throws (DiaryError) has changed no file, and nothing is reported.
// - After each successful write the listener (setListener) is told, once per write, with
//   all its Changes; the Qt store (store/diary_store.h) turns that into its signals.
// - putFile() writes a file whole, as the series file (FileKind::Series) is only ever
//   written: its one Change has place 0, and its before and after are the file's whole
//   contents (none: no file).
// - revert(change) writes the inverse of one Change only while the file still holds
//   exactly what that change left (same count, same digest): a made record is removed,
//   a changed one gets its former bytes back, a removed one is put back at its place, and
//   the file's tail before the change comes back; a file the change made is removed
//   again when nothing else is left in it (but the holiday file, which is never removed:
//   it is left empty). The file is then byte for byte what it was.
//   Otherwise it throws ChangedMeanwhile, naming what differs, and writes nothing.
//   Reverting a batch goes from its last Change to its first. The inverse is itself a
//   write with its own Change (and listener call); reverting that one does the change
//   again.
// - Calls come from one thread at a time (the window's: the sync hands its file work
//   to it).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/diary_error.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"
#include "store/record_change.h"

namespace diary::store {

// A revert refused: the file is no longer as the change left it (another write came
// after). Error 75; the description names the file and what differs.
class ChangedMeanwhile : public DiaryError {
  public:
    explicit ChangedMeanwhile(const std::string& description);
};

// One day's memo of a batch: the day and its text, UTF-8, as stored.
struct DayMemo {
    Date day;
    std::string text;
};

// <home>/rukanote-state/series.ics: the repeating entries (series/series.h).
std::filesystem::path seriesFilePath(const std::filesystem::path& home);

class DiaryFiles {
  public:
    explicit DiaryFiles(std::filesystem::path home);

    const std::filesystem::path& home() const { return home_; }

    // Told of every successful write, with its Changes; empty: nobody listens.
    using Listener = std::function<void(const Changes&)>;
    void setListener(Listener listener) { listener_ = std::move(listener); }

    // Records as their bytes (recordSize(kind) each, error 5 otherwise), for the writers
    // that keep records so (the series, undo): of the week of `date` (its Monday), of the
    // memos of its month, or of the holiday file. Adding makes the folders when missing.
    Changes addRecords(FileKind kind, Date date, const std::vector<std::string>& records);
    Change addRecord(FileKind kind, Date date, const std::string& bytes);
    // Record n (from 1); error 5 when there is none.
    Change replaceRecord(FileKind kind, Date date, std::size_t n, const std::string& bytes);
    Change removeRecord(FileKind kind, Date date, std::size_t n);
    // The whole file replaced in one step (a temporary file renamed over), or removed. The
    // series file is made readable by its owner only.
    Change putFile(FileKind kind, Date date, const std::optional<std::string>& bytes);

    // Week entries of the week of `monday`. Adding makes the week's folders when missing.
    Change addEntry(Date monday, const storage::ScheduleRecord& record);
    Changes addEntries(Date monday, const std::vector<storage::ScheduleRecord>& records);
    // Record n (from 1); error 5 when there is none.
    Change replaceEntry(Date monday, std::size_t n, const storage::ScheduleRecord& record);
    Change removeEntry(Date monday, std::size_t n);

    // The memo of a day: written over the day's last record of its month's file, or a new
    // record at the end when the day has none (its folders made when missing). An emptied
    // memo stays a record of blanks.
    Change setMemo(Date day, const std::string& text);
    // The same for several days of one month, with one write of the records from the
    // first that changes on; one Change per day, in the order given. All days must lie in
    // the month of the first (error 5 otherwise).
    Changes setMemos(const std::vector<DayMemo>& memos);

    // The holiday file's records, from 1; error 5 for a record that is not there.
    Change addHoliday(const storage::HolidayRecord& record);
    Change replaceHoliday(std::size_t n, const storage::HolidayRecord& record);
    Change removeHoliday(std::size_t n);

    // What differs between the file now and what `change` left; none when it still
    // holds exactly that.
    std::optional<std::string> changedSince(const Change& change) const;
    // The inverse of `change` (see the contract above).
    Change revert(const Change& change);

    // The window settings file (RukaNote.ini): no Change, no listener.
    void writeDefaultSettings();
    bool writeSettingsIfExists(int top, int left, int height, int width);

    std::filesystem::path fileOf(const Change& change) const;
    std::filesystem::path fileOf(FileKind kind, Date date) const;

  private:
    void makeFoldersOf(FileKind kind, Date date);
    Changes tell(Changes changes);

    std::filesystem::path home_;
    Listener listener_;
};

}  // namespace diary::store
