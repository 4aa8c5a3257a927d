#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "sync/change_journal.h"
#include "sync/sync_state.h"

// Which records of the diary changed since the last sync, found by comparing the week and
// memo files as they are now with the records the sync state says its events stand for.
// The files may have been changed by anyone (the Windows program, a copied-over folder,
// another tool), so nothing but their content is trusted: no record number, no time stamp.
namespace diary::sync {

struct LocalScan {
    // Per event of the state and per item of it: the record that stands for it now (the
    // same or changed), or nothing when it is gone from the diary (always nothing for a
    // series, which is no record: the sync reads the series file for it).
    std::vector<std::vector<std::optional<LocalItem>>> now;
    // Records no event stands for: made in the diary since the last sync.
    std::vector<LocalItem> fresh;
};

// An entry is the same record changed when it stays in its week and on its day: other
// records of its week may have been added or deleted around it. Identical records are
// paired first, then those the program's notes of its writes (`replacements`) say one
// became, then those with the same text, then those with the same times, and last the one
// record of a day that is gone with the one new record of that day. A memo is its day: its
// text now, or nothing when the day's memo is empty.
LocalScan scanDiary(const std::filesystem::path& home, const SyncState& state,
                    const std::vector<Replacement>& replacements = {});

// The records of the diary's files as sync items (for the scan and the tests).
std::vector<LocalItem> diaryItems(const std::filesystem::path& home);

}  // namespace diary::sync
