#pragma once

// The sync engine against a calendar in memory, on a diary of a temporary home.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ical/ical_fixture.h"
#include "ical/stored_files.h"
#include "storage/record_file.h"
#include "storage/week_file.h"
#include "sync/event_mapping.h"
#include "sync/local_scan.h"
#include "sync/memory_calendar.h"
#include "sync/sync_engine.h"

namespace diary::testing {

using sync::LocalItem;

inline const Date kToday = ymd(2026, 5, 13);
inline const Date kMonday = ymd(2026, 5, 11);

inline std::string phoneEvent(const std::string& uid, const std::string& start,
                              const std::string& end, const std::string& summary,
                              const std::string& extra = {}) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20260501T000000Z\r\nDTSTART:" + start + "\r\nDTEND:" + end +
           "\r\nSUMMARY:" + summary + "\r\n" + extra + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The options of a test's syncs with the test calendar: new UIDs "uid-1", "uid-2"... as
// `uids` counts them.
inline sync::SyncOptions testOptions(int& uids, Date today = kToday) {
    return {"https://example.test/cal/",
            today,
            1778500000,
            [&uids] { return "uid-" + std::to_string(++uids); },
            {}};
}

class SyncEngineTest : public ::testing::Test {
  protected:
    sync::SyncReport syncNow() {
        return sync::synchronize(home_.path(), server_, testOptions(uids_, today_));
    }

    // What the server's events stand for, in the diary's terms, sorted.
    std::vector<std::string> serverView() {
        std::vector<std::string> out;
        for (const auto& [href, r] : server_.resources) {
            for (const LocalItem& item :
                 sync::itemsOfEvent(r.ics, ical::defaultExpansionRange(kToday)))
                out.push_back(shortDateText(item.day) +
                              (item.kind == LocalItem::Kind::Memo ? "M" : "E") + item.bytes);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // What the diary shows: its memos and every entry of its week files, the occurrences
    // of its series too.
    std::vector<std::string> diaryView() {
        std::vector<std::string> out;
        for (const LocalItem& item : sync::diaryItems(home_.path())) {
            if (item.kind == LocalItem::Kind::Memo)
                out.push_back(shortDateText(item.day) + "M" + item.bytes);
        }
        for (const Date monday : ical::findStoredFiles(home_.path()).mondays) {
            for (const auto& r : storage::readWeek(storage::weekFilePath(home_.path(), monday),
                                                   storage::IfMissing::ReadEmpty))
                out.push_back(shortDateText(fromOleDate(r.date)) + "E" + r.encode());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    void expectAgree() { EXPECT_EQ(serverView(), diaryView()); }

    std::filesystem::path week() const { return storage::weekFilePath(home_.path(), kMonday); }
    // The week's records as the file holds them.
    std::vector<std::string> weekRecords() const {
        return storage::readRecords(week(), storage::ScheduleRecord::kSize,
                                    storage::IfMissing::ReadEmpty);
    }

    TempHome home_;
    MemoryCalendar server_;
    int uids_ = 0;
    Date today_ = kToday;
};

}  // namespace diary::testing
