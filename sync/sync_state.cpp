#include "sync/sync_state.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdint>
#include <system_error>
#include <unordered_map>

#include "base/diary_error.h"
#include "storage/record_file.h"
#include "storage/week_file.h"

namespace diary::sync {
namespace fs = std::filesystem;

// The state file is a list of fields, each "<key> <length>:<bytes>\n", so that any bytes
// (the server's copies hold line breaks) are kept exactly and a cut file is noticed:
//   rukanote-sync 1:1        the format
//   calendar, token          the calendar's address and its sync token
//   event                    starts an event: href, etag, uid, ics, pending
//   item                     one record of the event: kind (E, M, or S for a series), yyyymmdd,
//                            bytes, rid
//   end                      the last field; a file without it is damaged
namespace {

constexpr std::string_view kMagic = "rukanote-sync";
constexpr std::string_view kVersion = "1";

void put(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += ' ';
    out += std::to_string(value.size());
    out += ':';
    out += value;
    out += '\n';
}

[[noreturn]] void damaged() {
    throw DiaryError(err::BadFileFormat, "同期の状態ファイルが壊れています。");
}

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ == text_.size(); }

    // The next field; a field that does not parse is damage.
    std::pair<std::string_view, std::string_view> next() {
        const std::size_t space = text_.find(' ', at_);
        if (space == std::string_view::npos) damaged();
        const std::string_view key = text_.substr(at_, space - at_);
        const std::size_t colon = text_.find(':', space + 1);
        if (colon == std::string_view::npos) damaged();
        std::size_t length = 0;
        const auto [end, ec] =
            std::from_chars(text_.data() + space + 1, text_.data() + colon, length);
        if (ec != std::errc() || end != text_.data() + colon) damaged();
        if (text_.size() - (colon + 1) < length + 1 || text_[colon + 1 + length] != '\n') damaged();
        const std::string_view value = text_.substr(colon + 1, length);
        at_ = colon + 2 + length;
        return {key, value};
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

Date parseDateKey(std::string_view s) {
    const std::optional<Date> d = parseCompactDate(s);
    if (!d) damaged();
    return *d;
}

// "<kind><yyyymmdd><rid length>:<rid><bytes>"
char kindLetter(LocalItem::Kind kind) {
    switch (kind) {
        case LocalItem::Kind::Entry:
            return 'E';
        case LocalItem::Kind::Memo:
            return 'M';
        case LocalItem::Kind::Series:
            return 'S';
    }
    return 'E';
}

std::string encodeItem(const LocalItem& item) {
    std::string out(1, kindLetter(item.kind));
    out += compactDateText(item.day);
    out += std::to_string(item.recurrenceId.size());
    out += ':';
    out += item.recurrenceId;
    out += item.bytes;
    return out;
}

LocalItem decodeItem(std::string_view s) {
    if (s.size() < 11 || (s[0] != 'E' && s[0] != 'M' && s[0] != 'S')) damaged();
    LocalItem item;
    item.kind = s[0] == 'E'   ? LocalItem::Kind::Entry
                : s[0] == 'M' ? LocalItem::Kind::Memo
                              : LocalItem::Kind::Series;
    item.day = parseDateKey(s.substr(1, 8));
    const std::size_t colon = s.find(':', 9);
    if (colon == std::string_view::npos) damaged();
    std::size_t length = 0;
    const auto [end, ec] = std::from_chars(s.data() + 9, s.data() + colon, length);
    if (ec != std::errc() || end != s.data() + colon || s.size() - (colon + 1) < length) damaged();
    item.recurrenceId = std::string(s.substr(colon + 1, length));
    item.bytes = std::string(s.substr(colon + 1 + length));
    if (item.kind == LocalItem::Kind::Entry && item.bytes.size() != storage::ScheduleRecord::kSize)
        damaged();
    return item;
}

}  // namespace

std::string encodeState(const SyncState& state) {
    std::string out;
    std::size_t size = 64 + state.calendarUrl.size() + state.syncToken.size();
    for (const SyncedEvent& e : state.events)
        size += 80 + e.href.size() + e.ics.size() + e.items.size() * 90;
    out.reserve(size);
    put(out, kMagic, kVersion);
    put(out, "calendar", state.calendarUrl);
    put(out, "token", state.syncToken);
    for (const SyncedEvent& e : state.events) {
        put(out, "event", e.href);
        put(out, "etag", e.etag);
        put(out, "uid", e.uid);
        put(out, "ics", e.ics);
        put(out, "pending", std::string(e.uploadPending ? "U" : "") + (e.applyPending ? "A" : ""));
        for (const LocalItem& item : e.items) put(out, "item", encodeItem(item));
    }
    put(out, "end", "");
    return out;
}

SyncState decodeState(std::string_view text) {
    Reader in(text);
    SyncState state;
    auto [magic, version] = in.next();
    if (magic != kMagic || version != kVersion) damaged();
    bool ended = false;
    while (!in.atEnd()) {
        if (ended) damaged();
        const auto [key, value] = in.next();
        SyncedEvent* event = state.events.empty() ? nullptr : &state.events.back();
        if (key == "calendar") {
            state.calendarUrl = value;
        } else if (key == "token") {
            state.syncToken = value;
        } else if (key == "event") {
            state.events.push_back({});
            state.events.back().href = value;
        } else if (key == "end") {
            ended = true;
        } else if (event == nullptr) {
            damaged();
        } else if (key == "etag") {
            event->etag = value;
        } else if (key == "uid") {
            event->uid = value;
        } else if (key == "ics") {
            event->ics = value;
        } else if (key == "pending") {
            event->uploadPending = value.find('U') != std::string_view::npos;
            event->applyPending = value.find('A') != std::string_view::npos;
        } else if (key == "item") {
            event->items.push_back(decodeItem(value));
        } else {
            damaged();
        }
    }
    if (!ended) damaged();
    return state;
}

// The state lives in an SQLite database in WAL mode: a save writes the events that changed
// since the last one (each row carries a digest of its content, so the save compares the
// digests and rewrites only rows that differ), in one transaction that a kill or a failed
// write leaves undone as a whole. The text form above is the state of earlier versions:
// read once, and its files removed after the first save to the database.
namespace {

constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS events(href TEXT PRIMARY KEY, etag TEXT NOT NULL,"
    " uid TEXT NOT NULL, ics BLOB NOT NULL, pending TEXT NOT NULL, items BLOB NOT NULL,"
    " digest INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS removed(seq INTEGER PRIMARY KEY, href TEXT NOT NULL,"
    " uid TEXT NOT NULL, ics BLOB NOT NULL, items BLOB NOT NULL, digest INTEGER NOT NULL);";
constexpr std::string_view kFormat = "rukanote-sync-db 1";

fs::path legacyStatePath(const fs::path& home) {
    return syncFolder(home) / "state";
}
fs::path legacyTokenPath(const fs::path& home) {
    return syncFolder(home) / "token";
}

std::string pendingText(const SyncedEvent& e) {
    return std::string(e.uploadPending ? "U" : "") + (e.applyPending ? "A" : "");
}

std::string itemsText(const SyncedEvent& e) {
    std::string out;
    for (const LocalItem& item : e.items) put(out, "item", encodeItem(item));
    return out;
}

// FNV-1a over the fields of a row, each with its length, so that no two rows share the
// digest by moving bytes from one field to the next.
std::int64_t digestOf(const SyncedEvent& e, const std::string& items) {
    std::uint64_t h = 14695981039346656037ull;
    auto add = [&](std::string_view s) {
        const std::uint64_t n = s.size();
        for (int i = 0; i < 8; ++i) {
            h ^= (n >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
        for (const char c : s) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
    };
    add(e.etag);
    add(e.uid);
    add(e.ics);
    add(pendingText(e));
    add(items);
    return static_cast<std::int64_t>(h);
}

class Database {
  public:
    // Opens the state database; `create` makes it when missing.
    Database(const fs::path& file, bool create) : file_(file) {
        const std::u8string name = file.u8string();
        const int flags =
            SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOFOLLOW;
        try {
            if (sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &db_, flags,
                                nullptr) != SQLITE_OK)
                fail();
            sqlite3_busy_timeout(db_, 5000);
            // The state must be on disk before the diary's files are written to match it.
            exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
        } catch (...) {
            sqlite3_close(db_);  // a connection that failed to open is still one to close
            throw;
        }
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void rollback() noexcept { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

    void exec(std::string_view sql) {
        if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }

    class Statement {
      public:
        Statement(Database& db, std::string_view sql) : db_(db) {
            if (sqlite3_prepare_v2(db.db_, sql.data(), static_cast<int>(sql.size()), &s_,
                                   nullptr) != SQLITE_OK)
                db.fail();
        }
        ~Statement() { sqlite3_finalize(s_); }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        Statement& bind(int at, std::string_view text) {
            if (sqlite3_bind_blob64(s_, at, text.data(), text.size(), SQLITE_STATIC) != SQLITE_OK)
                db_.fail();
            return *this;
        }
        Statement& bind(int at, std::int64_t value) {
            if (sqlite3_bind_int64(s_, at, value) != SQLITE_OK) db_.fail();
            return *this;
        }
        // True while there is a row.
        bool step() {
            const int rc = sqlite3_step(s_);
            if (rc == SQLITE_ROW) return true;
            if (rc != SQLITE_DONE) db_.fail();
            return false;
        }
        void run() {
            step();
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
        std::string text(int column) {
            const void* data = sqlite3_column_blob(s_, column);
            const int n = sqlite3_column_bytes(s_, column);
            return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(n))
                        : std::string();
        }
        std::int64_t number(int column) { return sqlite3_column_int64(s_, column); }

      private:
        Database& db_;
        sqlite3_stmt* s_ = nullptr;
    };

    // A failure of the database: damage (not a database, a malformed one) is the damaged
    // state; anything else is a failure of the file (a full disk, no access).
    [[noreturn]] void fail() {
        const int code = db_ ? sqlite3_extended_errcode(db_) & 0xff : SQLITE_CANTOPEN;
        // A file that is no database of ours (another file, one cut short, tables missing)
        // is damage, not a failure of the disk.
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR ||
            code == SQLITE_MISMATCH || code == SQLITE_SCHEMA)
            damaged();
        const std::string why = db_ ? sqlite3_errmsg(db_) : "cannot open";
        const int number =
            code == SQLITE_FULL ? err::DiskFull
            : code == SQLITE_READONLY || code == SQLITE_PERM || code == SQLITE_CANTOPEN
                ? err::PermissionDenied
                : err::DeviceIo;
        throw DiaryError(number, describeError(number) + "（" + file_.string() + "：" + why + "）");
    }

  private:
    fs::path file_;
    sqlite3* db_ = nullptr;
};

// Writes of one save: all of them or, after a failure or a kill, none.
class Transaction {
  public:
    explicit Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!done_) db_.rollback();
    }
    void commit() {
        db_.exec("COMMIT");
        done_ = true;
    }

  private:
    Database& db_;
    bool done_ = false;
};

// Writes one event's row.
class EventWriter {
  public:
    explicit EventWriter(Database& db)
        : write_(db,
                 "INSERT OR REPLACE INTO events(href, etag, uid, ics, pending, items, digest) "
                 "VALUES(?, ?, ?, ?, ?, ?, ?)") {}
    void operator()(const SyncedEvent& e, const std::string& items, std::int64_t digest) {
        write_.bind(1, e.href).bind(2, e.etag).bind(3, e.uid).bind(4, e.ics);
        write_.bind(5, pendingText(e)).bind(6, items).bind(7, digest).run();
    }

  private:
    Database::Statement write_;
};

// The sync folder, made when missing; its owner's alone (its files name the server and
// the user's events).
void prepareFolder(const fs::path& folder) {
    if (!storage::filePresent(folder)) storage::makeFolder(folder);
    std::error_code ec;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
}

// The state file, when it is there, must be a file: a FIFO or a folder in its place would
// hang or fail the open in ways that say nothing.
bool statePresent(const fs::path& file) {
    std::error_code ec;
    const fs::file_status s = fs::symlink_status(file, ec);
    if (ec || s.type() == fs::file_type::not_found) return false;
    if (s.type() != fs::file_type::regular) damaged();
    return true;
}

// The events of rows of href, etag, uid, ics, pending, items and digest.
void readEvents(Database::Statement& rows, std::vector<SyncedEvent>& events) {
    while (rows.step()) {
        SyncedEvent e;
        e.href = rows.text(0);
        e.etag = rows.text(1);
        e.uid = rows.text(2);
        e.ics = rows.text(3);
        const std::string pending = rows.text(4);
        e.uploadPending = pending.find('U') != std::string::npos;
        e.applyPending = pending.find('A') != std::string::npos;
        const std::string items = rows.text(5);
        Reader in(items);
        while (!in.atEnd()) {
            const auto [key, value] = in.next();
            if (key != "item") damaged();
            e.items.push_back(decodeItem(value));
        }
        if (digestOf(e, items) != rows.number(6)) damaged();
        events.push_back(std::move(e));
    }
}

// The deleted events are few (kRemovedKept at most): written anew whenever they differ
// from those saved, which their digest in the meta table tells.
void saveRemoved(Database& db, const SyncState& state) {
    std::uint64_t all = 14695981039346656037ull;
    std::vector<std::pair<std::string, std::int64_t>> rows;
    for (const SyncedEvent& e : state.removed) {
        std::string items = itemsText(e);
        const std::int64_t digest = digestOf(e, items);
        all = (all ^ static_cast<std::uint64_t>(digest)) * 1099511628211ull;
        rows.emplace_back(std::move(items), digest);
    }
    const std::string allText = std::to_string(all);
    {
        Database::Statement saved(db, "SELECT value FROM meta WHERE key = 'removed'");
        if (saved.step() && saved.text(0) == allText) return;
    }
    db.exec("DELETE FROM removed");
    Database::Statement write(
        db, "INSERT INTO removed(seq, href, uid, ics, items, digest) VALUES(?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SyncedEvent& e = state.removed[i];
        write.bind(1, static_cast<std::int64_t>(i)).bind(2, e.href).bind(3, e.uid).bind(4, e.ics);
        write.bind(5, rows[i].first).bind(6, rows[i].second).run();
    }
    Database::Statement meta(db, "INSERT OR REPLACE INTO meta(key, value) VALUES('removed', ?)");
    meta.bind(1, allText).run();
}

SyncState readDatabase(const fs::path& file) {
    // An empty file would be an empty database to SQLite, and then the first sync again.
    std::error_code ec;
    if (fs::file_size(file, ec) == 0 || ec) damaged();
    Database db(file, false);
    SyncState state;
    {
        Database::Statement meta(db, "SELECT key, value FROM meta");
        bool format = false;
        while (meta.step()) {
            const std::string key = meta.text(0);
            if (key == "format") format = meta.text(1) == kFormat;
            if (key == "calendar") state.calendarUrl = meta.text(1);
            if (key == "token") state.syncToken = meta.text(1);
        }
        if (!format) damaged();
        Database::Statement rows(
            db, "SELECT href, etag, uid, ics, pending, items, digest FROM events ORDER BY href");
        readEvents(rows, state.events);
        // A state saved before the diary kept its deleted events has no table of them.
        Database::Statement table(
            db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'removed'");
        if (table.step() && table.number(0) > 0) {
            Database::Statement removed(
                db, "SELECT href, '', uid, ics, '', items, digest FROM removed ORDER BY seq");
            readEvents(removed, state.removed);
        }
    }
    return state;
}

}  // namespace

fs::path stateFilePath(const fs::path& home) {
    return syncFolder(home) / "state.db";
}

void writeSyncFile(const fs::path& file, std::string_view bytes) {
    const fs::path folder = file.parent_path();
    prepareFolder(folder);
    fs::path temp = file;
    temp += ".tmp";
    storage::replaceWholeFile(file, temp, bytes, storage::WhenMissing::Create);
    std::error_code ec;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                    ec);
}

SyncState loadState(const fs::path& home) {
    const fs::path file = stateFilePath(home);
    if (statePresent(file)) return readDatabase(file);
    // The state of an earlier version, in its text files.
    if (!storage::filePresent(legacyStatePath(home))) return {};
    SyncState state = decodeState(storage::readWholeFile(legacyStatePath(home)));
    if (storage::filePresent(legacyTokenPath(home))) {
        const SyncState token = decodeState(storage::readWholeFile(legacyTokenPath(home)));
        // The token of another calendar (the account changed after it) does not count.
        if (token.calendarUrl == state.calendarUrl) state.syncToken = token.syncToken;
    }
    return state;
}

void saveState(const fs::path& home, const SyncState& state) {
    const fs::path file = stateFilePath(home);
    prepareFolder(file.parent_path());
    statePresent(file);
    {
        Database db(file, true);
        std::error_code ec;
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace, ec);
        db.exec(kSchema);
        Transaction transaction(db);
        Database::Statement meta(db, "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
        meta.bind(1, "format").bind(2, kFormat).run();
        meta.bind(1, "calendar").bind(2, state.calendarUrl).run();
        meta.bind(1, "token").bind(2, state.syncToken).run();
        // Only the rows whose digest changed are written.
        std::unordered_map<std::string, std::int64_t> stored;
        {
            Database::Statement rows(db, "SELECT href, digest FROM events");
            while (rows.step()) stored.emplace(rows.text(0), rows.number(1));
        }
        EventWriter write(db);
        for (const SyncedEvent& e : state.events) {
            const std::string items = itemsText(e);
            const std::int64_t digest = digestOf(e, items);
            const auto it = stored.find(e.href);
            const bool same = it != stored.end() && it->second == digest;
            if (it != stored.end()) stored.erase(it);
            if (!same) write(e, items, digest);
        }
        Database::Statement remove(db, "DELETE FROM events WHERE href = ?");
        for (const auto& [href, digest] : stored) remove.bind(1, href).run();
        saveRemoved(db, state);
        transaction.commit();
    }
    // The first save to the database ends the text files of an earlier version.
    std::error_code ec;
    fs::remove(legacyStatePath(home), ec);
    fs::remove(legacyTokenPath(home), ec);
}

namespace {

// Runs `writes` in one transaction on the state saved before; saves the whole state when
// none is saved yet.
template <class Writes>
void updateSaved(const fs::path& home, const SyncState& state, Writes writes) {
    const fs::path file = stateFilePath(home);
    if (!statePresent(file)) {
        saveState(home, state);
        return;
    }
    Database db(file, false);
    Transaction transaction(db);
    writes(db);
    transaction.commit();
}

}  // namespace

void saveEvents(const fs::path& home, const SyncState& state,
                const std::vector<std::size_t>& events) {
    updateSaved(home, state, [&](Database& db) {
        EventWriter write(db);
        for (const std::size_t i : events) {
            const SyncedEvent& e = state.events.at(i);
            const std::string items = itemsText(e);
            write(e, items, digestOf(e, items));
        }
    });
}

void saveToken(const fs::path& home, const SyncState& state) {
    updateSaved(home, state, [&](Database& db) {
        Database::Statement meta(db, "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
        meta.bind(1, "token").bind(2, state.syncToken).run();
    });
}

}  // namespace diary::sync
