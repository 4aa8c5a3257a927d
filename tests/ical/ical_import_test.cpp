#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <fstream>
#include <thread>

#include "ical/icalendar.h"
#include "ical/series_file.h"
#include "ical/zone_names.h"
#include "ical_fixture.h"
#include "support/file_faults.h"
#include "text/cp932.h"

namespace diary::ical {
namespace {

// Writes a plan into a home through a store of its own, as the program's store does: its
// records, and its series with their occurrences through 2026.
bool applyTo(const testing::TempHome& home, const ImportPlan& plan) {
    store::DiaryFiles files(home.path());
    if (!applyImport(files, plan)) return false;
    applyImportedSeries(files, plan, testing::ymd(2026, 12, 31));
    return true;
}

namespace fs = std::filesystem;
using testing::addEntries;
using testing::addMemo;
using testing::dataFiles;
using testing::entryOf;
using testing::fixtureWeek;
using testing::kFixtureMonday;
using testing::TempHome;
using testing::ymd;

const DateRange kYear2026{ymd(2026, 1, 1), ymd(2026, 12, 31)};

// A calendar as a calendar service writes it: time zone definitions, UTC times, a weekly
// rule with an exception and a moved occurrence, all-day and multi-day events, and long
// Japanese text folded over lines, one fold inside a character. The tests run with the
// computer's time zone Asia/Tokyo (UTC+9).
const char* const kServiceCalendar =
    "BEGIN:VCALENDAR\r\n"
    "PRODID:-//Example Corp//Calendar 70.9054//EN\r\n"
    "VERSION:2.0\r\n"
    "CALSCALE:GREGORIAN\r\n"
    "METHOD:PUBLISH\r\n"
    "X-WR-CALNAME:仕事\r\n"
    "X-WR-TIMEZONE:Asia/Tokyo\r\n"
    "BEGIN:VTIMEZONE\r\n"
    "TZID:America/New_York\r\n"
    "X-LIC-LOCATION:America/New_York\r\n"
    "BEGIN:DAYLIGHT\r\n"
    "TZOFFSETFROM:-0500\r\n"
    "TZOFFSETTO:-0400\r\n"
    "TZNAME:EDT\r\n"
    "DTSTART:19700308T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
    "END:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\n"
    "TZOFFSETFROM:-0400\r\n"
    "TZOFFSETTO:-0500\r\n"
    "TZNAME:EST\r\n"
    "DTSTART:19701101T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
    "END:STANDARD\r\n"
    "END:VTIMEZONE\r\n"
    "BEGIN:VTIMEZONE\r\n"
    "TZID:Asia/Tokyo\r\n"
    "X-LIC-LOCATION:Asia/Tokyo\r\n"
    "BEGIN:STANDARD\r\n"
    "TZOFFSETFROM:+0900\r\n"
    "TZOFFSETTO:+0900\r\n"
    "TZNAME:JST\r\n"
    "DTSTART:19700101T000000\r\n"
    "END:STANDARD\r\n"
    "END:VTIMEZONE\r\n"
    "BEGIN:VEVENT\r\n"
    "DTSTART:20260512T000000Z\r\n"
    "DTEND:20260512T003000Z\r\n"
    "DTSTAMP:20260501T000000Z\r\n"
    "UID:utc-1@example.com\r\n"
    "SUMMARY:朝会\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "DTSTART;TZID=America/New_York:20260511T210000\r\n"
    "DTEND;TZID=America/New_York:20260511T220000\r\n"
    "DTSTAMP:20260501T000000Z\r\n"
    "UID:ny-1@example.com\r\n"
    // 東京オフィスとニューヨーク支社の定例会議について, folded inside "ニ" (E3 83 8B).
    "SUMMARY:東京オフィスと\xE3\x83\r\n"
    " \x8Bューヨーク支社の定例会議について\r\n"
    "DESCRIPTION:議題は別紙\\, 資料は共有フォルダ\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "DTSTART;TZID=Asia/Tokyo:20260504T093000\r\n"
    "DTEND;TZID=Asia/Tokyo:20260504T100000\r\n"
    "RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=4\r\n"
    "EXDATE;TZID=Asia/Tokyo:20260511T093000\r\n"
    "DTSTAMP:20260501T000000Z\r\n"
    "UID:weekly-1@example.com\r\n"
    "SUMMARY:週次レビュー\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "DTSTART;TZID=Asia/Tokyo:20260518T110000\r\n"
    "DTEND;TZID=Asia/Tokyo:20260518T113000\r\n"
    "RECURRENCE-ID;TZID=Asia/Tokyo:20260518T093000\r\n"
    "DTSTAMP:20260501T000000Z\r\n"
    "UID:weekly-1@example.com\r\n"
    "SUMMARY:週次レビュー（時間変更）\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "DTSTART;VALUE=DATE:20260513\r\n"
    "DTEND;VALUE=DATE:20260514\r\n"
    "DTSTAMP:20260501T000000Z\r\n"
    "UID:allday-1@example.com\r\n"
    "SUMMARY:創立記念日\r\n"
    "TRANSP:TRANSPARENT\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "DTSTART;VALUE=DATE:20260515\r\n"
    "DTEND;VALUE=DATE:20260518\r\n"
    "DTSTAMP:20260501T000000Z\r\n"
    "UID:trip-1@example.com\r\n"
    "SUMMARY:出張\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "DTSTART:20260514T230000\r\n"
    "DTEND:20260515T010000\r\n"
    "DTSTAMP:20260501T000000Z\r\n"
    "UID:bus-1@example.com\r\n"
    "SUMMARY:夜行バス\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "DTSTART:20260514T220000\r\n"
    "DTEND:20260515T000000\r\n"
    "DTSTAMP:20260501T000000Z\r\n"
    "UID:late-1@example.com\r\n"
    "SUMMARY:夜の作業\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "DTSTART:20260513T030000Z\r\n"
    "DTEND:20260513T040000Z\r\n"
    "DTSTAMP:20260501T000000Z\r\n"
    "UID:red-1@example.com\r\n"
    "SUMMARY:赤い予定\r\n"
    "COLOR:maroon\r\n"
    "END:VEVENT\r\n"
    "END:VCALENDAR\r\n";

struct Expected {
    Date monday;
    int d, h1, m1, h2, m2;
    float colour;
    std::string text;
};

std::vector<PlannedEntry> plannedOf(const std::vector<Expected>& list) {
    std::vector<PlannedEntry> out;
    for (const Expected& e : list) {
        auto r = entryOf(e.monday, e.d, e.h1, e.m1, e.h2, e.m2, e.colour, e.text);
        r.text = cp932::decode(cp932::toField(r.text, 40));
        out.push_back({e.monday, r});
    }
    return out;
}

const Date kWeek0504 = ymd(2026, 5, 4);
const Date kWeek0511 = ymd(2026, 5, 11);
const Date kWeek0518 = ymd(2026, 5, 18);
const Date kWeek0525 = ymd(2026, 5, 25);

TEST(IcalImport, ACalendarServiceExportGivesTheExpectedEntriesAndMemos) {
    TempHome home;
    addMemo(home.path(), ymd(2026, 5, 16), "先約");
    const ParsedCalendar calendar = ParsedCalendar::parse(kServiceCalendar);
    EXPECT_EQ(calendar.eventCount(), 9u);
    const auto plan = planImport(calendar, home.path(), kYear2026);
    ASSERT_TRUE(plan);

    const std::vector<PlannedEntry> expected = plannedOf({
        {kWeek0511, 2, 9, 0, 9, 30, 0.0f, "朝会"},  // 00:00Z
        // 21:00 in New York (EDT, -4) is 10:00 the next day in Tokyo; the text is cut
        // at 40 bytes, 20 double-byte characters.
        {kWeek0511, 2, 10, 0, 11, 0, 0.0f, "東京オフィスとニューヨーク支社の定例会議"},
        {kWeek0511, 4, 22, 0, 24, 0, 0.0f, "夜の作業"},  // ends at the next midnight
        {kWeek0511, 3, 12, 0, 13, 0, 4.0f, "赤い予定"},  // the diary's red
    });
    ASSERT_EQ(plan->entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(plan->entries[i], expected[i])
            << "entry " << i << ": " << expected[i].record.text;
    }
    EXPECT_EQ(plan->memos, (std::vector<PlannedMemo>{
                               {ymd(2026, 5, 13), cp932::decode(cp932::toField("創立記念日", 100))},
                               {ymd(2026, 5, 15), cp932::decode(cp932::toField("出張", 100))},
                               {ymd(2026, 5, 17), cp932::decode(cp932::toField("出張", 100))},
                           }));
    EXPECT_EQ(plan->skippedAllDay, 1u);  // 16 May already has a memo
    EXPECT_EQ(plan->skippedMidnight, 1u);
    EXPECT_EQ(plan->skippedDuplicate, 0u);
    // The weekly review is a series of the diary, with its EXDATE and its moved occurrence.
    ASSERT_EQ(plan->series.size(), 1u);
    const series::Series& weekly = plan->series[0];
    EXPECT_EQ(weekly.uid, "weekly-1@example.com");
    EXPECT_EQ(weekly.start, kWeek0504);
    EXPECT_EQ(weekly.rule, "FREQ=WEEKLY;COUNT=4;BYDAY=MO");
    EXPECT_EQ(weekly.exdates, std::vector<Date>{kWeek0511});
    ASSERT_EQ(weekly.exceptions.size(), 1u);
    EXPECT_EQ(weekly.exceptions[0].original, kWeek0518);

    ASSERT_TRUE(applyTo(home, *plan));
    // Its occurrences are written byte for byte as the same events one by one would be.
    for (const PlannedEntry& occurrence : plannedOf({
             {kWeek0504, 1, 9, 30, 10, 0, 0.0f, "週次レビュー"},
             {kWeek0518, 1, 11, 0, 11, 30, 0.0f, "週次レビュー（時間変更）"},
             {kWeek0525, 1, 9, 30, 10, 0, 0.0f, "週次レビュー"},
         })) {
        const auto records = storage::readWeek(
            storage::weekFilePath(home.path(), occurrence.monday), storage::IfMissing::ReadEmpty);
        ASSERT_EQ(records.size(), 1u) << compactDateText(occurrence.monday);
        EXPECT_EQ(records[0].encode(), occurrence.record.encode());
    }
    ASSERT_TRUE(series::loadSeries(home.path()).find("weekly-1@example.com"));
    const auto week = storage::readWeek(storage::weekFilePath(home.path(), kWeek0511),
                                        storage::IfMissing::ReadEmpty);
    ASSERT_EQ(week.size(), 4u);
    // 朝会 on Tuesday: x 1330, 9:00 = 1650, 9:30 = 1800, black, 2026-05-12 = 46154.
    EXPECT_EQ(week[0].encode(),
              testing::hexBytes("32 05 72 06 08 07 00 00 00 00 92 A9 89 EF"
                                "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
                                "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
                                "00 00 00 00 40 89 E6 40"));
    const auto memos = storage::readMemos(storage::memoFilePath(home.path(), 2026, 5));
    ASSERT_EQ(memos.size(), 4u);
    EXPECT_EQ(cp932::trimRight(memos[1].text), "創立記念日");
    EXPECT_EQ(cp932::trimRight(memos[0].text), "先約");
}

TEST(IcalImport, ImportingTwiceAddsNothing) {
    TempHome home;
    const ParsedCalendar calendar = ParsedCalendar::parse(kServiceCalendar);
    const auto first = planImport(calendar, home.path(), kYear2026);
    ASSERT_TRUE(first);
    ASSERT_TRUE(applyTo(home, *first));
    const auto files = dataFiles(home.path());

    const auto again = planImport(calendar, home.path(), kYear2026);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->entries.empty());
    EXPECT_TRUE(again->memos.empty());
    EXPECT_TRUE(again->series.empty());
    EXPECT_EQ(again->skippedDuplicate,
              first->entries.size() + first->memos.size() + first->series.size());
    ASSERT_TRUE(applyTo(home, *again));
    EXPECT_EQ(dataFiles(home.path()), files);
}

TEST(IcalImport, ExportThenImportIntoAnEmptyHomeGivesTheSameFiles) {
    TempHome source;
    addEntries(source.path(), kFixtureMonday, fixtureWeek());
    const Date nextMonday = addDays(kFixtureMonday, 7);
    addEntries(source.path(), nextMonday, {entryOf(nextMonday, 1, 8, 0, 21, 0, 1.0f, "終日作業")});
    addMemo(source.path(), ymd(2026, 5, 13), "会議資料\r\n準備する");
    addMemo(source.path(), ymd(2026, 5, 20), "ゴミの日");

    const auto range = storedWeeksRange(source.path());
    ASSERT_TRUE(range);
    const auto exported = exportCalendar(source.path(), {*range, true, false}, 0);
    ASSERT_TRUE(exported);

    TempHome target;
    const auto plan = planImport(ParsedCalendar::parse(exported->text), target.path(),
                                 defaultExpansionRange(ymd(2026, 5, 20)));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->entries.size(), 9u);
    ASSERT_TRUE(applyTo(target, *plan));
    EXPECT_EQ(dataFiles(target.path()), dataFiles(source.path()));
}

