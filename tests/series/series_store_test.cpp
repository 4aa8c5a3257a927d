// The series as a part of the diary's store: every write of a series (a new one, a change
// of all, of one occurrence or of those from one on, a delete, the horizon moving on) goes
// through the DiaryStore, gives its signals, and returns the Changes of all it wrote, from
// which the step that takes it back is made.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <set>

#include "ical/series_engine.h"
#include "store/diary_store.h"
#include "store/qt_series_store.h"
#include "store/undo_step.h"
#include "support/file_faults.h"
#include "support_qt/qt_fakes.h"

namespace diary::testing {
namespace {

namespace fs = std::filesystem;
using series::Scope;

// Wednesday 31 December 2003; the series of the cases start on Tuesday 6 January 2004.
struct StoreWorld {
    StoreWorld() : series(world.store, world.clock, [] { return series::makeLinkedEngine(); }) {}

    storage::ScheduleRecord record(Date day, const char* text) const {
        return series::entryRecordOf({1350, 1650, 0, text}, day);
    }
    SeriesStore::Occurrence occurrence(Date original) const {
        return {series.seriesSet().series.at(0).uid, original};
    }

    TestWorld world;
    SeriesStore series;
};

const Date kStart = makeDate(2004, 1, 6);
const Date kThird = makeDate(2004, 1, 20);

struct WriteCase {
    const char* name;
    bool madeFirst;  // a weekly series "meeting" from kStart is there before the write
    std::function<store::Changes(StoreWorld&)> write;
};

const WriteCase kWrites[] = {
    {"New", false,
     [](StoreWorld& w) {
         return w.series.addEntrySeries(w.record(kStart, "meeting"), {series::Repeat::Weekly, {}});
     }},
    {"ChangeAll", true,
     [](StoreWorld& w) {
         return w.series.changeOccurrence(w.occurrence(kThird), Scope::All,
                                          w.record(kThird, "all"));
     }},
    {"Exception", true,
     [](StoreWorld& w) {
         return w.series.changeOccurrence(w.occurrence(kThird), Scope::ThisOnly,
                                          w.record(kThird, "one"));
     }},
    {"ChangeFollowing", true,
     [](StoreWorld& w) {
         return w.series.changeOccurrence(w.occurrence(kThird), Scope::ThisAndFollowing,
                                          w.record(kThird, "later"));
     }},
    {"DeleteOne", true,
     [](StoreWorld& w) {
         return w.series.deleteOccurrence(w.occurrence(kThird), Scope::ThisOnly);
     }},
    {"DeleteAll", true,
     [](StoreWorld& w) { return w.series.deleteOccurrence(w.occurrence(kThird), Scope::All); }},
    {"HorizonMovesOn", true,
     [](StoreWorld& w) {
         w.world.clock.current.date = makeDate(2004, 3, 1);
         return w.series.refresh();
     }},
    {"FarWeekShown", true, [](StoreWorld& w) { return w.series.coverWeek(makeDate(2008, 6, 2)); }},
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

// The files with records, as every reader of the diary sees them: an empty file or
// folder reads as none.
TreePicture recordsUnder(const fs::path& home) {
    TreePicture picture = pictureOf(home);
    std::erase_if(picture,
                  [](const auto& p) { return p.second == "file " || p.second == "folder"; });
    return picture;
}

class SeriesStoreWrites : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SeriesStoreWrites, GoThroughTheStoreWithItsSignalsAndChangesThatTakeThemBack) {
    StoreWorld w;
    if (GetParam().madeFirst)
        w.series.addEntrySeries(w.record(kStart, "meeting"), {series::Repeat::Weekly, {}});
    const TreePicture before = recordsUnder(w.world.home.path());
    const std::string seriesBefore =
        storage::filePresent(series::seriesFilePath(w.world.home.path()))
            ? storage::readWholeFile(series::seriesFilePath(w.world.home.path()))
            : std::string();

    store::Changes told;
    QObject::connect(&w.world.store, &DiaryStore::written, [&told](const store::Changes& c) {
        told.insert(told.end(), c.begin(), c.end());
    });
    std::set<Date> weeksTold;
    QObject::connect(&w.world.store, &DiaryStore::weekChanged,
                     [&weeksTold](Date monday) { weeksTold.insert(monday); });
    QSignalSpy seriesTold(&w.world.store, &DiaryStore::seriesChanged);

    const store::Changes changes = GetParam().write(w);

    // Everything written was told by the store, and nothing else.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes, told);
    std::set<Date> weeks;
    for (const store::Change& c : changes) {
        if (c.file == store::FileKind::Week) weeks.insert(c.date);
    }
    EXPECT_FALSE(weeks.empty());
    EXPECT_EQ(weeksTold, weeks);
    // The series file, written whole, is the last write; what it had first is its before.
    const store::Change& last = changes.back();
    ASSERT_EQ(last.file, store::FileKind::Series);
    EXPECT_EQ(last.place, 0u);
    EXPECT_EQ(last.after, storage::readWholeFile(series::seriesFilePath(w.world.home.path())));
    const auto first = std::find_if(changes.begin(), changes.end(), [](const store::Change& c) {
        return c.file == store::FileKind::Series;
    });
    EXPECT_EQ(first->before.value_or(std::string()), seriesBefore);
    EXPECT_GE(seriesTold.count(), 1);

    // The Changes tell each file as it was: taken back, the diary is as before.
    DiskStepFiles files(w.world.store.files());
    StepParts step(changes.begin(), changes.end());
    EXPECT_FALSE(takeBack(files, step));
    EXPECT_EQ(recordsUnder(w.world.home.path()), before);
}

INSTANTIATE_TEST_SUITE_P(, SeriesStoreWrites, ::testing::ValuesIn(kWrites),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(SeriesStore, AStepTakenBackAndDoneAgainLeavesTheSeriesFileItsOwnersAlone) {
    StoreWorld w;
    w.series.setHistory(&w.world.history);
    w.series.addEntrySeries(w.record(kStart, "meeting"), {series::Repeat::Weekly, {}});
    w.series.changeOccurrence(w.occurrence(kThird), Scope::All, w.record(kThird, "all"));
    const fs::path file = series::seriesFilePath(w.world.home.path());
    const std::string changed = storage::readWholeFile(file);
    EXPECT_FALSE(w.world.history.undo());
    EXPECT_NE(storage::readWholeFile(file), changed);
    EXPECT_FALSE(w.world.history.redo());
    EXPECT_EQ(storage::readWholeFile(file), changed);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The first step taken back: no series file, no week file of the series.
    EXPECT_FALSE(w.world.history.undo());
    EXPECT_FALSE(w.world.history.undo());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(storage::weekFilePath(w.world.home.path(), mondayOf(kStart))));
}

}  // namespace
}  // namespace diary::testing
