// The series file: what it holds comes back whole, it is a calendar other programs read,
// it is private to its owner, a damaged one is an error, and a failed write leaves the
// old file as it was.

#include "ical/series_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "support/dates_errors.h"
#include "support/fakes.h"
#include "support/file_faults.h"

namespace diary::series {
namespace {

namespace fs = std::filesystem;
using testing::ymd;

// Builds one set that holds a timed series and a memo series, with an exdate, a moved occurrence
// and four pending states between them. Each call returns an equal set, so a test can compare what
// it loaded with a fresh sample.
SeriesSet sample() {
    Series entry;
    entry.uid = "a@rukanote";
    entry.start = ymd(2027, 1, 4);
    entry.rule = "FREQ=WEEKLY;UNTIL=20270331T235959;BYDAY=MO";
    // A height that is no whole time of day (1352 is 8:00 and two fifths of a minute)
    // and a text with a line break, as the dialogs store it.
    entry.entry = {1352, 1650, 4, "会議\r\n二行目"};
    entry.exdates = {ymd(2027, 1, 18)};
    // The occurrence of the 11th is moved to the 12th at 8:30. Heights run 300 to the hour: 1350
    // is 8:00, so 1500 is 8:30.
    entry.exceptions = {{ymd(2027, 1, 11), ymd(2027, 1, 12), {1500, 1800, 1, "移動"}, {}}};
    entry.writtenThrough = ymd(2028, 1, 3);
    // Of these rows, the Replace one alone carries a second byte string. The row of zero bytes
    // checks that record bytes keep their full length instead of ending at the first zero.
    entry.written = {
        {ymd(2027, 1, 4), ymd(2027, 1, 4), std::string(58, 'a'), 3, Written::Pending::None, {}},
        {ymd(2027, 1, 11), ymd(2027, 1, 12), std::string(58, 'b'), 1, Written::Pending::Replace,
         std::string(58, 'c')},
        {ymd(2027, 1, 25),
         ymd(2027, 1, 25),
         std::string(58, '\0'),
         0,
         Written::Pending::Append,
         {}},
    };
    Series memo;
    memo.uid = "b@rukanote";
    memo.kind = Kind::Memo;
    memo.start = ymd(2000, 5, 3);
    memo.rule = "FREQ=YEARLY;BYMONTHDAY=3;BYMONTH=5";
    memo.memoText = "誕生日";
    // A delete that has begun must survive saving and loading, or it could not be finished after a
    // stop.
    memo.deleting = true;
    memo.written = {
        {ymd(2027, 5, 3), ymd(2027, 5, 3), std::string(102, ' '), 2, Written::Pending::Delete, {}}};
    return {{entry, memo}};
}

TEST(SeriesFile, WhatItHoldsComesBackWhole) {
    const SeriesSet set = sample();
    const SeriesSet back = decodeSeries(encodeSeries(set));
    EXPECT_EQ(back, set);
    // What differs, when something does, shows in the file's text.
    EXPECT_EQ(encodeSeries(back), encodeSeries(set));
}

// The height 1352 shows here as 08:00:00, yet the round trip above gives 1352 back, so the exact
// height has to be kept besides DTSTART. The times carry neither a Z nor a TZID, which makes them
// floating.
TEST(SeriesFile, IsACalendarOfRulesExdatesAndRecurrenceIdsInFloatingTime) {
    const std::string text = encodeSeries(sample());
    for (const char* line :
         {"BEGIN:VCALENDAR", "DTSTART:20270104T080000", "DTEND:20270104T090000",
          "RRULE:FREQ=WEEKLY;UNTIL=20270331T235959;BYDAY=MO", "EXDATE:20270118T080000",
          "RECURRENCE-ID:20270111T080000", "DTSTART:20270112T083000", "COLOR:maroon",
          "DTSTART;VALUE=DATE:20000503", "SUMMARY:誕生日"}) {
        // The line break belongs to the search, so a longer value that merely starts the same way
        // does not pass.
        EXPECT_NE(text.find(std::string(line) + "\r\n"), std::string::npos) << line << "\n" << text;
    }
}

TEST(SeriesFile, NoFileIsNoSeriesAndADamagedOneIsAnError) {
    testing::TempHome home;
    EXPECT_TRUE(loadSeries(home.path()).series.empty());
    for (const char* text : {"not a calendar",
                             "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\n"
                             "DTSTART:20270104T080000\r\nEND:VEVENT\r\n"
                             "END:VCALENDAR\r\n"}) {
        // The second text has the shape of a calendar, but its event has no rule; being iCalendar
        // is not enough to be a series file.
        EXPECT_EQ(testing::errorNumberOf([&] { decodeSeries(text); }), err::TypeMismatch) << text;
    }
    std::string damaged = encodeSeries(sample());
    // 19 is the length of the property name with its colon. Eight characters replace eight, so the
    // layout stays and just the value is bad.
    damaged.replace(damaged.find("X-RUKANOTE-WRITTEN:") + 19, 8, "2027xx04");
    EXPECT_EQ(testing::errorNumberOf([&] { decodeSeries(damaged); }), err::TypeMismatch);
}

#ifndef _WIN32
TEST(SeriesFile, OnlyItsOwnerMayReadIt) {
    testing::TempHome home;
    saveSeries(home.path(), sample());
    const fs::path file = seriesFilePath(home.path());
    // The mask leaves the nine read, write and execute bits, and equality demands exactly 0600 for
    // the file and 0700 for its folder.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(loadSeries(home.path()), sample());
}
#endif

TEST(SeriesFile, AFailedWriteLeavesTheOldFileAsItWas) {
    testing::TempHome home;
    SeriesSet old = sample();
    // Without the memo series the old file differs from the new one, so old and new content can be
    // told apart.
    old.series.pop_back();
    saveSeries(home.path(), old);
    const auto before = testing::pictureOf(home.path());
    for (const storage::FileCall call : testing::kAllFileCalls) {
        bool failed = false;
        {
            // The faults last for this block, so the checks and the restoring save below run on
            // working calls.
            testing::InjectFaults faults({{call, EIO}});
            try {
                saveSeries(home.path(), sample());
            } catch (const DiaryError&) {
                failed = true;
            }
        }
        // A fault need not make the save fail. Either outcome is accepted, but nothing between:
        // the old state unchanged, or the new set complete.
        if (failed) {
            EXPECT_EQ(testing::pictureOf(home.path()), before) << testing::nameOf(call);
        } else {
            EXPECT_EQ(loadSeries(home.path()), sample()) << testing::nameOf(call);
            // Puts the old content back, because the next round compares with `before` again.
            saveSeries(home.path(), old);
        }
    }
}

}  // namespace
}  // namespace diary::series
