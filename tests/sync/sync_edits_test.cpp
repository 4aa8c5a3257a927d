/*
 * Plays a user's edits against a calendar in memory and checks what a sync makes of them. A
 * typical test puts events on the server or entries in a temporary home, syncs so that both sides
 * share a version, edits the week file, the memo file or the server's text directly, and syncs
 * again. It then looks at the iCalendar text and the number of events, and has both sides compared
 * in the diary's terms. Tests that loop over cases build a home and a server for each. The last
 * one exercises the journal of noted replacements without a server.
 */
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>

#include "storage/memo_file.h"
#include "support/environment.h"
#include "sync/change_journal.h"
#include "sync/sync_engine_fixture.h"
#include "sync/sync_paths.h"
#include "sync/sync_state.h"
#include "text/cp932.h"

// Edits of the diary reach the server as changes of the events they came from: whatever
// changed at once, after a sync whose answers were lost, and for memos.
namespace diary::testing {
namespace {

// What the diary cannot show, on an event of the phone in a zone of its own.
const std::string kUnknownProperties =
    "LOCATION:本社\r\nDESCRIPTION:議題は三つ\r\nATTENDEE;CN=Aki:mailto:aki@example.test\r\n"
    "X-PHONE-FLAG:1\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT10M\r\nDESCRIPTION:x\r\n"
    "END:VALARM\r\n";

// Start and end are wall time in Tokyo, nine hours ahead of the UTC the fixture sets: 18:00 here
// is an entry at 9:00 in the diary. `extra` lands inside the event after the unknown properties,
// so it can carry a rule such as RRULE.
std::string tokyoEvent(const std::string& uid, const std::string& start, const std::string& end,
                       const std::string& summary, const std::string& extra = {}) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20260501T000000Z\r\nDTSTART;TZID=Asia/Tokyo:" + start +
           "\r\nDTEND;TZID=Asia/Tokyo:" + end + "\r\nSUMMARY:" + summary + "\r\n" +
           kUnknownProperties + extra + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

class SyncEditsTest : public SyncEngineTest {
  protected:
    // The records of the week with `from` replaced by `to`, as the change dialog leaves
    // them (in place), and the note the program's write leaves.
    void change(const storage::ScheduleRecord& from, const storage::ScheduleRecord& to,
                bool noted) {
        auto records = storage::readWeek(week(), storage::IfMissing::ReadEmpty);
        for (std::size_t n = 1; n <= records.size(); ++n) {
            // The whole encoded record is compared, so `from` must match in time, colour and text;
            // of equal records the first is taken.
            if (records[n - 1].encode() != from.encode()) continue;
            storage::replaceWeekRecord(week(), n, to);
            // The note holds the bytes before and after the write, which ties the new record to
            // the old one even when neither text nor times are alike.
            if (noted) sync::noteReplacement(home_.path(), {kMonday, from.encode(), to.encode()});
            return;
        }
        FAIL() << "no record " << from.text;
    }
    std::string ics(const std::string& href) { return server_.resources.at(href).ics; }

