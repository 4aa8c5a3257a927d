// The series as a part of the diary's store: every write of a series (a new one, a change
// of all, of one occurrence or of those from one on, a delete, the horizon moving on) goes
// through the DiaryStore, gives its signals, and returns the Changes of all it wrote, from
// which the step that takes it back is made.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "ical/series_engine.h"
#include "ical/series_file.h"
#include "store/diary_store.h"
#include "store/qt_series_store.h"
#include "store/undo_step.h"
#include "support/file_faults.h"
#include "support_qt/qt_app.h"
#include "support_qt/qt_fakes.h"

namespace diary::testing {
namespace {

namespace fs = std::filesystem;
using series::Scope;

// Wednesday 31 December 2003; the series of the cases start on Tuesday 6 January 2004.
struct StoreWorld {
    StoreWorld() : series(world.store, world.clock, [] { return series::makeLinkedEngine(); }) {
        qtApp();
    }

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
         w.series.refresh();
         return w.series.finishWork();
     }},
    {"FarWeekShown", true,
     [](StoreWorld& w) {
         w.series.coverWeek(makeDate(2008, 6, 2));
         return w.series.finishWork();
     }},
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
    store::Changes step = changes;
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

TEST(SeriesStore, ANewRuleForAllKeepsWhatWasChangedOrDeletedByItselfWhereItStillFalls) {
    struct Case {
        const char* name;
        series::Repeat repeat;
        std::size_t exdates, exceptions;
    };
    // Tuesday 13 January deleted and 27 January changed by themselves; the rule changed
    // from 20 January: weekly until a day keeps both days, every other week from the
    // 20th (6, 20 January, 3 February ...) has neither.
    const Case cases[] = {{"StillWeekly", series::Repeat::Weekly, 1, 1},
                          {"EveryOtherWeek", series::Repeat::Biweekly, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreWorld w;
        w.series.addEntrySeries(w.record(kStart, "meeting"), {series::Repeat::Weekly, {}});
        w.series.deleteOccurrence(w.occurrence(makeDate(2004, 1, 13)), Scope::ThisOnly);
        const Date changed = makeDate(2004, 1, 27);
        w.series.changeOccurrence(w.occurrence(changed), Scope::ThisOnly, w.record(changed, "one"));
        w.series.changeRule(w.occurrence(kThird), Scope::All, w.record(kThird, "all"),
                            {c.repeat, {series::RepeatEnd::Kind::Until, makeDate(2004, 6, 30), 0}});
        const series::SeriesSet set = series::loadSeries(w.world.home.path());
        ASSERT_EQ(set.series.size(), 1u);
        EXPECT_EQ(set.series[0].exdates.size(), c.exdates);
        EXPECT_EQ(set.series[0].exceptions.size(), c.exceptions);
        const auto week = [&](Date day) {
            return storage::readWeek(storage::weekFilePath(w.world.home.path(), mondayOf(day)),
                                     storage::IfMissing::ReadEmpty);
        };
        // Deleted by itself, or no occurrence of the new rule: no record either way.
        EXPECT_TRUE(week(makeDate(2004, 1, 13)).empty());
        const auto late = week(changed);
        ASSERT_EQ(late.size(), c.exceptions);
        if (!late.empty()) {
            EXPECT_EQ(late[0].text.substr(0, 3), "one");
        }
    }
}

TEST(SeriesStore, ANewRuleThatSkipsTheOccurrencesDayStartsOnItsOwnFirstDay) {
    // Saturdays from 10 January 2004, changed from 24 January to weekdays (平日).
    struct Case {
        const char* name;
        Scope scope;
        const char* start;  // of the series of the new rule
    };
    const Case cases[] = {{"Following", Scope::ThisAndFollowing, "20040126"},
                          {"All", Scope::All, "20040112"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreWorld w;
        const Date first = makeDate(2004, 1, 10);
        const Date third = makeDate(2004, 1, 24);
        w.series.addEntrySeries(w.record(first, "weekend"), {series::Repeat::Weekly, {}});
        w.series.changeRule(w.occurrence(third), c.scope, w.record(third, "weekdays"),
                            {series::Repeat::Weekdays, {}});
        const series::SeriesSet set = series::loadSeries(w.world.home.path());
        ASSERT_FALSE(set.series.empty());
        EXPECT_EQ(compactDateText(set.series.back().start), c.start);
        EXPECT_EQ(set.series.back().rule, "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR");
    }
}

// The linked engine, counting the times the series file is read; `compared` runs after
// each comparison of the records the series wrote, on the thread that made it.
class CountingEngine final : public series::Engine {
  public:
    explicit CountingEngine(int& loads, std::function<void()> compared = {})
        : loads_(loads), compared_(std::move(compared)) {}
    series::SeriesSet load(const fs::path& home) override {
        ++loads_;
        return inner_->load(home);
    }
    std::vector<Date> occurrenceDays(const series::Series& s, Date from, Date to) override {
        return inner_->occurrenceDays(s, from, to);
    }
    series::SeriesWrite extendTo(const series::SeriesSet& set, Date through) override {
        return inner_->extendTo(set, through);
    }
    series::SeriesWrite addSeries(const series::SeriesSet& set, series::Series s,
                                  Date through) override {
        return inner_->addSeries(set, std::move(s), through);
    }
    series::SeriesWrite changeOccurrence(const series::SeriesSet& set, const std::string& uid,
                                         Date original, Scope scope,
                                         const series::EntryValues& entry,
                                         const std::string& memoText) override {
        return inner_->changeOccurrence(set, uid, original, scope, entry, memoText);
    }
    series::SeriesWrite deleteOccurrence(const series::SeriesSet& set, const std::string& uid,
                                         Date original, Scope scope) override {
        return inner_->deleteOccurrence(set, uid, original, scope);
    }
    series::SeriesWrite reconcile(const series::SeriesSet& set, const fs::path& home) override {
        series::SeriesWrite seen = inner_->reconcile(set, home);
        if (compared_) compared_();
        return seen;
    }
    series::SeriesSet commit(const series::SeriesSet& before, const series::SeriesWrite& write,
                             const series::ApplyChange& apply,
                             const series::SaveSeries& save) override {
        return inner_->commit(before, write, apply, save);
    }

  private:
    int& loads_;
    std::function<void()> compared_;
    std::unique_ptr<series::Engine> inner_ = series::makeLinkedEngine();
};

// Every other writer of the series file (a step of the history, the import, a write
// through the store from anywhere) is followed without being told to; the series store's
// own writes are known by their digest and never read back.
TEST(SeriesStore, FollowsEveryOtherWriterOfTheSeriesFileAndNeverReadsBackItsOwn) {
    int loads = 0;
    TestWorld world;
    SeriesStore store(world.store, world.clock,
                      [&loads] { return std::make_unique<CountingEngine>(loads); });
    store.setHistory(&world.history);
    const auto record = [](Date day, const char* text) {
        return series::entryRecordOf({1350, 1650, 0, text}, day);
    };
    const auto uids = [&store] {
        std::vector<std::string> out;
        for (const series::Series& s : store.seriesSet().series) out.push_back(s.uid);
        return out;
    };
    const auto expectAsTheFile = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(store.seriesSet(), series::loadSeries(world.home.path()));
    };

    store.addEntrySeries(record(kStart, "meeting"), {series::Repeat::Weekly, {}});
    const std::string first = store.seriesSet().series.at(0).uid;
    store.changeOccurrence({first, kThird}, Scope::ThisOnly, record(kThird, "one"));
    store.addEntrySeries(record(kStart, "lunch"), {series::Repeat::Daily, {}});
    const int ownLoads = loads;
    EXPECT_EQ(ownLoads, 1);  // the file read once, before the first series was made

    // Steps of the history put the file back and forth (done again, it is again what the
    // store itself last wrote, though not what it last saw).
    EXPECT_FALSE(world.history.undo());
    EXPECT_EQ(uids(), std::vector<std::string>{first});
    expectAsTheFile("undo");
    EXPECT_FALSE(world.history.undo());
    expectAsTheFile("second undo");
    EXPECT_EQ(store.seriesSet().series.at(0).exceptions.size(), 0u);
    EXPECT_FALSE(world.history.redo());
    EXPECT_FALSE(world.history.redo());
    EXPECT_EQ(uids().size(), 2u);
    expectAsTheFile("redo");
    EXPECT_GT(loads, ownLoads);

    // Another writer puts a file with the first series alone.
    series::SeriesSet alone = store.seriesSet();
    alone.series.pop_back();
    world.store.files().putFile(store::FileKind::Series, {}, series::encodeSeries(alone));
    EXPECT_EQ(uids(), std::vector<std::string>{first});
    expectAsTheFile("a write through the store");

    // What the store writes after it is its own again: nothing is read.
    const int before = loads;
    store.deleteOccurrence({first, kThird}, Scope::ThisOnly);
    store.addEntrySeries(record(kStart, "tea"), {series::Repeat::Weekly, {}});
    EXPECT_EQ(loads, before);
    expectAsTheFile("its own writes");
}

// Daily series whose occurrences five years ahead are a write of over two hundred week
// files, which the window must not wait for.
struct FarAhead {
    static inline const Date kFar = makeDate(2010, 1, 4);

    explicit FarAhead(StoreWorld& w, int count = 6) : series(count) {
        for (int i = 0; i < count; ++i) {
            w.series.addEntrySeries(
                series::entryRecordOf({static_cast<std::int16_t>(1350 + 300 * i),
                                       static_cast<std::int16_t>(1500 + 300 * i), 0, "daily"},
                                      kStart),
                {series::Repeat::Daily, {}});
        }
        QObject::connect(&w.world.store, &DiaryStore::weekChanged, [this] { ++weeksWritten; });
    }
    // Each record of the far week, as the files hold it.
    static std::vector<storage::ScheduleRecord> farWeek(const StoreWorld& w) {
        return storage::readWeek(storage::weekFilePath(w.world.home.path(), kFar),
                                 storage::IfMissing::ReadEmpty);
    }
    std::size_t farWeekSize() const { return 7u * static_cast<std::size_t>(series); }

    int series;
    int weeksWritten = 0;
};

TEST(SeriesStore, TheWindowsEventLoopGoesOnWhileTheHorizonMovesFarAhead) {
    StoreWorld w;
    FarAhead far(w);
    // A timer of the window's event loop, and what had been written at each of its ticks.
    std::vector<int> writtenAtTicks;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { writtenAtTicks.push_back(far.weeksWritten); });
    tick.start(0);

    w.series.coverWeek(FarAhead::kFar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.series.working(); }, 60000));
    tick.stop();
    const int total = far.weeksWritten;
    EXPECT_GT(total, 200);
    // The loop ran between the writes: ticks came while some weeks were written and
    // others not yet.
    const auto between = std::count_if(writtenAtTicks.begin(), writtenAtTicks.end(),
                                       [&](int n) { return n > 0 && n < total; });
    EXPECT_GE(between, 10) << "ticks " << writtenAtTicks.size() << ", weeks " << total;

    // Every occurrence up to the far week is written once, and the series file settled.
    EXPECT_EQ(FarAhead::farWeek(w).size(), far.farWeekSize());
    for (const series::Series& s : series::loadSeries(w.world.home.path()).series) {
        EXPECT_EQ(s.writtenThrough, addDays(FarAhead::kFar, 6));
        for (const series::Written& x : s.written)
            ASSERT_EQ(x.pending, series::Written::Pending::None);
    }
}

