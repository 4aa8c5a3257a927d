// The reminder plan with a test clock: when an entry's reminder comes, what it says, and
// what a gap (a suspend, a closed program) gives: one summary, never a burst, never twice.
#include "reminders/reminder_schedule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reminders/reminder_entries.h"
#include "storage/own_files.h"
#include "storage/week_file.h"
#include "support/fakes.h"
#include "sync/sync_paths.h"
#include "week/week_geometry.h"

namespace diary::reminders {
namespace {

using namespace std::chrono;
constexpr Date kMonday{year{2026}, December, day{21}};

// 2026-12-21 (a Monday) plus `dayOffset` at h:m:s.
LocalSeconds at(int h, int m, int s = 0, int dayOffset = 0) {
    return localSecondsOf(addDays(kMonday, dayOffset), h * 60 + m) + s;
}

// An entry as the week file stores it: column of its day, y of its times.
Entry entry(int dayOffset, int h1, int m1, int h2, int m2, std::string text) {
    const Date d = addDays(kMonday, dayOffset);
    Entry e;
    e.day = d;
    e.week = mondayOf(d);
    e.x = static_cast<std::int16_t>(week::columnX((weekdaySunday1(d) + 5) % 7 + 1));
    e.y1 = static_cast<std::int16_t>(week::yOfTime(h1, m1));
    e.y2 = static_cast<std::int16_t>(week::yOfTime(h2, m2));
    e.start = {h1, m1};
    e.end = {h2, m2};
    e.text = std::move(text);
    return e;
}

std::vector<std::string> titles(const PassResult& r) {
    std::vector<std::string> out;
    for (const Notice& n : r.notices) out.push_back(n.title);
    return out;
}

// A schedule that has been running (its first pass, which finds nothing, lies behind it).
ReminderSchedule running(LocalSeconds since) {
    ReminderSchedule s;
    s.pass({}, {}, since);
    return s;
}

TEST(ReminderSchedule, EachLeadTimeRemindsOnceAtItsMomentWithItsTitle) {
    struct Case {
        int lead;
        const char* title;
    };
    const Case cases[] = {{0, "14:00 の予定"},    {5, "予定の 5 分前"},   {10, "予定の 10 分前"},
                          {15, "予定の 15 分前"}, {30, "予定の 30 分前"}, {60, "予定の 1 時間前"}};
    const Entry dentist = entry(0, 14, 0, 15, 30, "歯医者");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lead);
        const ReminderSettings settings{true, c.lead, std::nullopt};
        const LocalSeconds due = at(14, 0) - c.lead * 60;
        ReminderSchedule s = running(due - 90);
        PassResult r = s.pass({dentist}, settings, due - 1);
        EXPECT_TRUE(r.notices.empty());
        EXPECT_EQ(r.nextDeadline, due);
        r = s.pass({dentist}, settings, due);
        ASSERT_EQ(r.notices.size(), 1u);
        EXPECT_EQ(r.notices[0].kind, NoticeKind::Before);
        EXPECT_EQ(r.notices[0].title, c.title);
        EXPECT_EQ(r.notices[0].body, "14:00～15:30 歯医者");
        EXPECT_TRUE(r.logChanged);
        EXPECT_TRUE(s.pass({dentist}, settings, due + 30).notices.empty());
    }
}

TEST(ReminderSchedule, AReminderShownSecondsLateStillNamesItsLead) {
    ReminderSchedule s = running(at(13, 49));
    const PassResult r = s.pass({entry(0, 14, 0, 15, 30, "歯医者")}, {}, at(13, 50, 4));
    EXPECT_EQ(titles(r), std::vector<std::string>{"予定の 10 分前"});
}

