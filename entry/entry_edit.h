#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/dates.h"
#include "storage/week_file.h"

// The entry that the weekly window hands to its dialog, and the three things the dialog
// can do with it on disk. The rules draw nothing: each returns what the window must wipe
// and draw so that the week shows the change at once, in that order.
namespace diary {

// A span picked for a new entry, or a stored entry that was hit. Heights are view units
// (y = 300 * (hour - 7) + 1050 + 5 * minute); x is the column's left edge, 330 + 1000 *
// (d - 1) for day d = 1 (Monday) .. 7.
struct PickedEntry {
    Date monday;          // the week that was shown when the pick was made
    double x = 0;         // the column
    double y1 = 0;        // the top of the span or of the stored entry
    std::int16_t y2 = 0;  // its bottom
    // The entry's record number in the week's file, from 1; none for a new span.
    std::optional<std::size_t> record;
    float color = 0;   // the stored colour code (a new span: 0, black)
    std::string text;  // the stored text as read, UTF-8 (a new span: empty)

    bool isStored() const { return record.has_value(); }
    bool operator==(const PickedEntry&) const = default;
};

// A white box from (x, y1) to (x + width, y2), view units.
struct EntryWipe {
    double x = 0;
    double y1 = 0;
    double y2 = 0;
    double width = 0;
    bool operator==(const EntryWipe&) const = default;
};

// What a store or a change leaves for the window: first the wipe, then the record drawn.
struct StoredEntry {
    EntryWipe wipe;
    storage::ScheduleRecord record;
};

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
