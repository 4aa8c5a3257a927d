#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>

#include "ical/icalendar.h"
#include "ical_fixture.h"
#include "storage/holiday_file.h"

namespace diary::ical {
namespace {

namespace fs = std::filesystem;
using testing::addEntries;
using testing::addMemo;
using testing::entryOf;
using testing::fixtureWeek;
using testing::kFixtureMonday;
using testing::TempHome;
using testing::ymd;

const Date kMonday = kFixtureMonday;
// 2026-05-20 12:00:00 UTC
constexpr std::int64_t kStamp = 1779278400;

struct Diary {
    TempHome home;
    Diary() {
        addEntries(home.path(), kMonday, fixtureWeek());
        addMemo(home.path(), ymd(2026, 5, 13), "会議資料\r\n準備する");
        storage::appendHoliday(home.path(), {toOleDate(ymd(1999, 5, 3)), "憲法記念日"});
        storage::appendHoliday(home.path(), {toOleDate(ymd(2000, 2, 29)), "閏日"});
    }
    ExportResult exportAll(bool memos = true, bool holidays = true) const {
        auto r =
            exportCalendar(home.path(), {{kMonday, addDays(kMonday, 6)}, memos, holidays}, kStamp);
        EXPECT_TRUE(r.has_value());
        return r ? *r : ExportResult{};
    }
};

// The lines of tests/ical/ics_dump.py for a calendar text; none when Python's icalendar
// package is missing (./test installs it) and in a Windows build, which cannot start the
// build machine's Python.
std::vector<std::vector<std::string>> dumpWithPython(const std::string& text, const fs::path& dir) {
#ifdef _WIN32
    (void)text, (void)dir;
    return {};
#else
    const auto split = [](const std::string& line, char sep) {
        std::vector<std::string> out;
        std::string field;
        std::istringstream in(line);
        while (std::getline(in, field, sep)) out.push_back(field);
        return out;
    };
    const fs::path file = dir / "export.ics";
    testing::writeFileBytes(file, text);
    // Debian's own interpreter, where python3-icalendar installs the package.
    const std::string command = "/usr/bin/python3 " RUKANOTE_SOURCE_DIR
                                "/tests/ical/ics_dump.py '" +
                                file.string() + "' 2>&1";
    std::vector<std::vector<std::string>> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return lines;
    std::string all;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) all += buffer;
    const int status = pclose(pipe);
    if (all.find("No module named") != std::string::npos || status == 127 << 8) return lines;
    EXPECT_EQ(status, 0) << all;
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);) lines.push_back(split(line, '\t'));
    return lines;
#endif
}

TEST(IcalExport, AnIndependentParserReadsEveryField) {
    Diary diary;
    const ExportResult result = diary.exportAll();
    EXPECT_EQ(result.entries, 8u);
    EXPECT_EQ(result.memos, 1u);
    EXPECT_EQ(result.holidays, 2u);
    TempHome scratch;
    const auto lines = dumpWithPython(result.text, scratch.path());
    if (lines.empty()) GTEST_SKIP() << "no python3 with the icalendar package to run";

    ASSERT_EQ(lines.front(),
              (std::vector<std::string>{"CALENDAR", "2.0", "-//RukaNote//RukaNote//JA",
                                        "ルカノート", "ルカノート"}));
    // uid is checked apart; the rest field by field: dtstart, dtend, summary,
    // categories, color, description, rrule.
    const std::vector<std::vector<std::string>> expected = {
        {"2026-05-03", "2026-05-04", "憲法記念日", "祝日", "-", "-", "FREQ=YEARLY"},
        {"2028-02-29", "2028-03-01", "閏日", "祝日", "-", "-", "FREQ=YEARLY"},
        {"2026-05-11T09:00:00", "2026-05-11T10:30:00", "会議", "黒", "black", "-", "-"},
        {"2026-05-12T13:00:00", "2026-05-12T14:00:00", "歯医者", "赤", "maroon", "-", "-"},
        {"2026-05-13T07:10:00", "2026-05-13T08:00:00", "朝の散歩", "青", "navy", "-", "-"},
        {"2026-05-14T05:30:00", "2026-05-14T06:15:00", "早朝便", "黒", "black", "-", "-"},
        {"2026-05-15T21:30:00", "2026-05-15T23:45:00", "長い名前の予定をここに書いておきます", "赤",
         "maroon", "-", "-"},
        {"2026-05-16T10:00:00", "2026-05-16T11:00:00", "同じ", "黒", "black", "-", "-"},
        {"2026-05-16T10:00:00", "2026-05-16T11:00:00", "同じ", "黒", "black", "-", "-"},
        {"2026-05-17T12:00:00", "2026-05-17T12:00:00", "Lunch, with; \"quotes\" \\\\", "青", "navy",
         "-", "-"},
        {"2026-05-13", "2026-05-14", "会議資料", "-", "-", "会議資料\\n準備する", "-"},
    };
    ASSERT_EQ(lines.size(), expected.size() + 1);
    std::set<std::string> uids;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& line = lines[i + 1];
        ASSERT_EQ(line.size(), 9u);
        EXPECT_EQ(line[0], "EVENT");
        uids.insert(line[1]);
        EXPECT_EQ(std::vector<std::string>(line.begin() + 2, line.end()), expected[i])
            << "event " << i;
    }
    EXPECT_EQ(uids.size(), expected.size()) << "every event has a UID of its own";
    EXPECT_TRUE(uids.count("memo-20260513@rukanote"));
}

