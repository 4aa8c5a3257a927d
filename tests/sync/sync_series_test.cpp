// The diary's series and the calendar's recurring events: one event with its RRULE, its
// EXDATEs and its exceptions for one series, whichever side made it or changed it.

#include <gtest/gtest.h>

#include <algorithm>

#include "ical/series_edit.h"
#include "ical/series_file.h"
#include "series/repeat_rule.h"
#include "storage/memo_file.h"
#include "storage/record_file.h"
#include "storage/week_file.h"
#include "sync/alarms_file.h"
#include "sync/sync_engine_fixture.h"
#include "sync/sync_paths.h"
#include "sync/sync_state.h"
#include "text/cp932.h"
#include "week/week_geometry.h"

namespace diary::testing {
namespace {

class SyncSeriesTest : public SyncEngineTest {
  protected:
    series::SeriesSet diarySeries() const { return series::loadSeries(home_.path()); }

    // A change of the diary's series as the program makes it.
    void commit(const series::SeriesWrite& write) {
        store::DiaryFiles files(home_.path());
        series::commit(home_.path(), diarySeries(), write,
                       [&](const series::RecordChange& c) { return applyToFiles(files, c); });
    }

    // A weekly series of the diary from Monday 11 May 2026, 10:00 to 11:00, its text "会議".
    std::string addWeekly(int count = 0) {
        series::Series s;
        s.start = kMonday;
        s.rule =
            series::ruleText({series::Repeat::Weekly,
                              count ? series::RepeatEnd{series::RepeatEnd::Kind::Count, {}, count}
                                    : series::RepeatEnd{}},
                             kMonday, true);
        s.entry = {static_cast<std::int16_t>(week::yOfTime(10, 0)),
                   static_cast<std::int16_t>(week::yOfTime(11, 0)), 0, "会議"};
        s.uid = "weekly@rukanote";
        commit(series::addSeries(diarySeries(), s, series::horizonOf(today_)));
        return s.uid;
    }

    // The texts and days of the diary's entries of the week of `monday`.
    std::vector<std::pair<Date, std::string>> entriesOf(Date monday) const {
        std::vector<std::pair<Date, std::string>> out;
        for (const auto& r : storage::readWeek(storage::weekFilePath(home_.path(), monday),
                                               storage::IfMissing::ReadEmpty))
            out.emplace_back(fromOleDate(r.date), cp932::trimRight(r.text));
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string onlyResource() const {
        EXPECT_EQ(server_.resources.size(), 1u);
        return server_.resources.empty() ? std::string() : server_.resources.begin()->second.ics;
    }

    // The phone's edit: `from` replaced by `to` in the one event of the calendar.
    void phoneEdits(const std::string& from, const std::string& to) {
        const std::string href = server_.resources.begin()->first;
        std::string ics = server_.resources.begin()->second.ics;
        const std::size_t at = ics.find(from);
        ASSERT_NE(at, std::string::npos) << from << "\n" << ics;
        ics.replace(at, from.size(), to);
        server_.change(href, ics);
    }
};

bool has(const std::string& ics, const std::string& part) {
    return ics.find(part) != std::string::npos;
}

TEST_F(SyncSeriesTest, ADiarySeriesGoesOutAsOneEventAndItsChangesTravelBothWays) {
    const std::string uid = addWeekly(30);
    syncNow();
    std::string ics = onlyResource();
    EXPECT_TRUE(has(ics, "RRULE:FREQ=WEEKLY;COUNT=30;BYDAY=MO")) << ics;
    EXPECT_TRUE(has(ics, "UID:" + uid)) << ics;
    EXPECT_TRUE(has(ics, "DTSTART:20260511T100000")) << ics;
    EXPECT_EQ(diaryView().size(), 30u);

    // The phone deletes the second occurrence, moves the third to Tuesday 15:00 and adds a
    // place the diary cannot show.
    phoneEdits("SUMMARY:会議\r\n", "SUMMARY:会議\r\nLOCATION:三階\r\nEXDATE:20260518T100000\r\n");
    phoneEdits("END:VCALENDAR",
               "BEGIN:VEVENT\r\nUID:" + uid +
                   "\r\nDTSTAMP:20260501T000000Z\r\nRECURRENCE-ID:20260525T100000\r\n"
                   "DTSTART:20260526T150000\r\nDTEND:20260526T160000\r\nSUMMARY:会議（移動）\r\n"
                   "END:VEVENT\r\nEND:VCALENDAR");
    EXPECT_TRUE(syncNow().conflicts.empty());
    EXPECT_TRUE(entriesOf(ymd(2026, 5, 18)).empty());
    EXPECT_EQ(entriesOf(ymd(2026, 5, 25)),
              (std::vector<std::pair<Date, std::string>>{{ymd(2026, 5, 26), "会議（移動）"}}));
    const series::SeriesSet set = diarySeries();
    const series::Series* s = set.find(uid);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->excluded(ymd(2026, 5, 18)));
    ASSERT_TRUE(s->exceptionOf(ymd(2026, 5, 25)));
    EXPECT_EQ(s->exceptionOf(ymd(2026, 5, 25))->day, ymd(2026, 5, 26));
    expectAgree();