TEST(ReminderSchedule, AnEntryChangedOrDeletedBeforeItsReminderIsRemindedAsItIsNow) {
    ReminderSchedule s = running(at(13, 30));
    const Entry first = entry(0, 14, 0, 15, 0, "会議");
    EXPECT_EQ(s.pass({first}, {}, at(13, 40)).nextDeadline, at(13, 50));
    // Moved to 15:00: nothing at 13:50, the reminder at 14:50 with the new times.
    const Entry moved = entry(0, 15, 0, 16, 0, "会議");
    for (LocalSeconds t = at(13, 41); t < at(14, 50); t += 60) {
        ASSERT_TRUE(s.pass({moved}, {}, t).notices.empty()) << t;
    }
    PassResult r = s.pass({moved}, {}, at(14, 50));
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].body, "15:00～16:00 会議");
    // Deleted: nothing is planned any more.
    const Entry later = entry(0, 17, 0, 18, 0, "夕食");
    EXPECT_EQ(s.pass({later}, {}, at(14, 51)).nextDeadline, at(16, 50));
    r = s.pass({}, {}, at(14, 52));
    EXPECT_FALSE(r.nextDeadline);
    EXPECT_TRUE(s.pass({}, {}, at(16, 50)).notices.empty());
}

TEST(ReminderSchedule, SeveralEntriesAtOneMinuteEachGetTheirOwnReminder) {
    ReminderSchedule s = running(at(8, 49));
    const std::vector<Entry> three{entry(0, 9, 0, 10, 0, "朝礼"), entry(0, 9, 0, 9, 30, "電話"),
                                   entry(0, 9, 0, 12, 0, "受付")};
    const PassResult r = s.pass(three, {}, at(8, 50));
    ASSERT_EQ(r.notices.size(), 3u);
    for (const Notice& n : r.notices) {
        EXPECT_EQ(n.kind, NoticeKind::Before);
        EXPECT_EQ(n.title, "予定の 10 分前");
    }
    EXPECT_EQ(r.notices[1].body, "9:00～9:30 電話");
}

TEST(ReminderSchedule, AnEntryTypedInWithinItsLeadIsRemindedAtOnceWithTheTimeLeft) {
    ReminderSchedule s = running(at(13, 54, 30));
    const PassResult r = s.pass({entry(0, 14, 0, 15, 0, "来客")}, {}, at(13, 55));
    EXPECT_EQ(titles(r), std::vector<std::string>{"予定の 5 分前"});
}

TEST(ReminderSchedule, ManyEntriesSeenLateAtOnceComeAsOneSummary) {
    // An import during a run that brings entries already within their lead.
    ReminderSchedule s = running(at(13, 54, 30));
    const PassResult r = s.pass(
        {entry(0, 14, 0, 15, 0, "甲"), entry(0, 14, 1, 15, 0, "乙"), entry(0, 14, 2, 15, 0, "丙")},
        {}, at(13, 55));
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].kind, NoticeKind::Missed);
    EXPECT_EQ(r.notices[0].title, "通知できなかった予定が 3 件あります");
}

TEST(ReminderSchedule, AGapGivesOneSummaryOfTheLastTwelveHoursNotYetEnded) {
    // The program starts (or the machine resumes) on Tuesday at 20:00.
    const std::vector<Entry> entries{
        entry(1, 8, 5, 23, 0, "七時五十五分に通知"),   // due 7:55: more than 12 hours ago
        entry(1, 8, 15, 21, 0, "八時五分に通知"),      // due 8:05: within 12 hours
        entry(1, 9, 0, 10, 0, "終わった予定"),         // ended
        entry(0, 23, 30, 25, 0, "前日から続く予定"),   // Monday 23:30 to Tuesday 1:00, ended
        entry(1, 19, 30, 20, 30, "始まっている予定"),  // started, not ended
        entry(1, 20, 5, 21, 0, "五分後の予定"),        // due 19:55
        entry(1, 21, 0, 22, 0, "これからの予定"),      // due 20:50: ahead
    };
    const std::vector<Entry> suspendedAfter{};
    for (const bool resumed : {false, true}) {
        SCOPED_TRACE(resumed ? "resume" : "start");
        ReminderSchedule s = resumed ? running(at(6, 0, 0, 1)) : ReminderSchedule{};
        const PassResult r = s.pass(entries, {}, at(20, 0, 0, 1));
        ASSERT_EQ(r.notices.size(), 1u);
        EXPECT_EQ(r.notices[0].kind, NoticeKind::Missed);
        EXPECT_EQ(r.notices[0].title, "通知できなかった予定が 3 件あります");
        EXPECT_EQ(r.notices[0].body,
                  "8:15～21:00 八時五分に通知\n19:30～20:30 始まっている予定\n"
                  "20:05～21:00 五分後の予定");
        EXPECT_EQ(r.nextDeadline, at(20, 50, 0, 1));
        // Never twice, also after the next gap.
        EXPECT_TRUE(s.pass(entries, {}, at(20, 10, 0, 1)).notices.empty());
    }
}

