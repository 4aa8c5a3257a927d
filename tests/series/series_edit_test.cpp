// Changes of series as the record files and the series file show them: the occurrences
// written up to the horizon, byte for byte as single entries; a change or delete of one
// occurrence, of it and the later ones, of all; changes made outside the program; and a
// write that a crash cut short.

#include "ical/series_edit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

#include "entry/entry_rules.h"
#include "ical/icalendar.h"
#include "ical/series_file.h"
#include "series/repeat_rule.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"
#include "support/dates_errors.h"
#include "support/fakes.h"

namespace diary::series {
namespace {

namespace fs = std::filesystem;
using storage::ScheduleRecord;
using testing::ymd;

const EntryValues kMeeting{1350, 1650, 4, "定例会議"};

class SeriesEdit : public ::testing::Test {
  protected:
    // Writes the change and keeps the set it leaves, as the program does.
    void run(const SeriesWrite& write) {
        set_ = commit(home_.path(), set_, write,
                      [&](const RecordChange& c) { return applyToFiles(files_, c); });
        EXPECT_EQ(loadSeries(home_.path()), set_);
    }

    Series weekly(Date start, RepeatEnd end = {}) {
        Series s;
        s.start = start;
        s.rule = ruleText({Repeat::Weekly, end}, start, true);
        s.entry = kMeeting;
        return s;
    }

    std::vector<ScheduleRecord> week(Date day) {
        return storage::readWeek(storage::weekFilePath(home_.path(), mondayOf(day)),
                                 storage::IfMissing::ReadEmpty);
    }

    // The record the entry dialog writes for the same entry on `day`.
    static ScheduleRecord single(const EntryValues& v, Date day) {
        const double x = 330 + 1000 * ((weekdaySunday1(day) + 5) % 7);
        return entry::makeEntryRecord(x, v.y1, v.y2, v.color, v.text, day);
    }

    // The days of the week files' records of the series' text, from `from` for `weeks`.
    std::vector<Date> daysInFiles(Date from, int weeks, const std::string& text) {
        std::vector<Date> days;
        for (int i = 0; i < weeks; ++i) {
            for (const ScheduleRecord& r : week(addDays(from, 7 * i))) {
                if (r.text.rfind(text, 0) == 0) days.push_back(fromOleDate(r.date));
            }
        }
        return days;
    }

    // What a look at the files found: the set apart from the record numbers it noted.
    SeriesSet lookedAt() {
        const SeriesWrite seen = reconcile(set_, home_.path());
        EXPECT_TRUE(seen.changes.empty());
        SeriesSet found = seen.after;
        for (Series& s : found.series) {
            for (Written& w : s.written) w.place = 0;
        }
        return found;
    }
    SeriesSet placesForgotten() const {
        SeriesSet set = set_;
        for (Series& s : set.series) {
            for (Written& w : s.written) w.place = 0;
        }
        return set;
    }