// An imported series stays one: exported again it is one event with its rule, its EXDATE
// and its moved occurrence, and that export imported into another diary gives the same
// files and series.
TEST(IcalImport, AnImportedSeriesIsExportedAsOneEventWithItsRuleAndExceptions) {
    const std::string calendar =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
        "BEGIN:VEVENT\r\nUID:w@x\r\nDTSTART:20260504T093000\r\nDTEND:20260504T100000\r\n"
        "RRULE:FREQ=WEEKLY;COUNT=6;BYDAY=MO\r\nEXDATE:20260511T093000\r\nSUMMARY:週次\r\n"
        "END:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:w@x\r\nRECURRENCE-ID:20260518T093000\r\n"
        "DTSTART:20260519T140000\r\nDTEND:20260519T150000\r\nSUMMARY:週次（火）\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:y@x\r\nDTSTART;VALUE=DATE:20260520\r\nRRULE:FREQ=YEARLY\r\n"
        "SUMMARY:誕生日\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    TempHome source;
    const auto plan = planImport(ParsedCalendar::parse(calendar), source.path(), kYear2026);
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->entries.empty());
    EXPECT_TRUE(plan->memos.empty());
    ASSERT_EQ(plan->series.size(), 2u);
    ASSERT_TRUE(applyTo(source, *plan));
    EXPECT_EQ(storage::readWeek(storage::weekFilePath(source.path(), ymd(2026, 5, 18)),
                                storage::IfMissing::ReadEmpty)
                  .size(),
              1u);

    const auto memos = storage::readMemos(storage::memoFilePath(source.path(), 2026, 5));
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_EQ(memos[0].day, 20);
    EXPECT_EQ(cp932::trimRight(memos[0].text), "誕生日");

    const auto exported = exportCalendar(source.path(), {kYear2026, true, false}, 0);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->series, 2u);
    EXPECT_EQ(exported->entries, 0u);  // the occurrences go out as their series only
    EXPECT_EQ(exported->memos, 0u);
    for (const char* part : {"RRULE:FREQ=WEEKLY;COUNT=6;BYDAY=MO", "EXDATE:20260511T093000",
                             "RECURRENCE-ID:20260518T093000", "DTSTART:20260519T140000",
                             "RRULE:FREQ=YEARLY", "UID:w@x", "UID:y@x"})
        EXPECT_NE(exported->text.find(part), std::string::npos) << part << "\n" << exported->text;

    TempHome target;
    const auto again = planImport(ParsedCalendar::parse(exported->text), target.path(), kYear2026);
    ASSERT_TRUE(again);
    ASSERT_TRUE(applyTo(target, *again));
    EXPECT_EQ(dataFiles(target.path()), dataFiles(source.path()));
    const auto seriesOf = [](const fs::path& home) {
        series::SeriesSet set = series::loadSeries(home);
        for (series::Series& s : set.series) {
            s.written.clear();  // the records' places may differ, not what they are
        }
        return set;
    };
    EXPECT_EQ(seriesOf(target.path()), seriesOf(source.path()));
}

