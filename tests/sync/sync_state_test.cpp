#include "sync/sync_state.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ical/ical_fixture.h"
#include "sync/local_scan.h"

namespace diary::testing {
namespace {

using sync::LocalItem;
namespace fs = std::filesystem;

const Date kMonday = ymd(2026, 5, 11);

LocalItem entryItem(const storage::ScheduleRecord& r) {
    return {LocalItem::Kind::Entry, fromOleDate(r.date), r.encode(), {}};
}

sync::SyncState sampleState() {
    sync::SyncState s;
    s.calendarUrl = "https://example.test/cal/";
    s.syncToken = "http://radicale.org/ns/sync/abc";
    sync::SyncedEvent e;
    e.href = "/cal/a b.ics";
    e.etag = "\"12\"";
    e.uid = "a";
    e.ics = "BEGIN:VCALENDAR\r\nSUMMARY:x 12:3\r\n\r\nEND:VCALENDAR\r\n";
    e.items = {entryItem(entryOf(kMonday, 1, 9, 0, 10, 0, 4.0f, "会議 1:2\n")),
               {LocalItem::Kind::Memo, ymd(2026, 5, 12), "買い物\r\n牛乳", "20260512T080000"}};
    e.uploadPending = true;
    s.events = {e, sync::SyncedEvent{"/cal/b.ics", "", "b", "", {}, false, true}};
    return s;
}

TEST(SyncState, IsKeptExactlyInAnOwnerOnlyFileOfItsOwnFolder) {
    TempHome home;
    const sync::SyncState state = sampleState();
    sync::saveState(home.path(), state);
    EXPECT_EQ(sync::loadState(home.path()), state);
#ifndef _WIN32  // Windows keeps the access list of the user's folder instead of modes.
    EXPECT_EQ(fs::status(sync::syncFolder(home.path())).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(sync::stateFilePath(home.path())).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
#endif
    EXPECT_FALSE(fs::exists(sync::syncFolder(home.path()) / "state.tmp"));
    // A missing state is an empty one: the first sync.
    TempHome empty;
    EXPECT_EQ(sync::loadState(empty.path()), sync::SyncState{});
}

TEST(SyncState, ADamagedFileIsRefusedNotTakenForAnEmptyState) {
    const std::string good = sync::encodeState(sampleState());
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"without its end field", good.substr(0, good.rfind("end "))},
        {"a length beyond the file", "rukanote-sync 1:1\ncalendar 999:x\nend 0:\n"},
        {"another format", "rukanote-sync 1:2\nend 0:\n"},
        {"an item before any event", "rukanote-sync 1:1\nitem 3:abc\nend 0:\n"},
        {"an entry item of the wrong size",
         "rukanote-sync 1:1\nevent 1:h\nitem 13:E202605110:ab\nend 0:\n"},
        {"an impossible date", "rukanote-sync 1:1\nevent 1:h\nitem 12:M202602300:x\nend 0:\n"},
        {"fields after the end", good + "token 1:x\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorNumberOf([&] { sync::decodeState(text); }), err::BadFileFormat);
    }
}

// The bytes this process has written so far (Linux), to see what a save writes.
std::optional<long long> bytesWritten() {
#ifdef _WIN32
    // Windows has no such count (and under Wine /proc/self/io counts Wine's own writes too).
    return std::nullopt;
#else
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") return value;
    }
    return std::nullopt;
#endif
}

// The state as loadState gives it: its events in the order of their hrefs.
sync::SyncState byHref(sync::SyncState s) {
    std::sort(
        s.events.begin(), s.events.end(),
        [](const sync::SyncedEvent& a, const sync::SyncedEvent& b) { return a.href < b.href; });
    return s;
}

sync::SyncState bigState(int events) {
    sync::SyncState s = sampleState();
    s.events.clear();
    for (int i = 0; i < events; ++i) {
        sync::SyncedEvent e;
        e.href = "/cal/" + std::to_string(i) + ".ics";
        e.etag = "\"" + std::to_string(i) + "\"";
        e.uid = std::to_string(i);
        e.ics = "BEGIN:VCALENDAR\r\n" + std::string(500, 'x') + "\r\nEND:VCALENDAR\r\n";
        e.items = {entryItem(entryOf(kMonday, 1 + i % 7, 9, 0, 10, 0, 0.0f, std::to_string(i)))};
        s.events.push_back(std::move(e));
    }
    return s;
}

TEST(SyncState, ASaveWritesWhatChangedNotTheWholeState) {
    TempHome home;
    sync::SyncState state = bigState(2000);  // about 1.2 MB
    sync::saveState(home.path(), state);
    const auto before = bytesWritten();
    if (!before) GTEST_SKIP() << "no /proc/self/io here";
    state.events[700].etag = "\"changed\"";
    state.events[700].ics += "X";
    state.events.erase(state.events.begin() + 5);
    sync::saveState(home.path(), state);
    const long long written = *bytesWritten() - *before;
    EXPECT_LT(written, 100 * 1024) << written;
    EXPECT_EQ(sync::loadState(home.path()), byHref(state));
    // The token alone.
    const auto beforeToken = *bytesWritten();
    state.syncToken = "next";
    sync::saveToken(home.path(), state);
    EXPECT_LT(*bytesWritten() - beforeToken, 40 * 1024);
    EXPECT_EQ(sync::loadState(home.path()), byHref(state));
}

TEST(SyncState, TheTextStateOfAnEarlierVersionIsReadAndReplacedByTheFirstSave) {
    TempHome home;
    const sync::SyncState state = sampleState();
    const fs::path folder = sync::syncFolder(home.path());
    fs::create_directories(folder);
    sync::writeSyncFile(folder / "state", sync::encodeState(state));
    sync::SyncState token;
    token.calendarUrl = state.calendarUrl;
    token.syncToken = "later";
    sync::writeSyncFile(folder / "token", sync::encodeState(token));
    sync::SyncState expected = state;
    expected.syncToken = "later";
    EXPECT_EQ(sync::loadState(home.path()), expected);
    sync::saveState(home.path(), expected);
    EXPECT_FALSE(fs::exists(folder / "state"));
    EXPECT_FALSE(fs::exists(folder / "token"));
    EXPECT_EQ(sync::loadState(home.path()), expected);
}

// The events the diary deleted are kept beside the others, in their order; a state saved
// before they were kept reads with none, and a damaged one is refused.
TEST(SyncState, KeepsTheEventsTheDiaryDeleted) {
    TempHome home;
    sync::SyncState state = sampleState();
    for (const char* uid : {"gone-2", "gone-1"}) {
        state.removed.push_back(
            {std::string("/cal/") + uid + ".ics",
             "",
             uid,
             "BEGIN:VCALENDAR\r\nUID:" + std::string(uid) + "\r\nEND:VCALENDAR\r\n",
             {entryItem(entryOf(kMonday, 2, 9, 0, 10, 0, 0.0f, uid))}});
    }
    sync::saveState(home.path(), state);
    EXPECT_EQ(sync::loadState(home.path()), state);
    state.removed.erase(state.removed.begin());
    sync::saveState(home.path(), state);
    EXPECT_EQ(sync::loadState(home.path()), state);

    const std::string file = sync::stateFilePath(home.path()).string();
    const auto exec = [&](const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    };
    exec("UPDATE removed SET uid = 'x'");
    EXPECT_EQ(errorNumberOf([&] { sync::loadState(home.path()); }), err::BadFileFormat);
    exec("DROP TABLE removed; DELETE FROM meta WHERE key = 'removed'");
    state.removed.clear();
    EXPECT_EQ(sync::loadState(home.path()), state);
}

TEST(SyncState, ADamagedDatabaseIsRefusedNotTakenForAnEmptyState) {
    TempHome saved;
    sync::saveState(saved.path(), sampleState());
    const std::string good = readFileBytes(sync::stateFilePath(saved.path()));
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not a database", "rukanote-sync 1:1\nend 0:\n"},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"another database", "SQLite format 3"},  // completed below
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TempHome home;
        fs::create_directories(sync::syncFolder(home.path()));
        const fs::path file = sync::stateFilePath(home.path());
        if (std::string(name) == "another database") {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
            sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else {
            std::ofstream(file, std::ios::binary) << bytes;
        }
        EXPECT_EQ(errorNumberOf([&] { sync::loadState(home.path()); }), err::BadFileFormat);
    }
    // A row whose content no longer matches its digest.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(sync::stateFilePath(saved.path()).string().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "UPDATE events SET etag = 'x'", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(errorNumberOf([&] { sync::loadState(saved.path()); }), err::BadFileFormat);
    // A folder in its place.
    TempHome folder;
    fs::create_directories(sync::stateFilePath(folder.path()));
    EXPECT_EQ(errorNumberOf([&] { sync::loadState(folder.path()); }), err::BadFileFormat);
}

// The diary's files changed outside the program, compared with what the state says.
TEST(LocalScan, FindsTheSameEntryChangedAmongRecordsAddedAndDeletedAroundIt) {
    TempHome home;
    const auto meeting = entryOf(kMonday, 2, 9, 0, 10, 0, 0.0f, "会議");
    const auto walk = entryOf(kMonday, 2, 7, 0, 8, 0, 0.0f, "散歩");
    const auto gone = entryOf(kMonday, 3, 9, 0, 10, 0, 0.0f, "消えた");
    const auto lunch = entryOf(kMonday, 4, 12, 0, 13, 0, 0.0f, "昼食");
    sync::SyncState state;
    for (const auto& r : {meeting, walk, gone, lunch})
        state.events.push_back({"/" + r.text, "\"1\"", r.text, "", {entryItem(r)}, false, false});

    const auto meetingMoved = entryOf(kMonday, 2, 14, 0, 15, 0, 0.0f, "会議");     // same text
    const auto walkRenamed = entryOf(kMonday, 2, 7, 0, 8, 0, 0.0f, "散歩と体操");  // same times
    const auto lunchOtherDay = entryOf(kMonday, 5, 12, 0, 13, 0, 0.0f, "昼食");    // another day
    const auto added = entryOf(kMonday, 1, 9, 0, 10, 0, 1.0f, "新規");
    addEntries(home.path(), kMonday, {added, walkRenamed, lunchOtherDay, meetingMoved});
    addMemo(home.path(), ymd(2026, 5, 12), "メモ");

    const sync::LocalScan scan = sync::scanDiary(home.path(), state);
    ASSERT_EQ(scan.now.size(), 4u);
    EXPECT_EQ(scan.now[0][0], entryItem(meetingMoved));
    EXPECT_EQ(scan.now[1][0], entryItem(walkRenamed));
    EXPECT_EQ(scan.now[2][0], std::nullopt);
    EXPECT_EQ(scan.now[3][0], std::nullopt);  // a day moved is a delete and a new entry
    std::vector<LocalItem> expectedFresh = {entryItem(added),
                                            entryItem(lunchOtherDay),
                                            {LocalItem::Kind::Memo, ymd(2026, 5, 12), "メモ", {}}};
    EXPECT_EQ(scan.fresh, expectedFresh);
}

TEST(LocalScan, IdenticalRecordsArePairedOneToOneAndAMemoIsItsDay) {
    TempHome home;
    const auto same = entryOf(kMonday, 6, 10, 0, 11, 0, 0.0f, "同じ");
    sync::SyncState state;
    state.events.push_back({"/1", "", "1", "", {entryItem(same)}, false, false});
    state.events.push_back({"/m",
                            "",
                            "m",
                            "",
                            {{LocalItem::Kind::Memo, ymd(2026, 5, 12), "古いメモ", {}}},
                            false,
                            false});
    state.events.push_back(
        {"/e", "", "e", "", {{LocalItem::Kind::Memo, ymd(2026, 5, 13), "消す", {}}}, false, false});
    addEntries(home.path(), kMonday, {same, same});
    addMemo(home.path(), ymd(2026, 5, 12), "新しいメモ");
    addMemo(home.path(), ymd(2026, 5, 13), "   ");  // emptied in the memo dialog

    const sync::LocalScan scan = sync::scanDiary(home.path(), state);
    EXPECT_EQ(scan.now[0][0], entryItem(same));
    EXPECT_EQ(scan.now[1][0],
              (LocalItem{LocalItem::Kind::Memo, ymd(2026, 5, 12), "新しいメモ", {}}));
    EXPECT_EQ(scan.now[2][0], std::nullopt);
    EXPECT_EQ(scan.fresh, std::vector{entryItem(same)});
}

}  // namespace
}  // namespace diary::testing