    testing::TempHome home_;
    store::DiaryFiles files_{home_.path()};
    SeriesSet set_;
};

TEST_F(SeriesEdit, OccurrencesAreWrittenAsSingleEntriesUpToTheHorizonAndOnAcrossIt) {
    const Date start = ymd(2026, 12, 28);  // a Monday, its week in the year folder 2026
    const Date horizon = ymd(2028, 1, 3);
    run(addSeries(set_, weekly(start), horizon));
    const auto first = occurrenceDays(set_.series[0], start, horizon);
    ASSERT_EQ(first.size(), 54u);
    EXPECT_EQ(set_.series[0].written.size(), first.size());
    for (const Date d : first) {
        ASSERT_EQ(week(d).size(), 1u) << shortDateText(d);
        EXPECT_EQ(week(d)[0].encode(), single(kMeeting, d).encode()) << shortDateText(d);
    }
    EXPECT_TRUE(week(addDays(horizon, 7)).empty());

    // The horizon moves on: only the occurrences after the old one are added.
    const Date later = ymd(2028, 2, 1);
    const SeriesWrite more = extendTo(set_, later);
    EXPECT_EQ(more.changes.size(), 4u);
    run(more);
    EXPECT_EQ(daysInFiles(start, 62, "定例会議"), occurrenceDays(set_.series[0], start, later));
    EXPECT_TRUE(extendTo(set_, later).changes.empty());
}

TEST_F(SeriesEdit, AnEntryOfTheUsersOwnStaysWhereItIs) {
    const Date monday = ymd(2027, 1, 4);
    storage::makeWeekFolders(home_.path(), monday);
    const ScheduleRecord own = single({2000, 2100, 0, "歯医者"}, monday);
    storage::appendWeekRecord(storage::weekFilePath(home_.path(), monday), own);
    run(addSeries(set_, weekly(monday), ymd(2027, 1, 31)));
    ASSERT_EQ(week(monday).size(), 2u);
    EXPECT_EQ(week(monday)[0].encode(), own.encode());
    const auto owners = seriesOfWeekRecords(set_, monday, week(monday));
    EXPECT_EQ(owners, (std::vector<std::string>{"", set_.series[0].uid}));
}

struct ScopeCase {
    const char* name;
    Scope scope;
    bool remove;
    // Which of the five Mondays from 4 January carry the new text (1) or the old (0),
    // or none (-1), when the third is changed or deleted.
    int after[5];
    std::size_t seriesLeft;
};

TEST_F(SeriesEdit, EachScopeOfAChangeOrDeleteReachesTheOccurrencesItNames) {
    const ScopeCase cases[] = {
        {"ThisOnlyChange", Scope::ThisOnly, false, {0, 0, 1, 0, 0}, 1},
        {"FollowingChange", Scope::ThisAndFollowing, false, {0, 0, 1, 1, 1}, 2},
        {"AllChange", Scope::All, false, {1, 1, 1, 1, 1}, 1},
        {"ThisOnlyDelete", Scope::ThisOnly, true, {0, 0, -1, 0, 0}, 1},
        {"FollowingDelete", Scope::ThisAndFollowing, true, {0, 0, -1, -1, -1}, 1},
        {"AllDelete", Scope::All, true, {-1, -1, -1, -1, -1}, 0},
    };
    const Date first = ymd(2027, 1, 4);
    const Date third = ymd(2027, 1, 18);
    const Date horizon = ymd(2027, 2, 7);
    const EntryValues changed{1500, 1800, 1, "場所変更"};
    for (const ScopeCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home_.path() / "Data");
        fs::remove_all(home_.path() / "rukanote-state");
        set_ = {};
        run(addSeries(set_, weekly(first), horizon));
        const std::string uid = set_.series[0].uid;
        run(c.remove ? deleteOccurrence(set_, uid, third, c.scope)
                     : changeOccurrence(set_, uid, third, c.scope, changed, {}));
        for (int i = 0; i < 5; ++i) {
            const Date day = addDays(first, 7 * i);
            const auto records = week(day);
            if (c.after[i] < 0) {
                EXPECT_TRUE(records.empty()) << shortDateText(day);
                continue;
            }
            ASSERT_EQ(records.size(), 1u) << shortDateText(day);
            EXPECT_EQ(records[0].encode(), single(c.after[i] ? changed : kMeeting, day).encode())
                << shortDateText(day);
        }
        EXPECT_EQ(set_.series.size(), c.seriesLeft);
        // The series file knows every record and nothing else; a new horizon adds none of
        // the occurrences that were deleted or moved to another series.
        std::size_t written = 0;
        for (const Series& s : set_.series) written += s.written.size();
        std::size_t records = 0;
        for (int i = 0; i < 5; ++i) records += week(addDays(first, 7 * i)).size();
        EXPECT_EQ(written, records);
        EXPECT_TRUE(extendTo(set_, horizon).changes.empty());
        EXPECT_EQ(lookedAt(), placesForgotten());
    }
}

TEST_F(SeriesEdit, ThisOnlyIsAnExceptionAndADeleteAnExdate) {
    const Date first = ymd(2027, 1, 4);
    run(addSeries(set_, weekly(first), ymd(2027, 1, 31)));
    const std::string uid = set_.series[0].uid;
    run(changeOccurrence(set_, uid, ymd(2027, 1, 11), Scope::ThisOnly, {1500, 1800, 1, "別"}, {}));
    run(deleteOccurrence(set_, uid, ymd(2027, 1, 25), Scope::ThisOnly));
    const Series& s = set_.series[0];
    ASSERT_EQ(s.exceptions.size(), 1u);
    EXPECT_EQ(s.exceptions[0].original, ymd(2027, 1, 11));
    EXPECT_EQ(s.exceptions[0].entry.text, "別");
    EXPECT_EQ(s.exdates, (std::vector<Date>{ymd(2027, 1, 25)}));
    // Changing all afterwards keeps the occurrence changed by itself.
    run(changeOccurrence(set_, uid, first, Scope::All, {1350, 1650, 0, "全部"}, {}));
    EXPECT_EQ(week(ymd(2027, 1, 11))[0].text.substr(0, 3), "別");
    EXPECT_EQ(week(ymd(2027, 1, 18))[0].text.substr(0, 6), "全部");
}

TEST_F(SeriesEdit, ACountedSeriesSplitKeepsItsNumberOfOccurrences) {
    const Date first = ymd(2027, 1, 4);
    run(addSeries(set_, weekly(first, {RepeatEnd::Kind::Count, {}, 6}), ymd(2027, 12, 31)));
    run(changeOccurrence(set_, set_.series[0].uid, ymd(2027, 1, 25), Scope::ThisAndFollowing,
                         {1500, 1800, 1, "後半"}, {}));
    ASSERT_EQ(set_.series.size(), 2u);
    EXPECT_EQ(set_.series[0].rule, "FREQ=WEEKLY;UNTIL=20270124T235959;BYDAY=MO");
    EXPECT_EQ(set_.series[1].rule, "FREQ=WEEKLY;COUNT=3;BYDAY=MO");
    EXPECT_EQ(daysInFiles(first, 8, "定例会議").size(), 3u);
    EXPECT_EQ(daysInFiles(first, 8, "後半"),
              (std::vector<Date>{ymd(2027, 1, 25), ymd(2027, 2, 1), ymd(2027, 2, 8)}));
}

TEST_F(SeriesEdit, ChangesMadeOutsideBecomeExceptionsAndDeletesExdates) {
    const Date first = ymd(2027, 1, 4);
    const Date monday2 = ymd(2027, 1, 11);
    const Date monday3 = ymd(2027, 1, 18);
    storage::makeWeekFolders(home_.path(), first);
    // The second week has an entry of the user's before the series' record.
    const ScheduleRecord own = single({2000, 2100, 0, "歯医者"}, addDays(monday2, 1));
    storage::appendWeekRecord(storage::weekFilePath(home_.path(), monday2), own);
    run(addSeries(set_, weekly(first), ymd(2027, 1, 31)));
    // Outside the program: the second occurrence's text changed in place, the user's own
    // entry before it deleted (which moves the record), the third occurrence deleted.
    const fs::path file2 = storage::weekFilePath(home_.path(), monday2);
    ScheduleRecord edited = single(kMeeting, monday2);
    edited.text = "変えた";
    storage::replaceWeekRecord(file2, 2, edited);
    storage::deleteWeekRecord(file2, 1);
    storage::deleteWeekRecord(storage::weekFilePath(home_.path(), monday3), 1);

    const SeriesWrite seen = reconcile(set_, home_.path());
    EXPECT_TRUE(seen.changes.empty());
    run(seen);
    const Series& s = set_.series[0];
    ASSERT_EQ(s.exceptions.size(), 1u);
    EXPECT_EQ(s.exceptions[0].original, monday2);
    EXPECT_EQ(s.exceptions[0].entry.text, "変えた");
    EXPECT_EQ(s.exdates, (std::vector<Date>{monday3}));
    EXPECT_EQ(s.written.size(), 3u);
    // Nothing is written again, and a second look finds nothing new.
    EXPECT_TRUE(week(monday3).empty());
    EXPECT_EQ(lookedAt(), placesForgotten());
}

TEST_F(SeriesEdit, AWriteACrashCutShortIsFinishedAtTheNextLook) {
    const Date first = ymd(2027, 1, 4);
    run(addSeries(set_, weekly(first), ymd(2027, 1, 17)));
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "delete" : "change");
        const SeriesSet before = set_;
        const SeriesWrite write =
            remove ? deleteOccurrence(set_, set_.series[0].uid, first, Scope::All)
                   : extendTo(set_, ymd(2027, 2, 14));
        ASSERT_GE(write.changes.size(), 2u);
        // The program stops after the first record.
        int made = 0;
        EXPECT_THROW(commit(home_.path(), before, write,
                            [&](const RecordChange& c) {
                                if (made++ == 1) throw std::runtime_error("killed");
                                return applyToFiles(files_, c);
                            }),
                     std::runtime_error);
        set_ = loadSeries(home_.path());
        run(reconcile(set_, home_.path()));
        if (remove) {
            EXPECT_TRUE(set_.series.empty());
            EXPECT_TRUE(daysInFiles(first, 8, "定例会議").empty());
        } else {
            EXPECT_EQ(daysInFiles(first, 8, "定例会議"),
                      occurrenceDays(set_.series[0], first, ymd(2027, 2, 14)));
            EXPECT_TRUE(set_.series[0].exdates.empty());
        }
    }
}