TEST(IcalImport, RecurringEventsAreExpandedWithinTheChosenSpanOnly) {
    TempHome home;
    const std::string calendar =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
        // An RDATE beside its rule: no series of the diary, its occurrences are records.
        "BEGIN:VEVENT\r\nUID:daily\r\nDTSTART:20200106T080000\r\nDTEND:20200106T081500\r\n"
        "RRULE:FREQ=DAILY\r\nRDATE:20200107T080000\r\nSUMMARY:体操\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:extra\r\nDTSTART:20260301T120000\r\nDURATION:PT45M\r\n"
        "RDATE:20260302T120000,20290101T120000\r\nSUMMARY:臨時\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:cancelled\r\nDTSTART:20260302T150000\r\nSTATUS:CANCELLED\r\n"
        "SUMMARY:中止\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    const auto plan = planImport(ParsedCalendar::parse(calendar), home.path(),
                                 {ymd(2026, 3, 1), ymd(2026, 3, 7)});
    ASSERT_TRUE(plan);
    std::vector<std::pair<Date, std::string>> got;
    for (const auto& e : plan->entries)
        got.push_back({fromOleDate(e.record.date), cp932::trimRight(e.record.text)});
    EXPECT_EQ(got, (std::vector<std::pair<Date, std::string>>{{ymd(2026, 3, 1), "体操"},
                                                              {ymd(2026, 3, 2), "体操"},
                                                              {ymd(2026, 3, 3), "体操"},
                                                              {ymd(2026, 3, 4), "体操"},
                                                              {ymd(2026, 3, 5), "体操"},
                                                              {ymd(2026, 3, 6), "体操"},
                                                              {ymd(2026, 3, 7), "体操"},
                                                              {ymd(2026, 3, 1), "臨時"},
                                                              {ymd(2026, 3, 2), "臨時"}}));
    EXPECT_EQ(plan->entries[7].record.y2 - plan->entries[7].record.y1, 45 * 5);
    EXPECT_EQ(plan->skippedCancelled, 1u);
    EXPECT_EQ(defaultExpansionRange(ymd(2026, 5, 20)),
              (DateRange{ymd(2025, 5, 20), ymd(2028, 5, 20)}));
}

