#pragma once

#include <filesystem>
#include <string>

#include "storage/week_file.h"
#include "store/diary_files.h"
#include "week/picked_entry.h"

// The three things the entry dialog can do on disk with the entry that the weekly window
// handed over (week/picked_entry.h), each written through the diary's store and returning
// what it wrote. The rules draw nothing: the weekly window shows what the store reports.
namespace diary::entry {

// The dialog's fields as the user left them: the four time fields as typed (each read as
// the number its text begins with), a colour code and the text as the text box gives it.
struct EntryFields {
    std::string startHour, startMinute, endHour, endMinute;
    float color = 0;
    std::string text;
};

// The record the fields give for the picked column: the later height is the bottom, the
// day is the column's day of the picked week, line breaks are CR LF. Errors 6 (a height
// beyond 16 bits) and 9 (x is no column).
storage::ScheduleRecord entryRecordOf(const PickedEntry& pick, const EntryFields& fields);

// The record of a new entry, without storing it (a repeating entry is stored by its
// series), and of a stored entry changed, without writing it (an occurrence of a series is
// written by its series). A pick of the other kind is error 5.
storage::ScheduleRecord newEntryOf(const PickedEntry& pick, const EntryFields& fields);
storage::ScheduleRecord changedEntryOf(const PickedEntry& pick, const EntryFields& fields);

// Appends the new entry to the picked week's file (its folders made when missing).
store::Change storeNewEntry(store::DiaryFiles& files, const PickedEntry& pick,
                            const EntryFields& fields);
// Rewrites the picked record in place.
store::Change changeEntry(store::DiaryFiles& files, const PickedEntry& pick,
                          const EntryFields& fields);
// Removes the picked record.
store::Change deleteEntry(store::DiaryFiles& files, const PickedEntry& pick);

// All of them throw DiaryError and then have changed no file: the record is made before
// anything is written, and the week file's own rules undo a failed write. A pick of a new
// span given to change or delete, or a stored one given to store, is error 5.

}  // namespace diary::entry