TEST_F(SeriesEdit, AYearlyMemoIsARecordBesideTheDaysOwnMemo) {
    const Date day = ymd(2027, 5, 3);
    storage::makeMemoFolders(home_.path(), 2027);
    const fs::path file = storage::memoFilePath(home_.path(), 2027, 5);
    storage::appendMemo(file, {3, "買い物"});
    Series s;
    s.kind = Kind::Memo;
    s.start = ymd(1990, 5, 3);
    s.rule = ruleText({Repeat::Yearly, {}}, s.start, false);
    s.memoText = "誕生日";
    run(addSeries(set_, s, ymd(2028, 6, 1)));
    const auto memos = storage::readMemos(file);
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_EQ(memos[0].text.substr(0, 9), "買い物");
    EXPECT_EQ(memos[1].encode(), (storage::MemoRecord{3, "誕生日"}).encode());
    EXPECT_EQ(storage::readMemos(storage::memoFilePath(home_.path(), 2028, 5)).size(), 1u);
    EXPECT_EQ(set_.series[0].written.size(), 39u);  // 1990 .. 2028
    run(deleteOccurrence(set_, set_.series[0].uid, day, Scope::All));
    EXPECT_EQ(storage::readMemos(file).size(), 1u);
    EXPECT_EQ(storage::readMemos(file)[0].text.substr(0, 9), "買い物");
    (void)day;
}

}  // namespace
}  // namespace diary::series