// The records of one event as a calendar server keeps it (a series with its exceptions):
// each names the occurrence it is, whatever the diary holds.
TEST(IcalImport, TheRecordsOfAnEventNameTheirOccurrences) {
    const auto event = [](const std::string& body) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n" + body + "END:VCALENDAR\r\n";
    };
    const std::string series = event(
        "BEGIN:VEVENT\r\nUID:w\r\nDTSTART:20260302T100000\r\nDTEND:20260302T110000\r\n"
        "RRULE:FREQ=WEEKLY;COUNT=4\r\nEXDATE:20260309T100000\r\nSUMMARY:週\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:w\r\nRECURRENCE-ID:20260316T100000\r\n"
        "DTSTART:20260317T130000\r\nDTEND:20260317T140000\r\nSUMMARY:移動\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:w\r\nRECURRENCE-ID:20260323T100000\r\nSTATUS:CANCELLED\r\n"
        "DTSTART:20260323T100000\r\nSUMMARY:中止\r\nEND:VEVENT\r\n");
    std::vector<std::tuple<Date, std::string, std::string>> got;
    for (const EventRecord& r : recordsOfEvent(series, kYear2026, 100)) {
        ASSERT_EQ(r.kind, EventRecord::Kind::Entry);
        const auto record = storage::ScheduleRecord::decode(r.bytes);
        EXPECT_EQ(fromOleDate(record.date), r.day);
        got.emplace_back(r.day, cp932::trimRight(record.text), r.recurrenceId);
    }
    EXPECT_EQ(got, (std::vector<std::tuple<Date, std::string, std::string>>{
                       {ymd(2026, 3, 2), "週", "20260302T100000"},
                       {ymd(2026, 3, 17), "移動", "20260316T100000"}}));

    // A single event names none; a memo's occurrence is named by its date, a UTC one so.
    const struct {
        const char* event;
        EventRecord::Kind kind;
        const char* lastOccurrence;
    } named[] = {
        {"BEGIN:VEVENT\r\nUID:s\r\nDTSTART:20260302T100000Z\r\nSUMMARY:一度\r\nEND:VEVENT\r\n",
         EventRecord::Kind::Entry, ""},
        {"BEGIN:VEVENT\r\nUID:y\r\nDTSTART;VALUE=DATE:20260305\r\nRRULE:FREQ=YEARLY\r\n"
         "SUMMARY:誕生日\r\nEND:VEVENT\r\n",
         EventRecord::Kind::Memo, "20260305"},
        {"BEGIN:VEVENT\r\nUID:u\r\nDTSTART:20260302T010000Z\r\nRRULE:FREQ=DAILY;COUNT=2\r\n"
         "SUMMARY:朝\r\nEND:VEVENT\r\n",
         EventRecord::Kind::Entry, "20260303T010000Z"},
    };
    for (const auto& c : named) {
        const auto records = recordsOfEvent(event(c.event), kYear2026, 100);
        ASSERT_FALSE(records.empty()) << c.event;
        EXPECT_EQ(records.back().kind, c.kind) << c.event;
        EXPECT_EQ(records.back().recurrenceId, c.lastOccurrence) << c.event;
    }

    // More occurrences than asked for, or an exception that cannot be read, refuse it all.
    for (const char* refused :
         {"BEGIN:VEVENT\r\nUID:m\r\nDTSTART:20260302T100000\r\nRRULE:FREQ=DAILY\r\n"
          "SUMMARY:毎日\r\nEND:VEVENT\r\n",
          "BEGIN:VEVENT\r\nUID:w\r\nDTSTART:20260302T100000\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n"
          "SUMMARY:週\r\nEND:VEVENT\r\n"
          "BEGIN:VEVENT\r\nUID:w\r\nRECURRENCE-ID:20260309T100000\r\n"
          "DTSTART;TZID=Nowhere/Atall:20260309T100000\r\nSUMMARY:週\r\nEND:VEVENT\r\n"})
        EXPECT_THROW(recordsOfEvent(event(refused), kYear2026, 100), BadCalendar) << refused;
}

