// The sync's look at the diary leaves out the occurrences of the diary's repeating entries:
// they would reach the calendar as one event each, a year of them ahead.

#include <gtest/gtest.h>

#include "ical/series_edit.h"
#include "series/repeat_rule.h"
#include "storage/week_file.h"
#include "support/dates_errors.h"
#include "support/fakes.h"
#include "sync/local_scan.h"

namespace diary::sync {
namespace {

using testing::ymd;

TEST(SeriesScan, TheOccurrencesOfARepeatingEntryAreNotTheSyncsItems) {
    testing::TempHome home;
    const Date monday = ymd(2027, 1, 4);
    storage::ScheduleRecord own;
    own.x = 1330;
    own.y1 = 1350;
    own.y2 = 1650;
    own.text = "歯医者";
    own.date = toOleDate(addDays(monday, 1));
    storage::makeWeekFolders(home.path(), monday);
    storage::appendWeekRecord(storage::weekFilePath(home.path(), monday), own);
    series::Series s;
    s.start = monday;
    s.rule = series::ruleText({series::Repeat::Daily, {}}, monday, true);
    s.entry = {1350, 1650, 0, "朝会"};
    store::DiaryFiles files(home.path());
    series::commit(home.path(), {}, series::addSeries({}, s, ymd(2027, 1, 31)),
                   [&](const series::RecordChange& c) { return applyToFiles(files, c); });
    ASSERT_EQ(
        storage::readWeek(storage::weekFilePath(home.path(), monday), storage::IfMissing::ReadEmpty)
            .size(),
        8u);
    const std::vector<LocalItem> items = diaryItems(home.path());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].bytes, own.encode());
}

}  // namespace
}  // namespace diary::sync