TEST(ReminderSchedule, TheClockSetBackMissesNothingAndRemindsNothingTwice) {
    ReminderSchedule s = running(at(13, 49));
    const Entry e = entry(0, 14, 0, 15, 0, "会議");
    ASSERT_EQ(s.pass({e}, {}, at(13, 50)).notices.size(), 1u);
    EXPECT_TRUE(s.pass({e}, {}, at(13, 0)).notices.empty());
    EXPECT_TRUE(s.pass({e}, {}, at(13, 50)).notices.empty());
}

TEST(ReminderSchedule, WhatWasDeliveredOrSnoozedOutlivesARestart) {
    const Entry e = entry(0, 14, 0, 15, 0, "会議");
    ReminderSchedule before = running(at(13, 49));
    ASSERT_EQ(before.pass({e}, {}, at(13, 50)).notices.size(), 1u);
    before.snooze(e, at(13, 55));
    const std::string kept = before.log().serialize();

    ReminderSchedule after(DeliveredLog::parse(kept));
    PassResult r = after.pass({e}, {}, at(13, 52));  // the first pass of the new run
    EXPECT_TRUE(r.notices.empty());
    EXPECT_EQ(r.nextDeadline, at(13, 55));
    r = after.pass({e}, {}, at(13, 55));
    EXPECT_EQ(titles(r), std::vector<std::string>{"予定の 5 分前"});
    EXPECT_TRUE(after.pass({e}, {}, at(13, 56)).notices.empty());
}

TEST(ReminderSchedule, ASnoozeOfAnEntryDeletedMeanwhileComesToNothing) {
    const Entry e = entry(0, 14, 0, 15, 0, "会議");
    ReminderSchedule s = running(at(13, 49));
    ASSERT_EQ(s.pass({e}, {}, at(13, 50)).notices.size(), 1u);
    s.snooze(e, at(13, 55));
    EXPECT_FALSE(s.pass({}, {}, at(13, 51)).nextDeadline);
    EXPECT_TRUE(s.pass({e}, {}, at(13, 55)).notices.empty());
}

TEST(ReminderSchedule, NothingWhileSwitchedOffAndNothingOfThatTimeAfterwards) {
    const Entry e = entry(0, 14, 0, 15, 0, "会議");
    ReminderSchedule s = running(at(13, 0));
    const ReminderSettings off{false, 10, std::nullopt};
    EXPECT_TRUE(s.pass({e}, off, at(13, 50)).notices.empty());
    EXPECT_FALSE(s.pass({e}, off, at(13, 51)).nextDeadline);
    EXPECT_TRUE(s.pass({e}, {}, at(13, 52)).notices.empty());
    // What comes due after switching on again is reminded as usual.
    const Entry next = entry(0, 16, 0, 17, 0, "次");
    EXPECT_TRUE(s.pass({e, next}, {}, at(15, 49)).notices.empty());
    EXPECT_EQ(titles(s.pass({e, next}, {}, at(15, 50))),
              std::vector<std::string>{"予定の 10 分前"});
}