// The start's (and each hour's) look for changes made outside the program reads every
// file the series wrote: six years of six daily series, over three hundred week files.
// The window's event loop goes on meanwhile, and what the look finds is what it was.
TEST(SeriesStore, TheWindowsEventLoopGoesOnWhileOutsideChangesAreLookedFor) {
    StoreWorld w;
    FarAhead far(w);
    w.series.coverWeek(FarAhead::kFar);
    w.series.finishWork();
    // Another program deletes the far week's records; the program starts again.
    fs::remove(storage::weekFilePath(w.world.home.path(), FarAhead::kFar));
    // Its comparison ends only once the loop has turned ten times (or after five seconds,
    // when it holds the loop itself), however fast the files are read.
    std::atomic<int> ticks{0};
    int loads = 0;
    w.series.~SeriesStore();
    new (&w.series) SeriesStore(w.world.store, w.world.clock, [&] {
        return std::make_unique<CountingEngine>(loads, [&ticks] {
            for (int i = 0; i < 500 && ticks < 10; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    });

    const auto seen = [&w] {
        const auto& all = w.series.seriesSet().series;
        return !all.empty() && !all.front().exdates.empty();
    };
    QEventLoop loop;
    int ticksBeforeSeen = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        if (!seen()) ++ticksBeforeSeen;
        if (!w.series.working()) loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    w.series.refresh();
    tick.start(0);
    loop.exec();
    ASSERT_FALSE(w.series.working());
    EXPECT_GE(ticksBeforeSeen, 10) << "ticks " << ticks.load();

    // Each series has the seven deleted days as deleted occurrences, in the file too.
    std::vector<Date> farDays;
    for (int d = 0; d < 7; ++d) farDays.push_back(addDays(FarAhead::kFar, d));
    const series::SeriesSet file = series::loadSeries(w.world.home.path());
    EXPECT_EQ(w.series.seriesSet(), file);
    ASSERT_EQ(file.series.size(), static_cast<std::size_t>(far.series));
    for (const series::Series& s : file.series) EXPECT_EQ(s.exdates, farDays);
    EXPECT_TRUE(FarAhead::farWeek(w).empty());
}

// A write through the store while the files are read (here an occurrence deleted outside
// and put back, as a step of the history would) has them read again: what was read
// before it is not taken for the diary.
TEST(SeriesStore, AWriteWhileOutsideChangesAreLookedForHasTheFilesReadAgain) {
    int loads = 0;
    std::atomic<int> compared{0};
    std::atomic<bool> release{false};
    TestWorld world;
    SeriesStore store(world.store, world.clock, [&] {
        return std::make_unique<CountingEngine>(loads, [&] {
            // The first comparison waits for the write (no longer than a minute).
            if (++compared > 1) return;
            for (int i = 0; i < 6000 && !release; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    });
    store.addEntrySeries(series::entryRecordOf({1350, 1650, 0, "meeting"}, kStart),
                         {series::Repeat::Weekly, {}});
    const fs::path week = storage::weekFilePath(world.home.path(), mondayOf(kThird));
    const std::string record = storage::readWholeFile(week);
    fs::remove(week);

    store.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return compared > 0; }));
    world.store.files().addRecord(store::FileKind::Week, mondayOf(kThird), record);
    release = true;
    store.finishWork();
    EXPECT_EQ(compared, 2);
    const series::Series& s = store.seriesSet().series.at(0);
    EXPECT_TRUE(s.exdates.empty());
    EXPECT_TRUE(store.occurrenceOf(mondayOf(kThird),
                                   storage::readWeek(week, storage::IfMissing::ReadEmpty).at(0)));
    EXPECT_EQ(store.seriesSet(), series::loadSeries(world.home.path()));
}

TEST(SeriesStore, AChangeWhileTheHorizonMovesWaitsForItAndChangesEveryOccurrence) {
    StoreWorld w;
    FarAhead far(w);
    w.series.coverWeek(FarAhead::kFar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return far.weeksWritten >= 20; }, 60000));
    ASSERT_TRUE(w.series.working());
    w.series.changeOccurrence(w.occurrence(kStart), Scope::All, w.record(kStart, "changed"));
    EXPECT_FALSE(w.series.working());
    const auto records = FarAhead::farWeek(w);
    ASSERT_EQ(records.size(), far.farWeekSize());
    const auto changed = std::count_if(records.begin(), records.end(), [](const auto& r) {
        return r.text.substr(0, 7) == "changed";
    });
    EXPECT_EQ(changed, 7);
}

// Another writer of the series file while the horizon moves on: what the work would
// still have written from the series before is not written, and the work goes on from the
// series the file now holds.
TEST(SeriesStore, AnotherWriterWhileTheHorizonMovesOnIsWhatTheWorkGoesOnFrom) {
    StoreWorld w;
    FarAhead far(w, 2);
    w.series.coverWeek(FarAhead::kFar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return far.weeksWritten >= 20; }, 60000));
    ASSERT_TRUE(w.series.working());
    // The series file as it stands (the work's pending marks in it) without the second
    // series, as a sync that took it away would write it.
    series::SeriesSet kept = series::loadSeries(w.world.home.path());
    ASSERT_EQ(kept.series.size(), 2u);
    const std::string gone = kept.series.back().uid;
    kept.series.pop_back();
    w.world.store.files().putFile(store::FileKind::Series, {}, series::encodeSeries(kept));
    EXPECT_EQ(w.series.seriesSet().series.size(), 1u);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !w.series.working() && !FarAhead::farWeek(w).empty(); }, 60000));
    const auto records = FarAhead::farWeek(w);
    // The first series' seven days; none of the series taken away.
    EXPECT_EQ(records.size(), 7u);
    const series::SeriesSet now = series::loadSeries(w.world.home.path());
    ASSERT_EQ(now.series.size(), 1u);
    EXPECT_NE(now.series[0].uid, gone);
    EXPECT_EQ(now.series[0].writtenThrough, addDays(FarAhead::kFar, 6));
}

