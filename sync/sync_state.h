#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/dates.h"
#include "sync/sync_paths.h"

// What the diary knows of the calendar it is synced with, kept beside the diary in a
// folder of its own (never in the record files): for every event on the server its
// address, its version, the server's last copy and the diary records it stands for.
namespace diary::sync {

// One record of the diary that an event stands for, or the diary's series that a
// recurring event is.
struct LocalItem {
    // Series: the event is one of the diary's series as a whole (an event stands for one
    // series or for records, never both); `bytes` is the series as last synced
    // (event_mapping.h's seriesSnapshot), `day` its start.
    enum class Kind { Entry, Memo, Series };
    Kind kind = Kind::Entry;
    Date day;           // the entry's or the memo's day; an entry's week is mondayOf(day)
    std::string bytes;  // entry: the 58 bytes of its record; memo: its text (UTF-8, trimmed)
    // Empty for a single event; for one occurrence of a series, the RECURRENCE-ID value
    // (iCalendar text of the original start) that names it.
    std::string recurrenceId;
    bool operator==(const LocalItem&) const = default;
};

struct SyncedEvent {
    std::string href;  // path of the event's resource on the server
    std::string etag;  // its version when last seen; empty when the server named none
    std::string uid;
    std::string ics;  // the server's last copy, or the text being sent while uploadPending
    std::vector<LocalItem> items;
    // The upload of `ics` may not have reached the server: written before the request, so
    // that a crash during it finds the event again instead of making a second one.
    bool uploadPending = false;
    // `items` may not all be in the diary's files yet: written before the records are, so
    // that a crash between the two writes them at the next sync instead of taking their
    // absence for a delete.
    bool applyPending = false;
    bool operator==(const SyncedEvent&) const = default;
};

struct SyncState {
    std::string calendarUrl;
    std::string syncToken;  // empty: the next listing is a full one
    std::vector<SyncedEvent> events;
    // Events the diary deleted and the server deleted after it, the latest last, with the
    // records they stood for and the server's last copy (no etag): when the same records
    // come back (the delete undone), they are sent again as the same event, with its UID
    // and everything the diary does not show. At most kRemovedKept are kept.
    std::vector<SyncedEvent> removed;
    bool operator==(const SyncState&) const = default;
};
inline constexpr std::size_t kRemovedKept = 1000;

// The state's database (SQLite, in WAL mode, with its -wal and -shm files beside it while
// it is in use).
std::filesystem::path stateFilePath(const std::filesystem::path& home);

// An empty state when there is none; the events in the order of their hrefs. A damaged state throws
// DiaryError (error 13) rather than be taken for an empty state, which would upload every entry
// again. The state that earlier versions kept in text files is read when there is no database yet.
SyncState loadState(const std::filesystem::path& home);
// Saves the state in one transaction, writing only the events that differ from those
// saved (a sync writes in proportion to what changed), so a kill or a failed write leaves
// either the old state or the new one.
void saveState(const std::filesystem::path& home, const SyncState& state);
// Saves these events of the state alone (the progress of a long upload), the rest as
// saved before; the whole state when none is saved yet.
void saveEvents(const std::filesystem::path& home, const SyncState& state,
                const std::vector<std::size_t>& events);
// Saves the state's sync token alone, for a sync that only moved the token.
void saveToken(const std::filesystem::path& home, const SyncState& state);

// Replaces a file of the sync folder in one step, readable by its owner only (the folder
// too: its files name the server and the user's events).
void writeSyncFile(const std::filesystem::path& file, std::string_view bytes);

// The text form of the state that earlier versions kept, and back (exposed for the tests
// of damaged files).
std::string encodeState(const SyncState& state);
SyncState decodeState(std::string_view text);

}  // namespace diary::sync