TEST(ReminderSchedule, TheMorningSummaryComesOnceADayWithTheDaysEntries) {
    const ReminderSettings settings{true, 10, 7 * 60 + 30};
    const std::vector<Entry> entries{entry(0, 14, 0, 15, 0, "会議"), entry(0, 9, 0, 10, 0, "朝礼"),
                                     entry(1, 9, 0, 10, 0, "明日")};
    ReminderSchedule s = running(at(7, 0));
    EXPECT_EQ(s.pass(entries, settings, at(7, 29)).nextDeadline, at(7, 30));
    PassResult r = s.pass(entries, settings, at(7, 30));
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].kind, NoticeKind::Morning);
    EXPECT_EQ(r.notices[0].title, "今日の予定");
    EXPECT_EQ(r.notices[0].body, "9:00～10:00 朝礼\n14:00～15:00 会議");
    EXPECT_EQ(r.nextDeadline, at(8, 50));
    EXPECT_TRUE(s.pass(entries, settings, at(7, 31)).notices.empty());
    ReminderSchedule restarted(DeliveredLog::parse(s.log().serialize()));
    EXPECT_TRUE(restarted.pass({}, settings, at(7, 32)).notices.empty());
}

TEST(DeliveredLog, ADamagedFileCostsOnlyItsDamagedLines) {
    const Entry e = entry(0, 14, 0, 15, 0, "会議");
    DeliveredLog log;
    log.markDelivered(DeliveredLog::keyOf(e));
    const std::string good = log.serialize();
    EXPECT_EQ(DeliveredLog::parse(good + "d 12 x\nz\n\ns 1\n"), log);
    EXPECT_EQ(DeliveredLog::parse("other 2\n" + good.substr(good.find('\n') + 1)), DeliveredLog{});
    EXPECT_EQ(DeliveredLog::parse(""), DeliveredLog{});
}

TEST(DeliveredLog, ForgetsEntriesThatEndedMoreThanADayAgo) {
    DeliveredLog log;
    const Entry old = entry(0, 9, 0, 10, 0, "古い");
    const Entry recent = entry(1, 9, 0, 10, 0, "新しい");
    log.markDelivered(DeliveredLog::keyOf(old));
    log.markDelivered(DeliveredLog::keyOf(recent));
    log.prune(at(10, 1, 0, 1));
    EXPECT_FALSE(log.delivered(DeliveredLog::keyOf(old)));
    EXPECT_TRUE(log.delivered(DeliveredLog::keyOf(recent)));
}

// The week files read for a plan, and an entry early next Monday seen from Sunday night.
TEST(ReminderEntries, AnEntryPastMidnightIntoNextWeekIsRemindedOnSunday) {
    testing::TempHome home;
    const Date nextMonday = addDays(kMonday, 7);
    storage::makeWeekFolders(home.path(), nextMonday);
    storage::ScheduleRecord r;
    r.x = static_cast<std::int16_t>(week::columnX(1));
    r.y1 = static_cast<std::int16_t>(week::yOfTime(0, 5));  // 0:05, above the grid
    r.y2 = static_cast<std::int16_t>(week::yOfTime(1, 0));
    r.text = "夜行バス";
    r.date = toOleDate(nextMonday);
    storage::appendWeekRecord(storage::weekFilePath(home.path(), nextMonday), r);

    const LocalDateTime sunday{addDays(kMonday, 6), 23, 50, 0};
    const auto [first, last] = weeksToRead(sunday);
    EXPECT_EQ(first, kMonday);
    EXPECT_EQ(last, nextMonday);
    const std::vector<Entry> entries = readEntries(home.path(), first, last);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].day, nextMonday);
    ReminderSchedule s = running(localSecondsOf(sunday));
    EXPECT_EQ(s.pass(entries, {}, localSecondsOf(sunday)).nextDeadline, at(23, 55, 0, 6));
    for (int minute = 51; minute < 55; ++minute) {
        ASSERT_TRUE(s.pass(entries, {}, at(23, minute, 0, 6)).notices.empty());
    }
    const PassResult p = s.pass(entries, {}, at(23, 55, 0, 6));
    ASSERT_EQ(p.notices.size(), 1u);
    EXPECT_EQ(p.notices[0].body, "0:05～1:00 夜行バス");
}

