#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/dates.h"
#include "store/diary_files.h"

// Two-way sync of the diary's week and memo files with one calendar of a CalDAV server.
// The server is reached through CalendarServer, so that the rules here know nothing of
// HTTP; the program's client speaks WebDAV over the network, the tests use a calendar in
// memory as well as real servers.
namespace diary::sync {

// A sync that could not be finished; what() is the message for the user (Japanese,
// UTF-8). Both sides stay as they were, or as far as the sync got with the state saved
// to match, and the next sync goes on from there.
class SyncError : public std::runtime_error {
  public:
    enum class Kind { Network, Unauthorized, Server, Refused };
    SyncError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

struct RemoteVersion {
    std::string href;
    std::string etag;
};

struct RemoteChanges {
    std::vector<RemoteVersion> changed;  // new or changed since the token
    std::vector<std::string> removed;    // hrefs gone since the token
    std::string token;                   // the token of this listing; empty: the server keeps none
    bool complete = false;               // every event of the calendar is in `changed`
};

struct FetchedEvent {
    std::string href;
    std::string etag;
    std::string ics;
};

enum class WriteOutcome { Done, Conflict, Gone };
struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Done;
    std::string etag;  // the new version, when the server said it
};

// One calendar of a server. Failures (network, time-out, 401/403, 5xx, an answer that
// cannot be read) throw SyncError.
class CalendarServer {
  public:
    virtual ~CalendarServer() = default;
    // What changed since `token`; with an empty token every event. nullopt when the
    // server rejects the token (invalid or expired).
    virtual std::optional<RemoteChanges> changesSince(const std::string& token) = 0;
    // The events of these hrefs; one that is gone is left out.
    virtual std::vector<FetchedEvent> fetch(const std::vector<std::string>& hrefs) = 0;
    // Writes the event only if its version is still `ifMatch`, or with an empty `ifMatch`
    // only if there is none at `href` (412 is Conflict, 404 Gone).
    virtual WriteResult put(const std::string& href, const std::string& ics,
                            const std::string& ifMatch) = 0;
    virtual WriteResult remove(const std::string& href, const std::string& ifMatch) = 0;
    // The href a new event with this UID is written to.
    virtual std::string hrefFor(const std::string& uid) = 0;
};

struct SyncOptions {
    std::string calendarUrl;              // the state of another calendar is not used
    Date today;                           // series are expanded around it
    std::int64_t nowUtc = 0;              // DTSTAMP of what the diary writes
    std::function<std::string()> newUid;  // a UID for a new event
    // Runs the reading and writing of the diary's files: the program runs it on the
    // window's thread between two of its events (while no dialog is open, as a dialog may
    // hold a record's number), so that no write of the diary meets one of the sync. Empty:
    // on the calling thread.
    std::function<void(const std::function<void()>&)> withFiles;
    // The diary's store every record is written through (the program's, which tells its
    // windows, and its series, which follow its writes of their file); null: one of this
    // sync's own over the home.
    store::DiaryFiles* files = nullptr;
};

struct SyncReport {
    std::size_t uploaded = 0;       // events written to the server
    std::size_t removedRemote = 0;  // events deleted on the server
    std::size_t written = 0;        // records written to the diary
    std::size_t removedLocal = 0;   // records removed from the diary
    std::size_t requests = 0;       // writes sent (the listing and fetches not counted)
    // One line per event both sides changed (both kept), for the user's list.
    std::vector<std::string> conflicts;
    // One line per event of the server that the diary cannot read (a time zone it does not
    // know, a text that is no event): kept on the server and remembered, not shown.
    std::vector<std::string> unreadable;
};

// One sync: the diary's changes since the last one go to the server, the server's come
// into the diary, conflicts keep both versions. The sync state in the home is updated as
// the sync goes, so that a crash or a failure at any point neither loses nor doubles a
// record at the next sync. Throws SyncError; file failures throw DiaryError.
SyncReport synchronize(const std::filesystem::path& home, CalendarServer& server,
                       const SyncOptions& options);

// What becomes of the diary's records that stand for events of the calendar it was
// synced with when it is synced with another one from now on.
enum class CalendarSwitch {
    CopyOldEntries,   // they are sent to the new calendar like every other record
    LeaveOldEntries,  // they are removed from the diary, its series too (the old calendar
                      // keeps them)
};
// Makes `calendarUrl` the diary's calendar; nothing when it is the calendar already or the
// diary was never synced. The old entries leave through the diary's store. File failures
// throw DiaryError.
void switchCalendar(store::DiaryFiles& files, const std::string& calendarUrl, CalendarSwitch how);

// The conflicts listed so far (newest last) and their file in the sync folder.
std::vector<std::string> loadConflicts(const std::filesystem::path& home);
std::filesystem::path conflictsFilePath(const std::filesystem::path& home);

// A new UID: 128 random bits as text.
std::string randomUid();

}  // namespace diary::sync