    // The diary renames the series and deletes the fourth occurrence: the phone sees one
    // changed series that keeps its place and its moved occurrence.
    server_.puts.clear();
    series::EntryValues renamed = s->entry;
    renamed.text = "定例会議";
    commit(series::changeOccurrence(diarySeries(), uid, ymd(2026, 6, 8), series::Scope::All,
                                    renamed, {}));
    commit(series::deleteOccurrence(diarySeries(), uid, ymd(2026, 6, 1), series::Scope::ThisOnly));
    syncNow();
    ics = onlyResource();
    EXPECT_EQ(server_.puts.size(), 1u);
    EXPECT_TRUE(has(ics, "SUMMARY:定例会議")) << ics;
    EXPECT_TRUE(has(ics, "LOCATION:三階")) << ics;
    EXPECT_TRUE(has(ics, "EXDATE:20260601T100000")) << ics;
    EXPECT_TRUE(has(ics, "EXDATE:20260518T100000")) << ics;
    EXPECT_TRUE(has(ics, "SUMMARY:会議（移動）")) << ics;
    expectAgree();

    // The phone ends the series after June: the diary's later occurrences go.
    phoneEdits("RRULE:FREQ=WEEKLY;COUNT=30;BYDAY=MO",
               "RRULE:FREQ=WEEKLY;UNTIL=20260630T235959;BYDAY=MO");
    syncNow();
    EXPECT_EQ(entriesOf(ymd(2026, 6, 29)).size(), 1u);
    EXPECT_TRUE(entriesOf(ymd(2026, 7, 6)).empty());
    expectAgree();

    // The phone deletes the event: the series and its records leave the diary.
    const std::string href = server_.resources.begin()->first;
    server_.erase(href);
    syncNow();
    EXPECT_TRUE(diarySeries().series.empty());
    EXPECT_TRUE(diaryView().empty());
    server_.puts.clear();
    syncNow();
    EXPECT_TRUE(server_.puts.empty());
}

TEST_F(SyncSeriesTest, APhoneSeriesBecomesADiarySeriesAndADiaryChangeGoesBack) {
    server_.add("/cal/p.ics",
                phoneEvent("p", "20260512T083000", "20260512T090000", "ゴミの日",
                           "RRULE:FREQ=WEEKLY;COUNT=10;BYDAY=TU,FR\r\nCATEGORIES:家\r\n"
                           "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\n"));
    syncNow();
    EXPECT_TRUE(server_.puts.empty());
    const series::SeriesSet set = diarySeries();
    const series::Series* s = set.find("p");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->start, ymd(2026, 5, 12));
    EXPECT_EQ(s->rule, "FREQ=WEEKLY;COUNT=10;BYDAY=TU,FR");
    EXPECT_EQ(entriesOf(kMonday),
              (std::vector<std::pair<Date, std::string>>{{ymd(2026, 5, 12), "ゴミの日"},
                                                         {ymd(2026, 5, 15), "ゴミの日"}}));
    // Written up to the horizon, as the diary's own series are.
    EXPECT_EQ(s->writtenThrough, series::horizonOf(kToday));
    // The reminders ring ten minutes before each occurrence the diary holds.
    const auto alarms = sync::decodeAlarms(readFileBytes(sync::alarmsFilePath(home_.path())));
    ASSERT_EQ(alarms.size(), 10u);
    for (const sync::Alarm& alarm : alarms) {
        EXPECT_EQ(alarm.minutes, 10);
        const auto week =
            storage::readRecords(storage::weekFilePath(home_.path(), mondayOf(alarm.day)),
                                 storage::ScheduleRecord::kSize, storage::IfMissing::ReadEmpty);
        EXPECT_NE(std::find(week.begin(), week.end(), alarm.record), week.end())
            << compactDateText(alarm.day);
    }
    // Not sent back, and not one event per occurrence.
    syncNow();
    EXPECT_TRUE(server_.puts.empty());

