#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "ical/ical_fixture.h"
#include "series/series.h"
#include "storage/memo_file.h"
#include "storage/record_file.h"
#include "storage/week_file.h"
#include "sync/event_mapping.h"
#include "sync/local_scan.h"
#include "sync/memory_calendar.h"
#include "sync/sync_engine_fixture.h"
#include "sync/sync_paths.h"
#include "sync/sync_state.h"
#include "text/cp932.h"

namespace diary::testing {
namespace {

std::string hexOf(const std::string& bytes) {
    std::string out;
    char pair[3];
    for (const char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
        out += pair;
    }
    return out;
}

// The alarms an event of the phone carries reach the reminders through the alarms file:
// the day, the entry's record bytes and the minutes ahead, one line each.
TEST_F(SyncEngineTest, TheAlarmsOfAnEventSyncedInAreKeptForTheRemindersOfItsEntry) {
    struct Case {
        const char* alarms;
        std::vector<std::string> leads;
    };
    const auto alarm = [](const std::string& trigger) {
        return "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\n" + trigger +
               "\r\nEND:VALARM\r\n";
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"TRIGGER:-PT30M", {"30"}},
        {"TRIGGER;RELATED=START:-P1D", {"1440"}},
        {"TRIGGER;VALUE=DATE-TIME:20260512T084500", {"15"}},  // floating: local, as the entry
        {"TRIGGER;RELATED=END:-PT5M", {}},                    // counted from the end
        {"TRIGGER:PT5M", {}},                                 // after the start
    };
    const auto file = sync::alarmsFilePath(home_.path());
    syncNow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alarms);
        const std::string extra = *c.alarms ? alarm(c.alarms) : std::string();
        server_.add("/cal/a.ics",
                    phoneEvent("a", "20260512T090000", "20260512T103000", "歯医者", extra));
        syncNow();
        ASSERT_EQ(weekRecords().size(), 1u);
        std::string expected = "rukanote-alarms 1\n";
        for (const std::string& lead : c.leads)
            expected += "20260512 " + hexOf(weekRecords()[0]) + " " + lead + "\n";
        EXPECT_EQ(storage::readWholeFile(file), expected);
        server_.erase("/cal/a.ics");
        syncNow();
        EXPECT_EQ(storage::readWholeFile(file), "rukanote-alarms 1\n");
    }
    // Two alarms: two lines.
    server_.add("/cal/b.ics", phoneEvent("b", "20260512T090000", "20260512T103000", "歯医者",
                                         alarm("TRIGGER:-PT15M") + alarm("TRIGGER:-PT1H")));
    syncNow();
    const std::string line = "20260512 " + hexOf(weekRecords()[0]) + " ";
    EXPECT_EQ(storage::readWholeFile(file), "rukanote-alarms 1\n" + line + "15\n" + line + "60\n");
#ifndef _WIN32
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
}

TEST_F(SyncEngineTest, FirstSyncSendsEveryEntryAndMemoAndTheServerShowsTheSameRecords) {
    addEntries(home_.path(), kMonday, fixtureWeek());
    addMemo(home_.path(), ymd(2026, 5, 12), "買い物\r\n牛乳");
    const auto report = syncNow();
    EXPECT_EQ(report.uploaded, fixtureWeek().size() + 1);
    EXPECT_EQ(server_.resources.size(), fixtureWeek().size() + 1);
    expectAgree();
    // A second sync with nothing changed writes nothing on either side.
    const auto files = dataFiles(home_.path());
    const auto again = syncNow();
    EXPECT_EQ(again.requests, 0u);
    EXPECT_EQ(dataFiles(home_.path()), files);
}