TEST(IcalImport, TextsAreCutAtACharacterBoundaryAndMemosKeepTheirLineBreaks) {
    TempHome home;
    // An emptied memo stays as a record of blanks; the import writes over it.
    addMemo(home.path(), ymd(2026, 6, 2), std::string(100, ' '));
    const std::string calendar =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
        "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260601T090000\r\nDTEND:20260601T100000\r\n"
        "SUMMARY:aあいうえおかきくけこさしすせそたちつてとな\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:b\r\nDTSTART;VALUE=DATE:20260602\r\nSUMMARY:買い物\r\n"
        "DESCRIPTION:買い物\\n牛乳\\nパン\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    const auto plan = planImport(ParsedCalendar::parse(calendar), home.path(), kYear2026);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->entries.size(), 1u);
    // 1 + 2 x 19 = 39 bytes: the 20th double-byte character does not fit and a blank pads.
    EXPECT_EQ(cp932::encode(plan->entries[0].record.text),
              cp932::encode("aあいうえおかきくけこさしすせそたちつて") + " ");
    ASSERT_TRUE(applyTo(home, *plan));
    const auto memos = storage::readMemos(storage::memoFilePath(home.path(), 2026, 6));
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_EQ(cp932::trimRight(memos[0].text), "買い物\r\n牛乳\r\nパン");
}

// An entry's line break is stored as CR LF, as the Windows program's text box stores it.
TEST(IcalImport, AnEntrysLineBreakIsStoredAsCrLf) {
    TempHome home;
    const std::string calendar =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
        "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260601T090000\r\nDTEND:20260601T100000\r\n"
        "SUMMARY:歯医者\\n10時\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    const auto plan = planImport(ParsedCalendar::parse(calendar), home.path(), kYear2026);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->entries.size(), 1u);
    EXPECT_EQ(cp932::trimRight(plan->entries[0].record.text), "歯医者\r\n10時");
}

std::string cutInHalf(std::string_view text) {
    return std::string(text.substr(0, text.size() / 2));
}