TEST(SeriesStore, AWriteThatFailsInTheBackgroundIsReportedAndTheNextRefreshFinishesIt) {
    StoreWorld w;
    FarAhead far(w, 1);
    QSignalSpy failed(&w.series, &SeriesStore::failed);
    const Date monday = makeDate(2006, 1, 2);
    {
        // The disk fills up at the 20th flush of the extension.
        InjectFaults faults({{storage::FileCall::Sync, ENOSPC, 20}});
        w.series.coverWeek(monday);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.series.working(); }, 60000));
    }
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(failed.at(0).at(1).toString().isEmpty());
    const auto weekOf = [&](Date day) {
        return storage::readWeek(storage::weekFilePath(w.world.home.path(), day),
                                 storage::IfMissing::ReadEmpty);
    };
    EXPECT_TRUE(weekOf(monday).empty());
    // What was written stands; the rest is written once, by the next refresh.
    w.series.refresh();
    w.series.finishWork();
    for (Date d = makeDate(2005, 1, 3); d <= monday; d = addDays(d, 7))
        ASSERT_EQ(weekOf(d).size(), 7u) << shortDateText(d);
    EXPECT_EQ(failed.count(), 1);
}

TEST(SeriesStore, AnExtensionCutShortByTheEndIsFinishedOnceByTheNextStart) {
    StoreWorld w;
    FarAhead far(w, 1);
    w.series.coverWeek(FarAhead::kFar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return far.weeksWritten >= 150; }, 60000));
    ASSERT_LT(FarAhead::farWeek(w).size(), far.farWeekSize());
    // The program ends: its store with it, the series file left pending.
    w.series.~SeriesStore();
    new (&w.series)
        SeriesStore(w.world.store, w.world.clock, [] { return series::makeLinkedEngine(); });
    std::size_t writes = 0;
    std::size_t records = 0;
    QObject::connect(&w.world.store, &DiaryStore::written, [&](const store::Changes& c) {
        if (c.front().file != store::FileKind::Week) return;
        ++writes;
        records += c.size();
    });
    w.series.refresh();
    w.series.finishWork();
    // The weeks not yet written are written whole, each with one write.
    EXPECT_GT(writes, 0u);
    EXPECT_EQ(records, 7 * writes);
    EXPECT_EQ(FarAhead::farWeek(w).size(), far.farWeekSize());
    const auto nearWeek =
        storage::readWeek(storage::weekFilePath(w.world.home.path(), makeDate(2008, 1, 7)),
                          storage::IfMissing::ReadEmpty);
    EXPECT_EQ(nearWeek.size(), far.farWeekSize());
}

}  // namespace
}  // namespace diary::testing