TEST_F(SyncEngineTest, EventsOfThePhoneComeInByTheImportRulesAndLeaveWithItsDeletes) {
    syncNow();
    server_.add("/cal/a.ics", phoneEvent("a", "20260512T090000", "20260512T103000", "歯医者",
                                         "COLOR:maroon\r\n"));
    server_.add("/cal/b.ics",
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:b\r\n"
                "DTSTART;VALUE=DATE:20260514\r\nDTEND;VALUE=DATE:20260515\r\n"
                "SUMMARY:旅行\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // Past midnight: the diary cannot show it, and it is never rewritten.
    server_.add("/cal/c.ics", phoneEvent("c", "20260513T230000", "20260514T010000", "夜行"));
    syncNow();
    const auto records = storage::readWeek(week(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].encode(), entryOf(kMonday, 2, 9, 0, 10, 30, 4.0f, "歯医者").encode());
    EXPECT_EQ(
        cp932::trimRight(storage::readMemos(storage::memoFilePath(home_.path(), 2026, 5))[0].text),
        "旅行");
    expectAgree();

    server_.change("/cal/a.ics",
                   phoneEvent("a", "20260512T140000", "20260512T150000", "歯医者（変更）"));
    server_.erase("/cal/b.ics");
    syncNow();
    EXPECT_EQ(weekRecords(),
              std::vector{entryOf(kMonday, 2, 14, 0, 15, 0, 0.0f, "歯医者（変更）").encode()});
    expectAgree();
    EXPECT_TRUE(server_.puts.empty());
    EXPECT_TRUE(server_.resources.count("/cal/c.ics"));
}

TEST_F(SyncEngineTest, AnEntryChangedInTheDiaryStaysTheSameEventWithWhatTheDiaryCannotHold) {
    const std::string longSummary = "とても長い件名の予定で四十バイトには収まらない会議の名前です";
    server_.add("/cal/a.ics",
                phoneEvent("a", "20260512T090000", "20260512T100000", longSummary,
                           "DESCRIPTION:議題は三つ\r\nLOCATION:本社\r\nX-PHONE-FLAG:1\r\n"
                           "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT10M\r\n"
                           "DESCRIPTION:x\r\nEND:VALARM\r\n"));
    syncNow();
    // Another record of the week is added before it, and its times are changed.
    auto records = storage::readWeek(week(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    auto changed = records[0];
    changed.y1 = static_cast<std::int16_t>(week::yOfTime(11, 0));
    changed.y2 = static_cast<std::int16_t>(week::yOfTime(12, 0));
    std::filesystem::remove(week());
    addEntries(home_.path(), kMonday, {entryOf(kMonday, 1, 8, 0, 9, 0, 0.0f, "新しい"), changed});
    syncNow();
    ASSERT_EQ(server_.resources.size(), 2u);
    const std::string ics = server_.resources.at("/cal/a.ics").ics;
    for (const char* kept :
         {"DESCRIPTION:議題は三つ", "LOCATION:本社", "X-PHONE-FLAG:1", "TRIGGER:-PT10M", "UID:a",
          "DTSTART:20260512T110000", "DTEND:20260512T120000"})
        EXPECT_NE(ics.find(kept), std::string::npos) << kept << "\n" << ics;
    // The summary is longer than the record holds and the text was not changed: whole.
    EXPECT_NE(ics.find(longSummary.substr(0, 30)), std::string::npos) << ics;
    EXPECT_EQ(server_.puts.size(), 2u);  // the change (If-Match) and the new entry
    expectAgree();
}

TEST_F(SyncEngineTest, BothSidesChangedKeepsBothAndListsIt) {
    addEntries(home_.path(), kMonday, {entryOf(kMonday, 3, 9, 0, 10, 0, 0.0f, "打合せ")});
    syncNow();
    const std::string href = server_.resources.begin()->first;
    server_.change(href,
                   phoneEvent("uid-1", "20260513T090000", "20260513T100000", "打合せ（電話）"));
    storage::replaceWeekRecord(week(), 1, entryOf(kMonday, 3, 9, 0, 10, 0, 0.0f, "打合せ（机）"));
    const auto report = syncNow();
    ASSERT_EQ(report.conflicts.size(), 1u);
    EXPECT_NE(report.conflicts[0].find("打合せ（机）"), std::string::npos);
    EXPECT_EQ(sync::loadConflicts(home_.path()), report.conflicts);
    EXPECT_EQ(server_.resources.size(), 2u);
    EXPECT_EQ(storage::readWeek(week(), storage::IfMissing::ReadEmpty).size(), 2u);
    EXPECT_NE(server_.resources.at(href).ics.find("打合せ（電話）"), std::string::npos);
    expectAgree();
}

TEST_F(SyncEngineTest, DeletesOnEitherSidePropagateAndAChangeOutlivesADelete) {
    addEntries(
        home_.path(), kMonday,
        {entryOf(kMonday, 1, 9, 0, 10, 0, 0.0f, "一"), entryOf(kMonday, 2, 9, 0, 10, 0, 0.0f, "二"),
         entryOf(kMonday, 3, 9, 0, 10, 0, 0.0f, "三")});
    syncNow();
    auto hrefOf = [&](const std::string& text) {
        for (const auto& [href, r] : server_.resources) {
            if (r.ics.find("SUMMARY:" + text) != std::string::npos) return href;
        }
        return std::string();
    };
    const std::string one = hrefOf("一"), two = hrefOf("二"), three = hrefOf("三");
    storage::deleteWeekRecord(week(), 1);  // 一 deleted in the diary
    server_.erase(two);                    // 二 deleted on the phone
    server_.erase(three);                  // 三 deleted on the phone ...
    storage::replaceWeekRecord(
        week(), 2, entryOf(kMonday, 3, 9, 0, 10, 0, 1.0f, "三"));  // ... recoloured here
    const auto report = syncNow();
    EXPECT_EQ(server_.removes, std::vector{one});
    EXPECT_EQ(weekRecords(), std::vector{entryOf(kMonday, 3, 9, 0, 10, 0, 1.0f, "三").encode()});
    EXPECT_EQ(report.conflicts.size(), 1u);
    expectAgree();
}

// An entry deleted in the diary and brought back (the delete undone) is the same event on
// the server, with its address, its UID and all the diary does not show: sent again when
// the delete had reached the server, left where it is when the delete failed on the way.
TEST_F(SyncEngineTest, AnEntryDeletedAndBroughtBackIsTheSameEvent) {
    for (const bool deleteReached : {true, false}) {
        SCOPED_TRACE(deleteReached ? "the delete reached the server" : "the delete failed");
        TempHome home;
        MemoryCalendar server;
        int uids = 0;
        const sync::SyncOptions options = testOptions(uids);
        server.add("/cal/p.ics", phoneEvent("p", "20260512T090000", "20260512T100000", "歯医者",
                                            "LOCATION:駅前\r\nX-PHONE-ONLY:kept\r\n"));
        sync::synchronize(home.path(), server, options);
        const std::filesystem::path file = storage::weekFilePath(home.path(), kMonday);
        const std::string record = readFileBytes(file);
        ASSERT_EQ(record.size(), storage::ScheduleRecord::kSize);

        storage::deleteWeekRecord(file, 1);
        server.failAfter = deleteReached ? -1 : 1;  // the listing goes, the delete fails
        try {
            sync::synchronize(home.path(), server, options);
        } catch (const sync::SyncError&) {
        }
        server.failAfter = -1;
        ASSERT_EQ(server.resources.count("/cal/p.ics"), deleteReached ? 0u : 1u);

        storage::appendRecord(file, record);
        sync::synchronize(home.path(), server, options);
        ASSERT_EQ(server.resources.size(), 1u);
        ASSERT_EQ(server.resources.count("/cal/p.ics"), 1u);
        const std::string& ics = server.resources.at("/cal/p.ics").ics;
        for (const char* kept :
             {"UID:p\r\n", "LOCATION:駅前", "X-PHONE-ONLY:kept", "SUMMARY:歯医者"})
            EXPECT_NE(ics.find(kept), std::string::npos) << kept << "\n" << ics;
        EXPECT_EQ(uids, 0) << "no new event";
        EXPECT_EQ(readFileBytes(file), record);
        // Deleted again, it goes from the server.
        storage::deleteWeekRecord(file, 1);
        sync::synchronize(home.path(), server, options);
        EXPECT_TRUE(server.resources.empty());
    }
}

// What the state keeps of deleted events is bounded: the last kRemovedKept.
TEST_F(SyncEngineTest, KeepsTheLastDeletedEventsOnly) {
    std::vector<storage::ScheduleRecord> many;
    for (std::size_t i = 0; i <= sync::kRemovedKept; ++i)
        many.push_back(entryOf(kMonday, 1, 9, 0, 10, 0, 0.0f, "予定" + std::to_string(i)));
    addEntries(home_.path(), kMonday, many);
    syncNow();
    ASSERT_EQ(server_.resources.size(), many.size());
    writeFileBytes(week(), "");
    syncNow();
    EXPECT_TRUE(server_.resources.empty());
    EXPECT_EQ(sync::loadState(home_.path()).removed.size(), sync::kRemovedKept);
}

TEST_F(SyncEngineTest, ARejectedTokenFallsBackToTheFullListing) {
    syncNow();
    server_.add("/cal/a.ics", phoneEvent("a", "20260512T090000", "20260512T100000", "一"));
    syncNow();
    server_.forgetTokens();
    server_.erase("/cal/a.ics");
    server_.add("/cal/b.ics", phoneEvent("b", "20260514T090000", "20260514T100000", "二"));
    const int before = server_.listings;
    syncNow();
    EXPECT_EQ(server_.listings - before, 2);
    expectAgree();
    EXPECT_EQ(diaryView().size(), 1u);
}

TEST_F(SyncEngineTest, AFailureAtAnyRequestLosesNothingAndDoublesNothing) {
    // Every point at which the connection can drop in a sync with work on both sides.
    for (int failAt = 0; failAt < 8; ++failAt) {
        SCOPED_TRACE(failAt);
        TempHome home;
        MemoryCalendar server;
        int uids = 0;
        const sync::SyncOptions options = testOptions(uids);
        addEntries(home.path(), kMonday,
                   {entryOf(kMonday, 1, 9, 0, 10, 0, 0.0f, "一"),
                    entryOf(kMonday, 2, 9, 0, 10, 0, 4.0f, "二")});
        sync::synchronize(home.path(), server, options);
        server.add("/cal/p.ics", phoneEvent("p", "20260515T090000", "20260515T100000", "電話から"));
        storage::deleteWeekRecord(storage::weekFilePath(home.path(), kMonday), 1);
        addEntries(home.path(), kMonday,
                   {entryOf(kMonday, 4, 9, 0, 10, 0, 1.0f, "三"),
                    entryOf(kMonday, 5, 9, 0, 10, 0, 1.0f, "四")});
        server.failAfter = failAt;
        try {
            sync::synchronize(home.path(), server, options);
        } catch (const sync::SyncError&) {
        }
        server.failAfter = -1;
        sync::synchronize(home.path(), server, options);
        std::vector<std::string> texts;
        for (const LocalItem& item : sync::diaryItems(home.path()))
            texts.push_back(cp932::trimRight(storage::ScheduleRecord::decode(item.bytes).text));
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, (std::vector<std::string>{"三", "二", "四", "電話から"}));
        EXPECT_EQ(server.resources.size(), 4u);
    }
}

TEST_F(SyncEngineTest, OneOccurrenceOfASeriesChangedOrDeletedWritesAnExceptionNeverTheSeries) {
    server_.add("/cal/s.ics", phoneEvent("s", "20260511T080000", "20260511T083000", "朝会",
                                         "RRULE:FREQ=DAILY;COUNT=5\r\n"));
    syncNow();
    ASSERT_EQ(storage::readWeek(week(), storage::IfMissing::ReadEmpty).size(), 5u);
    // Tuesday's occurrence moves to 9:00, Thursday's is deleted.
    auto records = storage::readWeek(week(), storage::IfMissing::ReadEmpty);
    std::filesystem::remove(week());
    std::vector<storage::ScheduleRecord> now;
    for (auto r : records) {
        if (r.x == week::columnX(4)) continue;
        if (r.x == week::columnX(2)) {
            r.y1 = static_cast<std::int16_t>(week::yOfTime(9, 0));
            r.y2 = static_cast<std::int16_t>(week::yOfTime(9, 30));
        }
        now.push_back(r);
    }
    addEntries(home_.path(), kMonday, now);
    syncNow();
    ASSERT_EQ(server_.resources.size(), 1u);
    const std::string ics = server_.resources.at("/cal/s.ics").ics;
    EXPECT_NE(ics.find("RRULE:FREQ=DAILY;COUNT=5"), std::string::npos) << ics;
    EXPECT_NE(ics.find("EXDATE:20260514T080000"), std::string::npos) << ics;
    EXPECT_NE(ics.find("RECURRENCE-ID:20260512T080000"), std::string::npos) << ics;
    expectAgree();
    EXPECT_EQ(diaryView().size(), 4u);
}

// A recurring event the diary cannot keep as one of its series (an RDATE beside its rule)
// stands for its occurrences in the span around today, as records of their own.
TEST_F(SyncEngineTest, OccurrencesThatComeIntoTheSpanAsTheDaysPassAreWrittenAndOldOnesKept) {
    server_.add("/cal/w.ics", phoneEvent("w", "20260511T080000", "20260511T083000", "週次",
                                         "RRULE:FREQ=WEEKLY\r\nRDATE:20260511T080000\r\n"));
    syncNow();
    EXPECT_FALSE(storage::filePresent(series::seriesFilePath(home_.path())));
    const std::size_t before = sync::diaryItems(home_.path()).size();
    EXPECT_EQ(before, 105u);  // 13 May 2026 to 13 May 2028: the two years ahead
    today_ = addDays(kToday, 14);
    syncNow();
    const auto items = sync::diaryItems(home_.path());
    EXPECT_EQ(items.size(), before + 2);
    // The first occurrence, now more than a year back for no sync at all, stays.
    EXPECT_EQ(items.front().day, kMonday);
    EXPECT_TRUE(server_.puts.empty());
}

TEST_F(SyncEngineTest, RecordsACrashKeptFromTheFilesAreWrittenOnceNotTakenForADelete) {
    server_.add("/cal/a.ics", phoneEvent("a", "20260512T090000", "20260512T100000", "一"));
    server_.add("/cal/b.ics", phoneEvent("b", "20260513T090000", "20260513T100000", "二"));
    syncNow();
    // The state was saved with the records to write, and the sync died before writing them.
    sync::SyncState state = sync::loadState(home_.path());
    for (sync::SyncedEvent& e : state.events) e.applyPending = true;
    sync::saveState(home_.path(), state);
    std::filesystem::remove(week());
    addEntries(home_.path(), kMonday,
               {entryOf(kMonday, 3, 9, 0, 10, 0, 0.0f, "二")});  // one got there
    syncNow();
    EXPECT_EQ(diaryView().size(), 2u);
    expectAgree();
    EXPECT_TRUE(server_.removes.empty());
    EXPECT_TRUE(server_.puts.empty());
}

TEST_F(SyncEngineTest, RecordsMadeOnBothSidesBeforeTheFirstSyncArePairedNotDoubled) {
    addEntries(home_.path(), kMonday, {entryOf(kMonday, 2, 9, 0, 10, 30, 0.0f, "歯医者")});
    server_.add("/cal/a.ics", phoneEvent("a", "20260512T090000", "20260512T103000", "歯医者"));
    syncNow();
    EXPECT_EQ(server_.resources.size(), 1u);
    EXPECT_EQ(storage::readWeek(week(), storage::IfMissing::ReadEmpty).size(), 1u);
    EXPECT_TRUE(server_.puts.empty());
}

}  // namespace
}  // namespace diary::testing