TEST(IcalImport, BadInputIsRefusedWithAMessageAndNothingIsWritten) {
    const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n";
    const std::string tail = "END:VCALENDAR\r\n";
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // a part of the message
    };
    const std::vector<Case> cases = {
        {"plain text", "これはメモです\nBEGIN:VCALENDAR\n",
         "iCalendar形式のファイルではありません"},
        {"empty", "", "iCalendar形式のファイルではありません"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "iCalendar形式のファイルではありません"},
        {"binary after a calendar head", head + std::string("\0\x01\x02", 3) + tail,
         "iCalendar形式のファイルではありません"},
        {"not UTF-8", head + "BEGIN:VEVENT\r\nSUMMARY:\x89\xEF\x8B\x63\r\nEND:VEVENT\r\n" + tail,
         "iCalendar形式のファイルではありません"},
        {"truncated", cutInHalf(kServiceCalendar), "途中で切れています"},
        {"50 MB", head + std::string(50u * 1024 * 1024, 'X') + "\r\n" + tail, "大きすぎます"},
        {"no DTSTART",
         head +
             "BEGIN:VEVENT\r\nUID:a\r\nDTEND:20260601T100000\r\nSUMMARY:開始なし\r\nEND:"
             "VEVENT\r\n" +
             tail,
         "開始日時（DTSTART）のない予定があります：「開始なし」"},
        {"unknown TZID",
         head +
             "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;TZID=Mars/"
             "Olympus:20260601T090000\r\nSUMMARY:火星\r\nEND:VEVENT\r\n" +
             tail,
         "タイムゾーン「Mars/Olympus」が分かりません"},
        {"unreadable DTSTART",
         head +
             "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:2026-06-01 9時\r\nSUMMARY:壊れた\r\nEND:VEVENT\r\n" +
             tail,
         "予定「壊れた」に読み取れない行があります"},
        {"unreadable RRULE",
         head +
             "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260601T090000\r\nRRULE:FREQ=SOMETIMES\r\nSUMMARY:"
             "謎\r\nEND:VEVENT\r\n" +
             tail,
         "予定「謎」"},
        {"year out of range",
         head +
             "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:00010101T090000\r\nSUMMARY:古代\r\nEND:VEVENT\r\n" +
             tail,
         "扱える範囲"},
        {"a rule every minute",
         head +
             "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260101T000000\r\nRRULE:FREQ=MINUTELY\r\nSUMMARY:"
             "毎分\r\nEND:VEVENT\r\n" +
             tail,
         "繰り返しの予定が多すぎます"},
        {"a counted rule every second from long before the span",
         head +
             "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20000101T000000\r\nRRULE:FREQ=SECONDLY;COUNT="
             "900000000\r\n"
             "SUMMARY:毎秒\r\nEND:VEVENT\r\n" +
             tail,
         "繰り返しの予定が多すぎます"},
    };
    for (const Case& c : cases) {
        TempHome home;
        std::string message;
        try {
            const auto plan = planImport(ParsedCalendar::parse(c.text), home.path(), kYear2026);
            if (plan) applyTo(home, *plan);
        } catch (const BadCalendar& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        EXPECT_TRUE(fs::is_empty(home.path())) << c.name << ": nothing is written";
    }
}

// A calendar of one timed event on 1 June 2026 at 9:00 in the zone `tzid`, with no
// definition of that zone.
std::string eventInZone(const std::string& tzid) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
           "BEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=" +
           tzid + ":20260601T090000\r\nSUMMARY:会議\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

#ifndef _WIN32  // The zone folder, devices and FIFOs of a POSIX system.
std::string refusalOf(const std::string& text) {
    try {
        (void)ParsedCalendar::parse(text);
    } catch (const BadCalendar& e) {
        return e.what();
    }
    return "(read)";
}

// A TZID without a VTIMEZONE names a file of the zone folder: anything but a name of the
// time zone database would let a calendar open any file, a device or a FIFO. Each hostile
// name points at a real zone file (a copy of Tokyo's), so a name that reached the file
// would be read and the event imported.
TEST(IcalImport, ATimeZoneNameIsNeverTakenAsAPath) {
    TempHome home;
    const fs::path zoneFile = home.path() / "zone";
    fs::copy_file("/usr/share/zoneinfo/Asia/Tokyo", zoneFile);
    const fs::path fifo = home.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string up = "../../../../../../../../../..";
    const std::vector<std::string> hostile = {
        up + zoneFile.string(),
        zoneFile.string(),
        "/" + up + zoneFile.string(),
        "/freeassociation.sourceforge.net/Tzfile/" + up + zoneFile.string(),
        "Asia/../" + up + zoneFile.string(),
        up + "/dev/zero",
        "/proc/self/mem",
        up + fifo.string(),
        "Asia/Tokyo/",
        "zone.tab",  // a file of the zone folder that is no zone
        "",
    };
    // Should the FIFO be opened, this writer gives it Tokyo's zone, so that the import
    // goes on (and imports) instead of hanging; a FIFO left alone the test opens itself at
    // the end to let the writer go.
    std::atomic<bool> parsed{false};
    std::atomic<bool> fifoOpened{false};
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        if (!parsed) {
            fifoOpened = true;
            const std::string bytes = testing::readFileBytes(zoneFile);
            (void)!::write(fd, bytes.data(), bytes.size());
        }
        ::close(fd);
    });
    std::vector<std::string> refusals;
    for (const std::string& name : hostile) refusals.push_back(refusalOf(eventInZone(name)));
    parsed = true;
    const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (release >= 0) ::close(release);

    EXPECT_FALSE(fifoOpened);
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        EXPECT_EQ(refusals[i], "予定「会議」のタイムゾーン「" + hostile[i] + "」が分かりません。")
            << hostile[i];
    }
}

#endif

TEST(IcalImport, ZoneNamesOfTheDatabaseAndOfWindowsAreTakenWithoutADefinition) {
    TempHome home;
    struct Case {
        const char* tzid;
        int hour;  // in Tokyo
    };
    const std::vector<Case> cases = {
        {"America/New_York", 22},  // EDT, -4: 9:00 is 22:00 in Tokyo
        {"Japan", 9},              // a link of the database
        {"Etc/UTC", 18},
        {"/freeassociation.sourceforge.net/Tzfile/Europe/London", 17},  // BST, +1
        {"/mozilla.org/20050126_1/Europe/Paris", 16},                   // CEST, +2
        // Windows zone names, as Outlook and Exchange write them without a VTIMEZONE
        {"Tokyo Standard Time", 9},
        {"Eastern Standard Time", 22},    // America/New_York
        {"W. Europe Standard Time", 16},  // Europe/Berlin
    };
    for (const Case& c : cases) {
        const auto plan =
            planImport(ParsedCalendar::parse(eventInZone(c.tzid)), home.path(), kYear2026);
        ASSERT_TRUE(plan);
        ASSERT_EQ(plan->entries.size(), 1u) << c.tzid;
        EXPECT_EQ(plan->entries[0].record.y1, week::yOfTime(c.hour, 0)) << c.tzid;
    }
}