    // The diary moves Friday's occurrence to 9:00 by itself.
    series::EntryValues later = s->entry;
    later.y1 = static_cast<std::int16_t>(week::yOfTime(9, 0));
    later.y2 = static_cast<std::int16_t>(week::yOfTime(9, 30));
    commit(series::changeOccurrence(diarySeries(), "p", ymd(2026, 5, 15), series::Scope::ThisOnly,
                                    later, {}));
    syncNow();
    const std::string ics = onlyResource();
    EXPECT_TRUE(has(ics, "RECURRENCE-ID:20260515T083000")) << ics;
    EXPECT_TRUE(has(ics, "DTSTART:20260515T090000")) << ics;
    EXPECT_TRUE(has(ics, "CATEGORIES:家")) << ics;
    EXPECT_TRUE(has(ics, "TRIGGER:-PT10M")) << ics;
    expectAgree();
}

// Both sides changed one series since the last sync: each change of another part (the
// series' values, an EXDATE, an exception) is kept; one part changed on both sides to
// different values keeps the server's and is listed.
TEST_F(SyncSeriesTest, ChangesOfOneSeriesOnBothSidesAreMergedByPart) {
    struct Case {
        const char* name;
        std::string phoneFrom, phoneTo;
        series::Scope scope;  // the diary's change of the occurrence of 25 May
        const char* diaryText;
        std::vector<std::string> expectedOnServer;
        std::size_t conflicts;
    };
    const Case cases[] = {
        {"the phone deletes one, the diary changes another",
         "SUMMARY:会議\r\n",
         "SUMMARY:会議\r\nEXDATE:20260518T100000\r\n",
         series::Scope::ThisOnly,
         "面談",
         {"EXDATE:20260518T100000", "RECURRENCE-ID:20260525T100000", "SUMMARY:面談"},
         0},
        {"the phone renames the series, the diary one occurrence",
         "SUMMARY:会議\r\n",
         "SUMMARY:打合せ\r\n",
         series::Scope::ThisOnly,
         "面談",
         {"SUMMARY:打合せ", "SUMMARY:面談"},
         0},
        {"both rename the series",
         "SUMMARY:会議\r\n",
         "SUMMARY:打合せ\r\n",
         series::Scope::All,
         "面談",
         {"SUMMARY:打合せ"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : std::filesystem::directory_iterator(home_.path()))
            std::filesystem::remove_all(entry.path());
        server_ = MemoryCalendar();
        const std::string uid = addWeekly(8);
        syncNow();
        phoneEdits(c.phoneFrom, c.phoneTo);
        series::EntryValues values = diarySeries().find(uid)->entry;
        values.text = c.diaryText;
        commit(series::changeOccurrence(diarySeries(), uid, ymd(2026, 5, 25), c.scope, values, {}));
        EXPECT_EQ(syncNow().conflicts.size(), c.conflicts);
        const std::string ics = onlyResource();
        for (const std::string& part : c.expectedOnServer)
            EXPECT_TRUE(has(ics, part)) << part << ics;
        expectAgree();
        server_.puts.clear();
        syncNow();
        EXPECT_TRUE(server_.puts.empty());
    }
}

// A yearly memo (「毎年この日に」) is an all-day event with its rule on the calendar; the
// phone's change of its text reaches every year's memo, and the diary's change goes back.
TEST_F(SyncSeriesTest, AYearlyMemoIsAnAllDaySeriesBothWays) {
    series::Series s;
    s.uid = "birthday@rukanote";
    s.kind = series::Kind::Memo;
    s.start = ymd(2025, 6, 1);
    s.rule = series::ruleText({series::Repeat::Yearly, {}}, s.start, false);
    s.memoText = "誕生日";
    commit(series::addSeries(diarySeries(), s, series::horizonOf(today_)));
    syncNow();
    std::string ics = onlyResource();
    EXPECT_TRUE(has(ics, "DTSTART;VALUE=DATE:20250601")) << ics;
    EXPECT_TRUE(has(ics, "RRULE:FREQ=YEARLY;")) << ics;
    EXPECT_TRUE(has(ics, "BYMONTHDAY=1")) << ics;

    phoneEdits("SUMMARY:誕生日", "SUMMARY:母の誕生日");
    syncNow();
    const auto memoOf = [&](int year) {
        const auto memos = storage::readMemos(storage::memoFilePath(home_.path(), year, 6));
        return memos.size() == 1 ? cp932::trimRight(memos[0].text) : std::to_string(memos.size());
    };
    EXPECT_EQ(memoOf(2025), "母の誕生日");
    EXPECT_EQ(memoOf(2026), "母の誕生日");

    commit(series::changeOccurrence(diarySeries(), s.uid, ymd(2026, 6, 1), series::Scope::ThisOnly,
                                    {}, "母の誕生日（還暦）"));
    syncNow();
    ics = onlyResource();
    EXPECT_TRUE(has(ics, "RECURRENCE-ID;VALUE=DATE:20260601")) << ics;
    EXPECT_TRUE(has(ics, "SUMMARY:母の誕生日（還暦）")) << ics;
    EXPECT_EQ(memoOf(2026), "母の誕生日（還暦）");
    EXPECT_EQ(memoOf(2025), "母の誕生日");
    server_.puts.clear();
    syncNow();
    EXPECT_TRUE(server_.puts.empty());
}

// A series the diary deleted, and has again (an undo of the delete), goes back to the
// calendar as the same event, with all the diary does not show of it.
TEST_F(SyncSeriesTest, ASeriesDeletedAndBroughtBackIsTheSameEventAgain) {
    server_.add("/cal/p.ics", phoneEvent("p", "20260512T083000", "20260512T090000", "ゴミの日",
                                         "RRULE:FREQ=WEEKLY;COUNT=4\r\nLOCATION:集積所\r\n"));
    syncNow();
    const series::Series kept = *diarySeries().find("p");
    commit(series::deleteOccurrence(diarySeries(), "p", kept.start, series::Scope::All));
    syncNow();
    EXPECT_TRUE(server_.resources.empty());
    commit(series::addSeries(diarySeries(), kept, series::horizonOf(today_)));
    syncNow();
    ASSERT_EQ(server_.resources.count("/cal/p.ics"), 1u);
    const std::string ics = onlyResource();
    EXPECT_TRUE(has(ics, "LOCATION:集積所")) << ics;
    EXPECT_TRUE(has(ics, "RRULE:FREQ=WEEKLY;COUNT=4")) << ics;
    expectAgree();
}

// A connection that drops, or an answer that is lost, at any request of a sync with series
// work on both sides: the next sync ends with each series once on each side, nothing lost.
TEST_F(SyncSeriesTest, AFailureAtAnyRequestLosesNoSeriesAndDoublesNone) {
    for (const bool lost : {false, true}) {
        for (int at = 0; at < 8; ++at) {
            SCOPED_TRACE((lost ? "answer lost at " : "failure at ") + std::to_string(at));
            for (const auto& entry : std::filesystem::directory_iterator(home_.path()))
                std::filesystem::remove_all(entry.path());
            server_ = MemoryCalendar();
            const std::string mine = addWeekly(4);
            server_.add("/cal/b.ics", phoneEvent("b", "20260512T083000", "20260512T090000", "ゴミ",
                                                 "RRULE:FREQ=WEEKLY;COUNT=3\r\n"));
            syncNow();
            // Both sides change theirs and make a new one.
            series::EntryValues renamed = diarySeries().find(mine)->entry;
            renamed.text = "定例";
            commit(series::changeOccurrence(diarySeries(), mine, kMonday, series::Scope::All,
                                            renamed, {}));
            series::Series fresh = *diarySeries().find(mine);
            fresh.uid = "fresh@rukanote";
            fresh.entry.text = "新しい";
            commit(series::addSeries(diarySeries(), fresh, series::horizonOf(today_)));
            std::string b = server_.resources.at("/cal/b.ics").ics;
            b.insert(b.find("END:VEVENT"), "EXDATE:20260519T083000\r\n");
            server_.change("/cal/b.ics", b);
            server_.add("/cal/d.ics", phoneEvent("d", "20260514T120000", "20260514T130000", "昼",
                                                 "RRULE:FREQ=DAILY;COUNT=2\r\n"));
            (lost ? server_.loseAnswerAfter : server_.failAfter) = at;
            try {
                syncNow();
            } catch (const sync::SyncError&) {
            }
            server_.failAfter = -1;
            server_.loseAnswerAfter = -1;
            syncNow();
            EXPECT_EQ(server_.resources.size(), 4u);
            std::vector<std::string> uids;
            for (const series::Series& s : diarySeries().series) uids.push_back(s.uid);
            std::sort(uids.begin(), uids.end());
            EXPECT_EQ(uids, (std::vector<std::string>{"b", "d", "fresh@rukanote", mine}));
            EXPECT_TRUE(has(server_.resources.at("/cal/" + mine + ".ics").ics, "SUMMARY:定例"));
            EXPECT_TRUE(diarySeries().find("b")->excluded(ymd(2026, 5, 19)));
            expectAgree();
            server_.puts.clear();
            syncNow();
            EXPECT_TRUE(server_.puts.empty());
        }
    }
}

// A diary synced with another calendar from now on: its series go with the old calendar's
// other entries, or are sent to the new one like them.
TEST_F(SyncSeriesTest, ACalendarSwitchTakesTheSeriesAlongWithTheOtherEntries) {
    for (const auto how :
         {sync::CalendarSwitch::LeaveOldEntries, sync::CalendarSwitch::CopyOldEntries}) {
        SCOPED_TRACE(how == sync::CalendarSwitch::LeaveOldEntries ? "leave" : "copy");
        for (const auto& entry : std::filesystem::directory_iterator(home_.path()))
            std::filesystem::remove_all(entry.path());
        server_ = MemoryCalendar();
        addWeekly(4);
        syncNow();
        store::DiaryFiles files(home_.path());
        sync::switchCalendar(files, "https://example.test/other/", how);
        MemoryCalendar other;
        sync::SyncOptions options{"https://example.test/other/",
                                  today_,
                                  1778500000,
                                  [this] { return "uid-" + std::to_string(++uids_); },
                                  {}};
        sync::synchronize(home_.path(), other, options);
        if (how == sync::CalendarSwitch::LeaveOldEntries) {
            EXPECT_TRUE(diarySeries().series.empty());
            EXPECT_TRUE(diaryView().empty());
            EXPECT_TRUE(other.resources.empty());
        } else {
            EXPECT_EQ(diaryView().size(), 4u);
            ASSERT_EQ(other.resources.size(), 1u);
            EXPECT_TRUE(has(other.resources.begin()->second.ics, "RRULE:FREQ=WEEKLY;COUNT=4"));
        }
    }
}

// A calendar's series that an earlier sync took as records of its occurrences becomes a
// series of the diary when the phone next changes it.
TEST_F(SyncSeriesTest, ASeriesSyncedAsRecordsBecomesADiarySeriesAtItsNextChange) {
    const std::string ics = phoneEvent("old", "20260512T070000", "20260512T073000", "体操",
                                       "RRULE:FREQ=DAILY;COUNT=3\r\n");
    server_.add("/cal/old.ics", ics);
    // The state an earlier sync left: the event stands for the records of its occurrences.
    sync::SyncState state;
    state.calendarUrl = "https://example.test/cal/";
    sync::SyncedEvent e;
    e.href = "/cal/old.ics";
    e.etag = server_.resources.at(e.href).etag;
    e.uid = "old";
    e.ics = ics;
    e.items = sync::itemsOfEvent(ics, ical::defaultExpansionRange(kToday));
    ASSERT_EQ(e.items.size(), 3u);
    std::vector<storage::ScheduleRecord> records;
    for (const LocalItem& item : e.items)
        records.push_back(storage::ScheduleRecord::decode(item.bytes));
    addEntries(home_.path(), kMonday, records);
    state.events.push_back(e);
    sync::saveState(home_.path(), state);
    syncNow();
    EXPECT_TRUE(diarySeries().series.empty());  // nothing changed: as it was

    std::string changed = ics;
    changed.replace(changed.find("COUNT=3"), 7, "COUNT=2");
    server_.change("/cal/old.ics", changed);
    syncNow();
    ASSERT_TRUE(diarySeries().find("old"));
    EXPECT_EQ(entriesOf(kMonday), (std::vector<std::pair<Date, std::string>>{
                                      {ymd(2026, 5, 12), "体操"}, {ymd(2026, 5, 13), "体操"}}));
    expectAgree();
}

}  // namespace
}  // namespace diary::testing