// An entry whose event brought alarms of its own (the sync's alarms file) is reminded at
// them instead of at the lead time set; a line that does not parse counts for nothing.
TEST(ReminderEntries, TheAlarmsOfAnEntrysEventReplaceTheLeadTimeSet) {
    storage::ScheduleRecord r;
    r.x = static_cast<std::int16_t>(week::columnX(2));  // Tuesday
    r.y1 = static_cast<std::int16_t>(week::yOfTime(10, 0));
    r.y2 = static_cast<std::int16_t>(week::yOfTime(11, 0));
    r.text = "歯医者";
    r.date = toOleDate(kMonday);
    std::string hex;
    for (const char c : r.encode()) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
        hex += pair;
    }
    struct Case {
        std::string lines;
        bool enabled;
        std::vector<std::string> notices;  // "h:mm title", minute by minute from 8:00
    };
    const std::string head = "rukanote-alarms 1\n";
    const std::string entry = "20261222 " + hex + " ";
    const std::vector<Case> cases = {
        {"", true, {"9:50 予定の 10 分前"}},
        {head + entry + "30\n", true, {"9:30 予定の 30 分前"}},
        {head + entry + "60\n" + entry + "5\n",
         true,
         {"9:00 予定の 1 時間前", "9:55 予定の 5 分前"}},
        {entry + "30\n", true, {"9:50 予定の 10 分前"}},                        // no first line
        {head + "20261223 " + hex + " 30\n", true, {"9:50 予定の 10 分前"}},    // another day
        {head + entry.substr(0, 60) + " 30\n", true, {"9:50 予定の 10 分前"}},  // cut bytes
        {head + "20261222 " + hex.substr(0, 114) + "zz 30\n", true, {"9:50 予定の 10 分前"}},
        {head + entry + "thirty\n", true, {"9:50 予定の 10 分前"}},
        {head + entry + "-30\n" + entry + "30 x\n", true, {"9:50 予定の 10 分前"}},
        {head + entry + "30\n", false, {}},  // reminders off: none at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        testing::TempHome home;
        storage::makeWeekFolders(home.path(), kMonday);
        storage::appendWeekRecord(storage::weekFilePath(home.path(), kMonday), r);
        if (!c.lines.empty()) {
            std::filesystem::create_directories(sync::syncFolder(home.path()));
            std::ofstream(sync::alarmsFilePath(home.path()), std::ios::binary) << c.lines;
        }
        const std::vector<Entry> entries = readEntries(home.path(), kMonday, kMonday);
        ASSERT_EQ(entries.size(), 1u);
        ReminderSettings settings;
        settings.enabled = c.enabled;
        ReminderSchedule s = running(at(8, 0, 0, 1));
        std::vector<std::string> seen;
        for (int minute = 8 * 60 + 1; minute <= 11 * 60; ++minute) {
            const LocalSeconds now = at(minute / 60, minute % 60, 0, 1);
            for (const std::string& title : titles(s.pass(entries, settings, now))) {
                seen.push_back(std::to_string(minute / 60) + ":" + (minute % 60 < 10 ? "0" : "") +
                               std::to_string(minute % 60) + " " + title);
            }
        }
        EXPECT_EQ(seen, c.notices);
    }
}

TEST(ReminderEntries, EarlyOnMondayTheWeekBeforeIsReadForMissedReminders) {
    const auto [first, last] = weeksToRead({kMonday, 6, 0, 0});
    EXPECT_EQ(first, addDays(kMonday, -7));
    EXPECT_EQ(last, addDays(kMonday, 7));
}

TEST(OwnFiles, WrittenWholeAndReadableByTheOwnerOnly) {
    testing::TempHome home;
    const auto file = deliveredLogPath(home.path());
    EXPECT_EQ(storage::readOwnFile(file), "");
    storage::writeOwnFile(file, "first\n");
    storage::writeOwnFile(file, "second\n");
    EXPECT_EQ(storage::readOwnFile(file), "second\n");
    namespace fs = std::filesystem;
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(file.parent_path()), {}),
              std::vector<fs::path>{file});
#ifndef _WIN32
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);
#endif
}

}  // namespace
}  // namespace diary::reminders