TEST(IcalImport, ZoneNamesAreTakenFromTheDatabaseListOnly) {
    const auto names = detail::zoneNamesOf(
        "# version 2025b\n"
        "R d 1916 o - Jun 14 23s 1 S\n"
        "Z Asia/Tokyo 9:18:59 - LMT 1887 D 31 15u\n"
        "9 - J\n"
        "L Asia/Tokyo Japan\n"
        "Z ../../dev/zero 0 - X\n"
        "L Etc/UTC /etc/passwd\n");
    EXPECT_EQ(names, (std::set<std::string, std::less<>>{"Asia/Tokyo", "Japan"}));
    for (const char* good :
         {"Asia/Tokyo", "America/Argentina/Buenos_Aires", "Etc/GMT+9", "America/Port-au-Prince"})
        EXPECT_TRUE(detail::looksLikeZoneName(good)) << good;
    for (const char* bad : {"", "/Asia/Tokyo", "Asia//Tokyo", "Asia/Tokyo/", "..", "Asia/../x",
                            "./Asia/Tokyo", "Asia/Tokyo\n", "Asia\\Tokyo", "Asia/To kyo"})
        EXPECT_FALSE(detail::looksLikeZoneName(bad)) << bad;
}

// Calendars of other programs write properties with empty values (RFC 5545 allows them),
// and the diary's own export writes an empty SUMMARY for a blank entry: the event is read
// without them and they are counted.
TEST(IcalImport, EmptyOrUnreadablePropertiesAreLeftOutAndCounted) {
    TempHome home;
    const std::string calendar =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Mail 16.0//EN\r\n"
        "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260601T090000\r\nDTEND:20260601T100000\r\n"
        "SUMMARY:\r\nLOCATION:\r\nDESCRIPTION:\r\nCATEGORIES:\r\n"
        "X-MICROSOFT-CDO-BUSYSTATUS:\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20260602T090000\r\nDTEND:tomorrow\r\n"
        "SUMMARY:終わり不明\r\nLOCATION:\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    const ParsedCalendar parsed = ParsedCalendar::parse(calendar);
    EXPECT_EQ(parsed.eventCount(), 2u);
    const auto plan = planImport(parsed, home.path(), kYear2026);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->skippedProperties, 7u);
    EXPECT_TRUE(plan->unreadable.empty());
    EXPECT_EQ(plan->entries, plannedOf({
                                 {ymd(2026, 6, 1), 1, 9, 0, 10, 0, 0.0f, ""},
                                 {ymd(2026, 6, 1), 2, 9, 0, 9, 0, 0.0f, "終わり不明"},
                             }));
}

TEST(IcalImport, ABlankEntryComesBackFromTheDiarysOwnExport) {
    TempHome source;
    addEntries(source.path(), kFixtureMonday,
               {entryOf(kFixtureMonday, 1, 9, 0, 10, 0, 0.0f, std::string(40, ' ')),
                entryOf(kFixtureMonday, 2, 9, 0, 10, 0, 4.0f, "歯医者")});
    const auto exported =
        exportCalendar(source.path(), {*storedWeeksRange(source.path()), true, false}, 0);
    ASSERT_TRUE(exported);
    TempHome target;
    const auto plan = planImport(ParsedCalendar::parse(exported->text), target.path(),
                                 defaultExpansionRange(ymd(2026, 5, 20)));
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->unreadable.empty());
    ASSERT_TRUE(applyTo(target, *plan));
    EXPECT_EQ(testing::weekFiles(target.path()), testing::weekFiles(source.path()));
}