    ScopedTimeZone utc_{"UTC0"};
};

struct EditCase {
    const char* name;
    bool secondOnTheDay;  // another entry of that day changed at once
    bool noted;           // the program's write noted the change
};

class WholeEdits : public SyncEditsTest, public ::testing::WithParamInterface<EditCase> {};

// 歯医者 9:00-10:00 (18:00 in Tokyo) becomes 歯科 13:00-14:00 in red (maroon) in one edit.
TEST_P(WholeEdits, AnEntryWhoseTextAndTimesChangedAtOnceStaysItsEventWithAllItCannotShow) {
    const EditCase& c = GetParam();
    server_.add("/cal/a.ics", tokyoEvent("a", "20260512T180000", "20260512T190000", "歯医者"));
    server_.add("/cal/b.ics", tokyoEvent("b", "20260512T200000", "20260512T210000", "会議"));
    syncNow();
    const auto dentist = entryOf(kMonday, 2, 9, 0, 10, 0, 0.0f, "歯医者");
    const auto meeting = entryOf(kMonday, 2, 11, 0, 12, 0, 0.0f, "会議");
    ASSERT_EQ(weekRecords(), (std::vector{dentist.encode(), meeting.encode()}));
    change(dentist, entryOf(kMonday, 2, 13, 0, 14, 0, 4.0f, "歯科"), c.noted);
    // With both entries of Tuesday rewritten before one sync, two old records face two new ones
    // that share neither text nor time; here the notes say which became which.
    if (c.secondOnTheDay) change(meeting, entryOf(kMonday, 2, 8, 0, 8, 30, 0.0f, "朝会"), c.noted);
    syncNow();

    EXPECT_TRUE(server_.removes.empty());
    ASSERT_EQ(server_.resources.size(), 2u);
    const std::string a = ics("/cal/a.ics");
    // The edit has to come back in the event's own zone: 13:00 to 14:00 in the diary is 22:00 to
    // 23:00 in Tokyo. The strings ahead of SUMMARY are what the record does not hold.
    for (const char* kept :
         {"UID:a", "LOCATION:本社", "DESCRIPTION:議題は三つ", "ATTENDEE;CN=Aki:", "X-PHONE-FLAG:1",
          "TRIGGER:-PT10M", "SUMMARY:歯科", "COLOR:maroon",
          "DTSTART;TZID=Asia/Tokyo:20260512T220000", "DTEND;TZID=Asia/Tokyo:20260512T230000"})
        EXPECT_NE(a.find(kept), std::string::npos) << kept << "\n" << a;
    if (c.secondOnTheDay) {
        EXPECT_NE(ics("/cal/b.ics").find("SUMMARY:朝会"), std::string::npos);
        EXPECT_NE(ics("/cal/b.ics").find("LOCATION:本社"), std::string::npos);
    }
    expectAgree();
    // The notes are taken into the state: none is left for the next sync.
    EXPECT_TRUE(sync::readJournal(home_.path()).replacements.empty());
}

// An edit without a note is tried where it is the sole change of its day, a noted one beside a
// second change.
INSTANTIATE_TEST_SUITE_P(
    Edits, WholeEdits,
    ::testing::Values(EditCase{"AloneOnItsDayChangedOutsideTheProgram", false, false},
                      EditCase{"BesideAnotherChangeOfItsDayByTheProgram", true, true}),
    [](const ::testing::TestParamInfo<EditCase>& p) { return std::string(p.param.name); });

// The series runs at 17:00 in Tokyo, 8:00 in the diary, on 11, 12 and 13 May; the edit is on the
// second of the three and leaves no note. Its text and its hours both differ from the rule's
// afterwards, so the sync itself has to find the occurrence it belongs to.
TEST_F(SyncEditsTest, AnOccurrenceWhoseTextAndTimesChangedAtOnceBecomesAnExceptionOfItsSeries) {
    server_.add("/cal/s.ics", tokyoEvent("s", "20260511T170000", "20260511T173000", "朝会",
                                         "RRULE:FREQ=DAILY;COUNT=3\r\n"));
    syncNow();
    change(entryOf(kMonday, 2, 8, 0, 8, 30, 0.0f, "朝会"),
           entryOf(kMonday, 2, 9, 0, 10, 0, 0.0f, "面談"), false);
    syncNow();
    ASSERT_EQ(server_.resources.size(), 1u);
    const std::string s = ics("/cal/s.ics");
    EXPECT_EQ(s.find("EXDATE"), std::string::npos) << s;
    // RECURRENCE-ID names the start the rule gives, 17:00 in Tokyo, not the 18:00 the entry was
    // moved to.
    EXPECT_NE(s.find("RECURRENCE-ID;TZID=Asia/Tokyo:20260512T170000"), std::string::npos) << s;
    EXPECT_NE(s.find("SUMMARY:面談"), std::string::npos) << s;
    expectAgree();
}

// Decodes each item as a schedule record without looking at its kind, so it suits homes without
// memos. The padding of the text is trimmed and the result sorted by bytes, the order the expected
// lists have to follow.
std::vector<std::string> entryTexts(const std::filesystem::path& home) {
    std::vector<std::string> texts;
    for (const LocalItem& item : sync::diaryItems(home))
        texts.push_back(cp932::trimRight(storage::ScheduleRecord::decode(item.bytes).text));
    std::sort(texts.begin(), texts.end());
    return texts;
}

// A write the server stored while its answer was lost is the diary's own: the next step of
// the user goes on from it, never comes back or doubles.
TEST_F(SyncEditsTest, AnUploadWhoseAnswerWasLostIsTakenForTheDiarysOwnWrite) {
    struct Case {
        const char* name;
        bool newEntry;   // the lost write made a new event (else it changed one)
        bool thenErase;  // the user then deletes the entry (else changes it again)
        std::vector<std::string> after;
    };
    // The lists are in byte order, as the sort gives them: in UTF-8 三 (E4 B8 89) comes before 二
    // (E4 BA 8C).
    const Case cases[] = {
        {"a change, then deleted", false, true, {"二"}},
        {"a change, then changed again", false, false, {"一（再）", "二"}},
        {"a new entry, then deleted", true, true, {"一", "二"}},
        {"a new entry, then changed", true, false, {"一", "三（再）", "二"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        MemoryCalendar server;
        int uids = 0;
        const sync::SyncOptions options{"https://example.test/cal/",
                                        kToday,
                                        1778500000,
                                        [&] { return "uid-" + std::to_string(++uids); },
                                        {}};
        const auto one = entryOf(kMonday, 1, 9, 0, 10, 0, 0.0f, "一");
        addEntries(home.path(), kMonday, {one, entryOf(kMonday, 2, 9, 0, 10, 0, 0.0f, "二")});
        sync::synchronize(home.path(), server, options);
        const auto week = storage::weekFilePath(home.path(), kMonday);
        storage::ScheduleRecord mine = c.newEntry
                                           ? entryOf(kMonday, 3, 9, 0, 10, 0, 0.0f, "三")
                                           : entryOf(kMonday, 1, 9, 0, 10, 0, 0.0f, "一（変）");
        if (c.newEntry) {
            addEntries(home.path(), kMonday, {mine});
        } else {
            storage::replaceWeekRecord(week, 1, mine);
        }
        server.loseAnswerAfter = 0;
        EXPECT_THROW(sync::synchronize(home.path(), server, options), sync::SyncError);
        // A new entry is added behind 一 and 二 and is record 3; the changed one stays record 1.
        const std::size_t n = c.newEntry ? 3 : 1;
        ASSERT_EQ(storage::readWeek(week, storage::IfMissing::ReadEmpty).at(n - 1).encode(),
                  mine.encode());
        if (c.thenErase) {
            storage::deleteWeekRecord(week, n);
        } else {
            mine.text = c.newEntry ? "三（再）" : "一（再）";
            storage::replaceWeekRecord(week, n, mine);
        }
        const sync::SyncReport report = sync::synchronize(home.path(), server, options);
        EXPECT_TRUE(report.conflicts.empty());
        EXPECT_EQ(entryTexts(home.path()), c.after);
        EXPECT_EQ(server.resources.size(), c.after.size());
        std::vector<std::string> onServer;
        for (const auto& [href, r] : server.resources) {
            for (const LocalItem& item :
                 sync::itemsOfEvent(r.ics, ical::defaultExpansionRange(kToday)))
                onServer.push_back(
                    cp932::trimRight(storage::ScheduleRecord::decode(item.bytes).text));
        }
        std::sort(onServer.begin(), onServer.end());
        EXPECT_EQ(onServer, c.after);
    }
}

// A sync of 250 uploads is broken off after 230, the state file is read at that point, and a
// second sync has to finish the job without sending anything twice.
TEST_F(SyncEditsTest, ALongUploadKeepsItsProgressAtLeastEveryHundredEvents) {
    std::vector<storage::ScheduleRecord> many;
    // Days run 1 to 7 and hours 8 to 19, so the same slot returns every 84 entries (0, 84, 168);
    // the number in the text keeps the records apart.
    for (int i = 0; i < 250; ++i)
        many.push_back(entryOf(kMonday, 1 + i % 7, 8 + i % 12, 0, 8 + i % 12, 30, 0.0f,
                               "予定" + std::to_string(i)));
    addEntries(home_.path(), kMonday, many);
    // Killed at the 231st upload: what the state file holds then is what the next sync has.
    int requests = 0;
    std::ptrdiff_t sent = -1;
    server_.beforeRequest = [&] {
        // The listing is request 1, so the 231st upload is request 232. The hook reads the state
        // from disk, not from the running sync, just before that request fails.
        if (++requests != 1 + 231) return;
        const sync::SyncState state = sync::loadState(home_.path());
        sent = std::count_if(state.events.begin(), state.events.end(),
                             [](const sync::SyncedEvent& e) { return !e.uploadPending; });
    };
    server_.failAfter = 1 + 230;  // the listing and 230 uploads
    EXPECT_THROW(syncNow(), sync::SyncError);
    // With a save after each hundred uploads, 200 of the 230 that got through are marked as sent
    // on disk. A hook that was not reached leaves -1 and fails here too.
    EXPECT_GE(sent, 200);
    server_.beforeRequest = nullptr;
    server_.failAfter = -1;
    server_.puts.clear();
    syncNow();
    EXPECT_EQ(server_.puts.size(), 20u);  // the 30 sent since are recognised on the server
    EXPECT_EQ(server_.resources.size(), 250u);
    expectAgree();
}

TEST_F(SyncEditsTest, AMemoChangedOnThePhoneIsChangedInTheDiary) {
    server_.add("/cal/m.ics",
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:m\r\n"
                "DTSTART;VALUE=DATE:20260510\r\nDTEND;VALUE=DATE:20260511\r\n"
                "SUMMARY:旅行\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    addMemo(home_.path(), ymd(2026, 5, 12), "買い物");
    syncNow();
    const auto memoText = [&](int day) {
        for (const LocalItem& item : sync::diaryItems(home_.path())) {
            if (item.kind == LocalItem::Kind::Memo && item.day == ymd(2026, 5, day))
                return item.bytes;
        }
        return std::string("(none)");
    };
    ASSERT_EQ(memoText(10), "旅行");
    std::string ours;
    for (const auto& [href, r] : server_.resources) {
        if (href != "/cal/m.ics") ours = href;
    }
    // The phone's own event, and the one the diary made of its memo.
    std::string m = server_.resources.at("/cal/m.ics").ics;
    m.replace(m.find("旅行"), std::string("旅行").size(), "温泉旅行");
    server_.change("/cal/m.ics", m);
    std::string o = server_.resources.at(ours).ics;
    // The diary's event carries the memo in SUMMARY and in DESCRIPTION; both are changed alike so
    // that they do not contradict each other. If either were absent, find() would give npos and
    // replace() would throw.
    o.replace(o.find("SUMMARY:買い物"), std::string("SUMMARY:買い物").size(),
              "SUMMARY:買い物と銀行");
    o.replace(o.find("DESCRIPTION:買い物"), std::string("DESCRIPTION:買い物").size(),
              "DESCRIPTION:買い物と銀行");
    server_.change(ours, o);
    syncNow();
    EXPECT_EQ(memoText(10), "温泉旅行");
    EXPECT_EQ(memoText(12), "買い物と銀行");
    expectAgree();
    const auto files = dataFiles(home_.path());
    server_.puts.clear();
    syncNow();
    EXPECT_EQ(dataFiles(home_.path()), files);
    EXPECT_TRUE(server_.puts.empty());
}

// The diary's text of an event is a projection of the event's; the event gets the edit.
TEST_F(SyncEditsTest, AnEditOfTextTheDiaryHoldsInPartChangesOnlyWhatTheUserChanged) {
    const std::string longSummary = "長い件名の予定" + std::string(60, 'x');
    server_.add("/cal/a.ics",
                phoneEvent("a", "20260512T090000", "20260512T100000", "🎉𠮷野家①♥髙橋한국어"));
    server_.add("/cal/b.ics", phoneEvent("b", "20260513T090000", "20260513T100000", longSummary));
    server_.add("/cal/m.ics",
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:m\r\n"
                "DTSTART;VALUE=DATE:20260514\r\nDTEND;VALUE=DATE:20260515\r\n"
                "SUMMARY:旅行\r\nDESCRIPTION:持ち物は別紙\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    syncNow();
    auto records = storage::readWeek(week(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 2u);
    // Each character cp932 lacks is shown as one question mark: 🎉 and 𠮷 give the first two, ♥ the
    // one in the middle, 한국어 the last three. ①, 髙 and the others exist there and stay.
    ASSERT_EQ(cp932::trimRight(records[0].text), "??野家①?髙橋???");
    records[0].text =
        "??野家①?髙橋???"
        "!";
    storage::replaceWeekRecord(week(), 1, records[0]);
    // Just the first two characters change; the part of the title beyond the end of the record is
    // not in this file and has to come from the event.
    records[1].text.replace(0, std::string("長い").size(), "短い");
    storage::replaceWeekRecord(week(), 2, records[1]);
    const auto memoFile = storage::memoFilePath(home_.path(), 2026, 5);
    storage::rewriteMemo(memoFile, 1, {14, "旅行（京都）"});
    syncNow();
    const auto summaryOf = [&](const std::string& href) {
        std::string ics = server_.resources.at(href).ics;
        // A folded line breaks as CRLF and one space, three bytes; without joining the pieces the
        // long title would end at the first fold.
        for (std::size_t fold; (fold = ics.find("\r\n ")) != std::string::npos;)
            ics.erase(fold, 3);  // long lines unfolded
        const std::size_t at = ics.find("SUMMARY:") + 8;
        return ics.substr(at, ics.find("\r\n", at) - at);
    };
    // The ! is added behind the event's own text, and none of the question marks is written over
    // the character it stands for.
    EXPECT_EQ(summaryOf("/cal/a.ics"), "🎉𠮷野家①♥髙橋한국어!");
    EXPECT_EQ(summaryOf("/cal/b.ics"), "短い件名の予定" + std::string(60, 'x'));
    EXPECT_EQ(summaryOf("/cal/m.ics"), "旅行（京都）");
    EXPECT_NE(server_.resources.at("/cal/m.ics").ics.find("DESCRIPTION:持ち物は別紙"),
              std::string::npos);
    expectAgree();
}

// Changes of different parts of one event, on the two sides, are merged against the last
// common version; only a part both changed to different values is kept twice.
TEST_F(SyncEditsTest, ChangesOfDifferentPartsOfOneEventAreMergedNotDoubled) {
    // phoneFrom is searched for literally in `base`, where its first occurrence is replaced; it
    // has to occur there, since replace() throws for npos. A longer one may span lines, as
    // phoneEvent writes DTSTART, DTEND and SUMMARY in that order.
    struct Case {
        const char* name;
        std::string phoneFrom, phoneTo;  // the phone's edit of the event's text
        std::string diaryText;           // the diary's new text of the entry
        std::vector<std::string> expectedOnServer;
        bool conflict;
    };
    const std::string base =
        phoneEvent("a", "20260512T090000", "20260512T100000", "歯医者", "LOCATION:駅前\r\n");
    // Where both rename alike, equal edits count as agreement and leave one event; in the last
    // case 眼科 and 歯科 cannot both be the title, so a second event is made.
    const Case cases[] = {
        {"the phone changes a place",
         "LOCATION:駅前",
         "LOCATION:本町",
         "歯科",
         {"SUMMARY:歯科", "LOCATION:本町", "DTSTART:20260512T090000"},
         false},
        {"the phone acknowledges an alarm",
         "LOCATION:駅前",
         "LOCATION:駅前\r\nX-MOZ-LASTACK:20260512T085000Z",
         "歯科",
         {"SUMMARY:歯科", "X-MOZ-LASTACK:20260512T085000Z"},
         false},
        {"the phone moves it, the diary renames it",
         "DTSTART:20260512T090000\r\nDTEND:20260512T100000",
         "DTSTART:20260512T140000\r\nDTEND:20260512T150000",
         "歯科",
         {"SUMMARY:歯科", "DTSTART:20260512T140000", "LOCATION:駅前"},
         false},
        {"both rename it alike, the phone moves it too",
         "DTSTART:20260512T090000\r\nDTEND:20260512T100000\r\nSUMMARY:歯医者",
         "DTSTART:20260512T140000\r\nDTEND:20260512T150000\r\nSUMMARY:歯科",
         "歯科",
         {"SUMMARY:歯科", "DTSTART:20260512T140000"},
         false},
        {"both change its text", "SUMMARY:歯医者", "SUMMARY:眼科", "歯科", {"SUMMARY:眼科"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        MemoryCalendar server;
        const sync::SyncOptions options{"https://example.test/cal/",
                                        kToday,
                                        1778500000,
                                        [] { return std::string("uid-new"); },
                                        {}};
        server.add("/cal/a.ics", base);
        sync::synchronize(home.path(), server, options);
        std::string phone = base;
        phone.replace(phone.find(c.phoneFrom), c.phoneFrom.size(), c.phoneTo);
        server.change("/cal/a.ics", phone);
        const auto week = storage::weekFilePath(home.path(), kMonday);
        auto records = storage::readWeek(week, storage::IfMissing::ReadEmpty);
        ASSERT_EQ(records.size(), 1u);
        records[0].text = c.diaryText;
        storage::replaceWeekRecord(week, 1, records[0]);
        const sync::SyncReport report = sync::synchronize(home.path(), server, options);
        // One unresolved part costs one listed conflict, one more event on the server and one more
        // record in the week; a full merge adds none of these.
        EXPECT_EQ(report.conflicts.size(), c.conflict ? 1u : 0u);
        EXPECT_EQ(server.resources.size(), c.conflict ? 2u : 1u);
        const std::string ics = server.resources.at("/cal/a.ics").ics;
        for (const std::string& part : c.expectedOnServer)
            EXPECT_NE(ics.find(part), std::string::npos) << part << "\n" << ics;
        EXPECT_EQ(storage::readWeek(week, storage::IfMissing::ReadEmpty).size(),
                  c.conflict ? 2u : 1u);
        // Converged: nothing more to send.
        server.puts.clear();
        sync::synchronize(home.path(), server, options);
        EXPECT_TRUE(server.puts.empty());
    }
}

TEST_F(SyncEditsTest, AnOccurrenceDeletedInTheDiaryStaysDeletedWhenThePhoneChangedAnother) {
    server_.add("/cal/s.ics", phoneEvent("s", "20260511T080000", "20260511T083000", "朝会",
                                         "RRULE:FREQ=DAILY;COUNT=5\r\n"));
    syncNow();
    // The diary deletes Tuesday's; the phone moves Thursday's to 9:00.
    storage::deleteWeekRecord(week(), 2);
    std::string phone = server_.resources.at("/cal/s.ics").ics;
    // The moved occurrence is a second VEVENT with the same UID; its RECURRENCE-ID is the 8:00
    // start of the rule and its DTSTART the new 9:00.
    phone.replace(phone.find("END:VCALENDAR"), std::string("END:VCALENDAR").size(),
                  "BEGIN:VEVENT\r\nUID:s\r\nDTSTAMP:20260501T000000Z\r\n"
                  "RECURRENCE-ID:20260514T080000\r\nDTSTART:20260514T090000\r\n"
                  "DTEND:20260514T093000\r\nSUMMARY:朝会\r\nEND:VEVENT\r\nEND:VCALENDAR");
    server_.change("/cal/s.ics", phone);
    const sync::SyncReport report = syncNow();
    EXPECT_TRUE(report.conflicts.empty());
    ASSERT_EQ(server_.resources.size(), 1u);
    const std::string ics = server_.resources.at("/cal/s.ics").ics;
    EXPECT_NE(ics.find("EXDATE:20260512T080000"), std::string::npos) << ics;
    EXPECT_NE(ics.find("DTSTART:20260514T090000"), std::string::npos) << ics;
    expectAgree();
    // Agreement alone would also hold if both sides lost the same entry; five occurrences less the
    // deleted one are four.
    EXPECT_EQ(diaryView().size(), 4u);
}

// An event of several days is one memo a day in the diary: a change of some days splits it
// into events of the days that read alike, and later syncs keep both sides equal.
TEST_F(SyncEditsTest, AMemoChangedOnOneDayOfAnEventOfSeveralDaysSplitsTheEventByDays) {
    // DTEND is exclusive for dates: 11 to 14 May covers the 11th, 12th and 13th.
    server_.add("/cal/t.ics",
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:t\r\n"
                "DTSTART;VALUE=DATE:20260511\r\nDTEND;VALUE=DATE:20260514\r\n"
                "SUMMARY:旅行\r\nLOCATION:京都\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    syncNow();
    const auto file = storage::memoFilePath(home_.path(), 2026, 5);
    // Looks the number up anew at each call, because a sync may rewrite the memo file. 0 stands
    // for no such day, as records count from 1.
    const auto recordOf = [&](int day) {
        const auto records = storage::readMemos(file);
        for (std::size_t n = 1; n <= records.size(); ++n) {
            if (records[n - 1].day == day) return n;
        }
        return std::size_t{0};
    };
    ASSERT_NE(recordOf(12), 0u);
    storage::rewriteMemo(file, recordOf(12), {12, "旅行（二日目）"});
    syncNow();
    // Writes each event as its start, its end, its title and, if it has it, the place, so one
    // comparison covers them all. The numbers added are the lengths of the names searched for: 19,
    // 17 and 8 bytes.
    const auto days = [&] {
        std::vector<std::string> out;
        for (const auto& [href, r] : server_.resources) {
            const auto at = r.ics.find("DTSTART;VALUE=DATE:") + 19;
            const auto to = r.ics.find("DTEND;VALUE=DATE:") + 17;
            const auto summary = r.ics.find("SUMMARY:") + 8;
            out.push_back(r.ics.substr(at, 8) + "-" + r.ics.substr(to, 8) + " " +
                          r.ics.substr(summary, r.ics.find("\r\n", summary) - summary) +
                          (r.ics.find("LOCATION:京都") != std::string::npos ? " 京都" : ""));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    // The 11th and the 13th read alike but do not adjoin, so they become two events; each part has
    // the day after as its exclusive end, and the place goes along to all three.
    EXPECT_EQ(days(), (std::vector<std::string>{"20260511-20260512 旅行 京都",
                                                "20260512-20260513 旅行（二日目） 京都",
                                                "20260513-20260514 旅行 京都"}));
    // The first days stay the event they were.
    const std::string first = server_.resources.at("/cal/t.ics").ics;
    EXPECT_NE(first.find("UID:t\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find("DTEND;VALUE=DATE:20260512"), std::string::npos) << first;
    expectAgree();
    // Emptying the last day's memo leaves that day out on the server too.
    storage::rewriteMemo(file, recordOf(13), {13, ""});
    syncNow();
    EXPECT_EQ(days(), (std::vector<std::string>{"20260511-20260512 旅行 京都",
                                                "20260512-20260513 旅行（二日目） 京都"}));
    expectAgree();
    server_.puts.clear();
    syncNow();
    EXPECT_TRUE(server_.puts.empty());
}

// The phone changes the place and the diary the text of the 12th before the same sync. The split
// has to be made from the phone's newer version, or one of the parts would go back to 京都.
TEST_F(SyncEditsTest, AnEventOfSeveralDaysIsSplitByDaysAlsoWhenThePhoneChangedItsPlace) {
    const std::string trip =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:t\r\n"
        "DTSTART;VALUE=DATE:20260511\r\nDTEND;VALUE=DATE:20260513\r\n"
        "SUMMARY:旅行\r\nLOCATION:京都\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    server_.add("/cal/t.ics", trip);
    syncNow();
    std::string moved = trip;
    moved.replace(moved.find("京都"), std::string("京都").size(), "奈良");
    server_.change("/cal/t.ics", moved);
    const auto file = storage::memoFilePath(home_.path(), 2026, 5);
    const auto records = storage::readMemos(file);
    ASSERT_EQ(records.size(), 2u);
    storage::rewriteMemo(file, records[1].day == 12 ? 2 : 1, {12, "旅行（帰り）"});
    const sync::SyncReport report = syncNow();
    EXPECT_TRUE(report.conflicts.empty());
    ASSERT_EQ(server_.resources.size(), 2u);
    std::set<std::string> starts;
    for (const auto& [href, r] : server_.resources) {
        EXPECT_NE(r.ics.find("LOCATION:奈良"), std::string::npos) << r.ics;
        starts.insert(r.ics.substr(r.ics.find("DTSTART;VALUE=DATE:") + 19, 8));
    }
    EXPECT_EQ(starts, (std::set<std::string>{"20260511", "20260512"}));
    expectAgree();
}

// The program's notes of its writes, as the file keeps them.
TEST(ChangeJournal, KeepsTheNotesOfASyncedDiaryAndDropsOnlyThoseTaken) {
    TempHome home;
    const auto a = entryOf(kMonday, 1, 9, 0, 10, 0, 0.0f, "一").encode();
    const auto b = entryOf(kMonday, 1, 11, 0, 12, 0, 4.0f, "二").encode();
    sync::noteReplacement(home.path(), {kMonday, a, b});
    EXPECT_FALSE(std::filesystem::exists(sync::journalFilePath(home.path())));  // not synced

    // The folder is what marks the diary as synced; the same note is kept from now on.
    std::filesystem::create_directories(sync::syncFolder(home.path()));
    sync::noteReplacement(home.path(), {kMonday, a, b});
    const sync::Journal first = sync::readJournal(home.path());
    EXPECT_EQ(first.replacements, (std::vector<sync::Replacement>{{kMonday, a, b}}));
    // Made after the journal was read, as a write of the program during a sync would be; dropping
    // what was read must leave it.
    sync::noteReplacement(home.path(), {addDays(kMonday, 7), b, a});
    // A line cut by a crash is not read, nor dropped.
    {
        std::ofstream out(sync::journalFilePath(home.path()), std::ios::app | std::ios::binary);
        out << "20260511 00ff";
    }
    sync::dropJournal(home.path(), first.bytes);
    const sync::Journal rest = sync::readJournal(home.path());
    EXPECT_EQ(rest.replacements, (std::vector<sync::Replacement>{{addDays(kMonday, 7), b, a}}));
    // rest.bytes ends behind the last complete line, so what remains after it is the cut one.
    EXPECT_EQ(storage::readWholeFile(sync::journalFilePath(home.path())).substr(rest.bytes),
              "20260511 00ff");
}

}  // namespace
}  // namespace diary::testing