namespace diary::series {
namespace {

std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(SeriesEdit, AnExportWritesASeriesAsOneEventWithItsRuleNotItsOccurrences) {
    const Date first = ymd(2027, 1, 4);
    storage::makeWeekFolders(home_.path(), first);
    storage::appendWeekRecord(storage::weekFilePath(home_.path(), first),
                              single({2000, 2100, 0, "歯医者"}, addDays(first, 1)));
    run(addSeries(set_, weekly(first), ymd(2027, 3, 1)));
    const std::string uid = set_.series[0].uid;
    run(changeOccurrence(set_, uid, ymd(2027, 1, 11), Scope::ThisOnly, {1500, 1800, 1, "移動"},
                         {}));
    run(deleteOccurrence(set_, uid, ymd(2027, 1, 18), Scope::ThisOnly));
    const auto result =
        ical::exportCalendar(home_.path(), {{first, ymd(2027, 3, 1)}, false, false}, 0);
    ASSERT_TRUE(result);
    const std::string& text = result->text;
    // The user's own entry, the series, its changed occurrence.
    EXPECT_EQ(countOf(text, "BEGIN:VEVENT"), 3u) << text;
    EXPECT_EQ(result->entries, 1u);
    EXPECT_EQ(result->series, 1u);
    for (const char* line : {"RRULE:FREQ=WEEKLY;BYDAY=MO", "EXDATE:20270118T080000",
                             "RECURRENCE-ID:20270111T080000", "SUMMARY:定例会議"}) {
        EXPECT_EQ(countOf(text, std::string(line) + "\r\n"), 1u) << line << "\n" << text;
    }
    EXPECT_EQ(countOf(text, "UID:" + uid + "\r\n"), 2u);
    EXPECT_EQ(countOf(text, "X-RUKANOTE"), 0u);
    EXPECT_EQ(countOf(text, "DTSTAMP:"), 3u);
}

}  // namespace
}  // namespace diary::series