TEST(IcalExport, LinesAreFoldedWithinSeventyFiveOctetsAndEndInCrLf) {
    TempHome home;
    const std::string longMemo =
        "東京オフィスとニューヨーク支社の定例会議について議事録を作成し共有する";
    addMemo(home.path(), ymd(2026, 5, 13), longMemo);
    const auto r =
        exportCalendar(home.path(), {{ymd(2026, 5, 1), ymd(2026, 5, 31)}, true, false}, kStamp);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->memos, 1u);
    std::size_t folded = 0;
    std::size_t at = 0;
    while (at < r->text.size()) {
        const std::size_t end = r->text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every line ends in CRLF";
        EXPECT_LE(end - at, 75u) << r->text.substr(at, end - at);
        if (r->text[at] == ' ') ++folded;
        at = end + 2;
    }
    EXPECT_GT(folded, 0u);
    TempHome scratch;
    const auto lines = dumpWithPython(r->text, scratch.path());
    if (lines.empty()) GTEST_SKIP() << "no python3 with the icalendar package to run";
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1][4], longMemo);
    EXPECT_EQ(lines[1][7], longMemo);
}

TEST(IcalExport, UidsStayWhenTheWeekChangesAroundAnEntry) {
    Diary diary;
    auto uidsOf = [](const std::string& text) {
        std::vector<std::string> uids;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("UID:", 0) == 0) uids.push_back(line.substr(4, line.size() - 5));
        }
        return uids;
    };
    const auto first = uidsOf(diary.exportAll(false, false).text);
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 8u)
        << "the two identical entries get UIDs of their own";
    EXPECT_EQ(uidsOf(diary.exportAll(false, false).text), first) << "same on every export";

    // Deleting the first entry renumbers the others; their UIDs stay.
    storage::deleteWeekRecord(storage::weekFilePath(diary.home.path(), kMonday), 1);
    const auto after = uidsOf(diary.exportAll(false, false).text);
    EXPECT_EQ(after, std::vector<std::string>(first.begin() + 1, first.end()));

    // Changing an entry's text makes it another entry.
    auto changed = fixtureWeek()[1];
    changed.text = "歯医者（変更）";
    storage::replaceWeekRecord(storage::weekFilePath(diary.home.path(), kMonday), 1, changed);
    EXPECT_NE(uidsOf(diary.exportAll(false, false).text).front(), after.front());
}

TEST(IcalExport, TheRangeChoosesDaysAndTheOptionsChooseMemosAndHolidays) {
    Diary diary;
    struct Case {
        const char* name;
        DateRange range;
        bool memos, holidays;
        std::size_t entries, memoEvents, holidayEvents;
    };
    const Case cases[] = {
        {"whole week, entries only", {kMonday, addDays(kMonday, 6)}, false, false, 8, 0, 0},
        {"Wednesday with memos", {ymd(2026, 5, 13), ymd(2026, 5, 13)}, true, false, 1, 1, 0},
        {"Thursday to Saturday", {ymd(2026, 5, 14), ymd(2026, 5, 16)}, true, true, 4, 0, 2},
        {"another month", {ymd(2026, 6, 1), ymd(2026, 6, 30)}, true, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto r = exportCalendar(diary.home.path(), {c.range, c.memos, c.holidays}, kStamp);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->entries, c.entries) << c.name;
        EXPECT_EQ(r->memos, c.memoEvents) << c.name;
        EXPECT_EQ(r->holidays, c.holidayEvents) << c.name;
        EXPECT_EQ(r->text.rfind("BEGIN:VCALENDAR\r\n", 0), 0u) << c.name;
        EXPECT_EQ(r->text.substr(r->text.size() - 15), "END:VCALENDAR\r\n") << c.name;
    }
}

TEST(IcalExport, StoredWeeksRangeRunsFromTheFirstMondayToTheLastSunday) {
    TempHome home;
    EXPECT_FALSE(storedWeeksRange(home.path()));
    addEntries(home.path(), ymd(2003, 12, 29),
               {entryOf(ymd(2003, 12, 29), 1, 9, 0, 10, 0, 0, "a")});
    addEntries(home.path(), ymd(2026, 5, 11), {});
    storage::makeWeekFolders(home.path(), ymd(2026, 5, 11));
    testing::writeFileBytes(storage::weekFilePath(home.path(), ymd(2026, 5, 11)), "");
    // Names the diary never gives do not count: a Tuesday, a week in a foreign year folder.
    testing::writeFileBytes(home.path() / "Data" / "2026" / "20260512.dat", "");
    testing::writeFileBytes(home.path() / "Data" / "2026" / "20270104.dat", "");
    testing::writeFileBytes(home.path() / "Data" / "2026" / "notes.dat", "");
    EXPECT_EQ(storedWeeksRange(home.path()), (DateRange{ymd(2003, 12, 29), ymd(2026, 5, 17)}));
}

TEST(IcalExport, AStoppedExportGivesNothing) {
    Diary diary;
    std::size_t calls = 0;
    const auto r = exportCalendar(diary.home.path(), {{kMonday, addDays(kMonday, 6)}, true, true},
                                  kStamp, [&](std::size_t, std::size_t) {
                                      ++calls;
                                      return false;
                                  });
    EXPECT_FALSE(r);
    EXPECT_EQ(calls, 1u);
}

}  // namespace
}  // namespace diary::ical