// Only what places an event in time refuses it, and it refuses that event alone: the
// others are imported and the plan lists the refused one with the reason.
TEST(IcalImport, OneEventThatCannotBeReadLeavesTheOthersToBeImported) {
    TempHome home;
    const std::string good =
        "BEGIN:VEVENT\r\nUID:g\r\nDTSTART:20260601T090000\r\nDTEND:20260601T100000\r\n"
        "SUMMARY:読める\r\nEND:VEVENT\r\n";
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:開始なし\r\nEND:VEVENT\r\n",
         "開始日時（DTSTART）のない予定があります：「開始なし」"},
        {"BEGIN:VEVENT\r\nUID:b\r\nDTSTART:\r\nSUMMARY:空の開始\r\nEND:VEVENT\r\n",
         "予定「空の開始」に読み取れない行があります。"},
        {"BEGIN:VEVENT\r\nUID:b\r\nDTSTART;TZID=../../../dev/zero:20260601T090000\r\n"
         "SUMMARY:穴\r\nEND:VEVENT\r\n",
         "予定「穴」のタイムゾーン「../../../dev/zero」が分かりません。"},
        {"BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20260601T090000\r\nRRULE:FREQ=SOMETIMES\r\n"
         "SUMMARY:謎\r\nEND:VEVENT\r\n",
         "予定「謎」に読み取れない行があります。"},
        {"BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20260601T090000\r\nEXDATE:someday\r\n"
         "SUMMARY:除外\r\nEND:VEVENT\r\n",
         "予定「除外」に読み取れない行があります。"},
    };
    for (const auto& [event, reason] : bad) {
        const std::string calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n" + event +
                                     good + event + "END:VCALENDAR\r\n";
        const auto plan = planImport(ParsedCalendar::parse(calendar), home.path(), kYear2026);
        ASSERT_TRUE(plan) << reason;
        ASSERT_EQ(plan->entries.size(), 1u) << reason;
        EXPECT_EQ(cp932::trimRight(plan->entries[0].record.text), "読める");
        ASSERT_EQ(plan->unreadable.size(), 2u) << reason;
        EXPECT_EQ(plan->unreadable[0].rfind(reason, 0), 0u) << plan->unreadable[0];
        EXPECT_TRUE(fs::is_empty(home.path()));
    }
}

// An import writes each file once (one write, one flush), whatever number of entries or
// memos goes to it, and flushes each folder it wrote into once, at the end.
TEST(IcalImport, EachFileIsWrittenOnceAndEachFolderFlushedOnce) {
    TempHome home;
    addMemo(home.path(), ymd(2026, 6, 2), std::string(100, ' '));  // an emptied memo
    std::string calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n";
    const auto event = [&](const char* uid, const char* start, const char* summary) {
        calendar += std::string("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTART" + start +
                    "\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\n";
    };
    for (const char* day : {"20260601", "20260602", "20260607"})  // one week
        event(day, (std::string(":") + day + "T090000").c_str(), "朝");
    event("y1", ":20261231T090000", "年末");  // the week of 28 December 2026
    event("y2", ":20270104T090000", "年始");
    event("m1", ";VALUE=DATE:20260602", "上書き");  // over the emptied record
    event("m2", ";VALUE=DATE:20260603", "追加");
    event("m3", ";VALUE=DATE:20270105", "翌年");
    calendar += "END:VCALENDAR\r\n";
    const auto plan = planImport(ParsedCalendar::parse(calendar), home.path(),
                                 {ymd(2026, 1, 1), ymd(2027, 12, 31)});
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->entries.size(), 5u);
    ASSERT_EQ(plan->memos.size(), 3u);

    std::map<std::pair<storage::FileCall, std::string>, int> calls;
    {
        testing::FileCallHook hook([&](storage::FileCall call, const fs::path& p) {
            ++calls[{call, fs::relative(p, home.path()).generic_string()}];
            return 0;
        });
        ASSERT_TRUE(applyTo(home, *plan));
    }
    using storage::FileCall;
    const std::vector<std::string> files = {"Data/2026/20260601.dat", "Data/2026/20261228.dat",
                                            "Data/2027/20270104.dat", "Data/2026/202606.dat1",
                                            "Data/2027/202701.dat1"};
    for (const std::string& f : files) {
        EXPECT_EQ((calls[{FileCall::Write, f}]), 1) << f;
        EXPECT_EQ((calls[{FileCall::Sync, f}]), 1) << f;
    }
#ifndef _WIN32  // Folders are flushed on POSIX only (NTFS journals its folder entries).
    for (const char* folder : {"Data/2026", "Data/2027", "Data", "."})
        EXPECT_EQ((calls[{FileCall::SyncFolder, folder}]), 1) << folder;
#endif
    int writes = 0;
    for (const auto& [key, n] : calls) writes += key.first == FileCall::Write ? n : 0;
    EXPECT_EQ(writes, static_cast<int>(files.size()));

    const auto june = storage::readMemos(storage::memoFilePath(home.path(), 2026, 6));
    ASSERT_EQ(june.size(), 2u);
    EXPECT_EQ(cp932::trimRight(june[0].text), "上書き");
    EXPECT_EQ(june[1].day, 3);
    EXPECT_EQ(cp932::trimRight(june[1].text), "追加");
}

TEST(IcalImport, AFileBeyondTheLimitIsRefusedBeforeItIsRead) {
    TempHome home;
    const fs::path file = home.path() / "big.ics";
    {
        std::ofstream out(file, std::ios::binary);
        out << "BEGIN:VCALENDAR\r\n";
    }
    fs::resize_file(file, 50u * 1024 * 1024);  // sparse: nothing to read
    try {
        (void)readCalendarFile(file);
        ADD_FAILURE() << "a 50 MB file is read";
    } catch (const BadCalendar& e) {
        EXPECT_NE(std::string(e.what()).find("大きすぎます"), std::string::npos);
    }
    testing::writeFileBytes(file, kServiceCalendar);
    EXPECT_EQ(readCalendarFile(file), kServiceCalendar);
    EXPECT_NE(testing::errorNumberOf([&] { (void)readCalendarFile(home.path() / "missing.ics"); }),
              0);
}

}  // namespace
}  // namespace diary::ical
