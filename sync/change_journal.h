#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"
#include "store/record_change.h"

// Which record of a week became which, as the program's own writes know it: a change of an
// entry may change its text, its times and its colour at once, and then nothing in the
// files says that the new record is the old one changed. The sync reads these notes to
// keep such an entry the same event on the server (with everything the diary does not
// show) instead of deleting that event and making a bare one.
//
// The notes are a file of the sync folder, one line per change:
//   "<yyyymmdd of the week's Monday> <hex of the 58 bytes before> <hex of the 58 after>\n"
// A note is only a hint: one whose records are no longer in the diary or the sync's state
// pairs nothing, and a line cut by a crash is skipped.
namespace diary::sync {

struct Replacement {
    Date monday;
    std::string before;  // the record's 58 bytes before the change
    std::string after;   // and after it
    bool operator==(const Replacement&) const = default;
};

std::filesystem::path journalFilePath(const std::filesystem::path& home);

// Notes that the record `before` of the week of `monday` was replaced by `after`. Only a
// diary that is synced (whose sync folder exists) keeps notes. Never throws: a note that
// cannot be written leaves the sync to pair the records by their day alone.
void noteReplacement(const std::filesystem::path& home, const Replacement& replacement) noexcept;

// Notes every entry of `changes` that was written over in place (its bytes before and
// after both known), whichever writer wrote it: the store's listener of the program.
void noteReplacements(const std::filesystem::path& home, const store::Changes& changes) noexcept;

struct Journal {
    std::vector<Replacement> replacements;  // oldest first
    std::size_t bytes = 0;                  // of the file read: what dropJournal may drop
};
Journal readJournal(const std::filesystem::path& home);

// Drops the first `bytes` of the notes (those a sync has read and taken into its state),
// keeping notes written since.
void dropJournal(const std::filesystem::path& home, std::size_t bytes);

}  // namespace diary::sync
