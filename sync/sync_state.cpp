#include "sync/sync_state.h"

#include <charconv>
#include <system_error>

#include "base/diary_error.h"
#include "storage/record_file.h"

namespace diary::sync {
namespace fs = std::filesystem;

// The state file is a list of fields, each "<key> <length>:<bytes>\n", so that any bytes
// (the server's copies hold line breaks) are kept exactly and a cut file is noticed:
//   rukanote-sync 1:1        the format
//   calendar, token          the calendar's address and its sync token
//   event                    starts an event: href, etag, uid, ics, pending
//   item                     one record of the event: kind (E or M), yyyymmdd, bytes, rid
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

std::string dateKey(Date d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", yearOf(d), monthOf(d), dayOf(d));
    return text;
}

[[noreturn]] void damaged() {
    throw DiaryError(err::TypeMismatch, "同期の状態ファイルが壊れています。");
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
    if (s.size() != 8) damaged();
    int v[3] = {};
    const std::size_t widths[3] = {4, 2, 2};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const auto [end, ec] = std::from_chars(s.data() + at, s.data() + at + widths[i], v[i]);
        if (ec != std::errc() || end != s.data() + at + widths[i]) damaged();
        at += widths[i];
    }
    const Date d{std::chrono::year{v[0]}, std::chrono::month{static_cast<unsigned>(v[1])},
                 std::chrono::day{static_cast<unsigned>(v[2])}};
    if (!d.ok()) damaged();
    return d;
}

// "<kind><yyyymmdd><rid length>:<rid><bytes>"
std::string encodeItem(const LocalItem& item) {
    std::string out(1, item.kind == LocalItem::Kind::Entry ? 'E' : 'M');
    out += dateKey(item.day);
    out += std::to_string(item.recurrenceId.size());
    out += ':';
    out += item.recurrenceId;
    out += item.bytes;
    return out;
}

LocalItem decodeItem(std::string_view s) {
    if (s.size() < 11 || (s[0] != 'E' && s[0] != 'M')) damaged();
    LocalItem item;
    item.kind = s[0] == 'E' ? LocalItem::Kind::Entry : LocalItem::Kind::Memo;
    item.day = parseDateKey(s.substr(1, 8));
    const std::size_t colon = s.find(':', 9);
    if (colon == std::string_view::npos) damaged();
    std::size_t length = 0;
    const auto [end, ec] = std::from_chars(s.data() + 9, s.data() + colon, length);
    if (ec != std::errc() || end != s.data() + colon || s.size() - (colon + 1) < length) damaged();
    item.recurrenceId = std::string(s.substr(colon + 1, length));
    item.bytes = std::string(s.substr(colon + 1 + length));
    if (item.kind == LocalItem::Kind::Entry && item.bytes.size() != 58) damaged();
    return item;
}

}  // namespace

fs::path stateFilePath(const fs::path& home) {
    return syncFolder(home) / "state";
}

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

namespace {

fs::path tokenFilePath(const fs::path& home) {
    return syncFolder(home) / "token";
}

}  // namespace

void writeSyncFile(const fs::path& file, std::string_view bytes) {
    const fs::path folder = file.parent_path();
    if (!storage::filePresent(folder)) storage::makeFolder(folder);
    // The folder is its owner's alone: the files in it name the server and the user's events.
    std::error_code ec;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    fs::path temp = file;
    temp += ".tmp";
    storage::replaceWholeFile(file, temp, bytes, storage::WhenMissing::Create);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                    ec);
}

SyncState loadState(const fs::path& home) {
    const fs::path file = stateFilePath(home);
    if (!storage::filePresent(file)) return {};
    SyncState state = decodeState(storage::readWholeFile(file));
    if (storage::filePresent(tokenFilePath(home))) {
        const SyncState token = decodeState(storage::readWholeFile(tokenFilePath(home)));
        // The token of another calendar (the account changed after it) does not count.
        if (token.calendarUrl == state.calendarUrl) state.syncToken = token.syncToken;
    }
    return state;
}

void saveToken(const fs::path& home, const SyncState& state) {
    SyncState only;
    only.calendarUrl = state.calendarUrl;
    only.syncToken = state.syncToken;
    writeSyncFile(tokenFilePath(home), encodeState(only));
}

void saveState(const fs::path& home, const SyncState& state) {
    writeSyncFile(stateFilePath(home), encodeState(state));
    saveToken(home, state);
}

}  // namespace diary::sync
