#pragma once

#include <filesystem>
#include <string>

#include "storage/week_file.h"
#include "week/picked_entry.h"

// The three things the entry dialog can do on disk with the entry that the weekly window
// handed over (week/picked_entry.h). The rules draw nothing: each returns what the window must wipe
// and draw so that the week shows the change at once, in that order.
namespace diary {

// The dialog's fields as the user left them: the four time fields as typed (each read as
// the number its text begins with), a colour code and the text as the text box gives it.
struct EntryFields {
    std::string startHour, startMinute, endHour, endMinute;
    float color = 0;
    std::string text;
};

// The wipes, in units from the column's x: a store covers the picked span 700 wide (its
// end box, the start mark inside it, the labels of the column) whatever times were typed;
// a change wipes the entry's former place 700 wide; a delete 800 wide; a cancelled new
// entry only the end box and the start mark inside it, 50 wide.
inline constexpr double kStoreWipeWidth = 700;
inline constexpr double kDeleteWipeWidth = 800;
inline constexpr double kCancelWipeWidth = 50;

// The record the fields give for the picked column: the later height is the bottom, the
// day is the column's day of the picked week, line breaks are CR LF. Errors 6 (a height
// beyond 16 bits) and 9 (x is no column).
storage::ScheduleRecord entryRecordOf(const PickedEntry& pick, const EntryFields& fields);

// What a new entry shows once it is stored, without storing it: a repeating entry is
// stored by its series.
StoredEntry newEntryOf(const PickedEntry& pick, const EntryFields& fields);
// What a stored entry shows once changed, without writing it: an occurrence of a series
// is written by its series.
StoredEntry changedEntryOf(const PickedEntry& pick, const EntryFields& fields);
EntryWipe deletedEntryWipe(const PickedEntry& pick);

// Appends the new entry to the picked week's file (its folders made when missing).
StoredEntry storeNewEntry(const std::filesystem::path& home, const PickedEntry& pick,
                          const EntryFields& fields);
// Rewrites the picked record in place.
StoredEntry changeEntry(const std::filesystem::path& home, const PickedEntry& pick,
                        const EntryFields& fields);
// Removes the picked record; returns the wipe over its former place.
EntryWipe deleteEntry(const std::filesystem::path& home, const PickedEntry& pick);
// The wipe of a new entry's marks when its dialog is cancelled; touches no file.
EntryWipe cancelledNewEntryWipe(const PickedEntry& pick);

// All of them throw DiaryError and then have changed no file: the record is made before
// anything is written, and the week file's own rules undo a failed write. A pick of a new
// span given to change or delete, or a stored one given to store, is error 5.

}  // namespace diary
