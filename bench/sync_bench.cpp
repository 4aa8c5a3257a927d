// The sync of a diary of twenty years with a calendar in memory: the first sync (every
// entry and memo sent) and an incremental one after one change, which must send the
// change alone beside the listing, and write in proportion to the change. The server's own
// time is not in these figures.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "generated_diary.h"
#include "ical/series_edit.h"
#include "storage/week_file.h"
#include "sync/memory_calendar.h"
#include "sync/sync_engine.h"
#include "sync/sync_paths.h"

namespace diary::bench {
namespace {

sync::SyncOptions options() {
    static int uid = 0;
    return {"https://example.test/cal/",
            makeDate(2026, 5, 13),
            1778500000,
            [] { return "uid-" + std::to_string(++uid); },
            {}};
}

// The bytes this process has written so far (Linux's /proc/self/io; 0 elsewhere).
double bytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string key;
    double value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") return value;
    }
    return 0;
}

GeneratedDiary& diary() {
    static GeneratedDiary d(20);
    return d;
}

void BM_FirstSyncOfTwentyYears(benchmark::State& state) {
    std::size_t events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(sync::syncFolder(diary().home()));
        testing::MemoryCalendar server;
        state.ResumeTiming();
        const sync::SyncReport report = sync::synchronize(diary().home(), server, options());
        events = report.uploaded;
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_FirstSyncOfTwentyYears)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_IncrementalSyncWithOneChange(benchmark::State& state) {
    std::filesystem::remove_all(sync::syncFolder(diary().home()));
    testing::MemoryCalendar server;
    const sync::SyncOptions o = options();
    sync::synchronize(diary().home(), server, o);
    const std::filesystem::path week = storage::weekFilePath(diary().home(), makeDate(2015, 6, 1));
    auto record = storage::readWeek(week, storage::IfMissing::ReadEmpty).at(0);
    int round = 0;
    std::size_t writes = 0;
    int listings = 0;
    double written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        record.text = "変更 " + std::to_string(++round);
        storage::replaceWeekRecord(week, 1, record);
        const int listingsBefore = server.listings;
        const double writtenBefore = bytesWritten();
        state.ResumeTiming();
        writes = sync::synchronize(diary().home(), server, o).requests;
        listings = server.listings - listingsBefore;
        written = bytesWritten() - writtenBefore;
    }
    state.counters["writes"] = static_cast<double>(writes);
    state.counters["listings"] = listings;
    // What the sync wrote to files (its state, the diary's records, the alarms).
    state.counters["bytesWritten"] = written;
}
BENCHMARK(BM_IncrementalSyncWithOneChange)->Unit(benchmark::kMillisecond)->Iterations(5);

// A diary of 50 weekly series (their occurrences written a year ahead, 2,650 records): the
// first sync sends 50 events, not their occurrences; a sync after it with nothing changed
// reads the series, takes in outside changes of their records (none) and sends nothing.
class FiftySeries {
  public:
    FiftySeries()
        : home_(std::filesystem::temp_directory_path() /
                ("rukanote-bench-series-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(home_);
        store::DiaryFiles files(home_);
        series::SeriesSet set;
        for (int i = 0; i < 50; ++i) {
            series::Series s;
            s.uid = "series-" + std::to_string(i) + "@bench";
            s.start = addDays(makeDate(2026, 5, 11), i % 7);
            s.rule = "FREQ=WEEKLY";
            s.entry = {static_cast<std::int16_t>(1350 + 60 * (i % 20)),
                       static_cast<std::int16_t>(1650 + 60 * (i % 20)), 0,
                       "繰り返し " + std::to_string(i)};
            set = series::commit(files, set, series::addSeries(set, s, makeDate(2027, 5, 16)));
        }
    }
    ~FiftySeries() {
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }
    FiftySeries(const FiftySeries&) = delete;
    FiftySeries& operator=(const FiftySeries&) = delete;
    const std::filesystem::path& home() const { return home_; }

  private:
    std::filesystem::path home_;
};

void BM_FirstSyncOfFiftySeries(benchmark::State& state) {
    FiftySeries diary;
    std::size_t events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(sync::syncFolder(diary.home()));
        testing::MemoryCalendar server;
        state.ResumeTiming();
        events = sync::synchronize(diary.home(), server, options()).uploaded;
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_FirstSyncOfFiftySeries)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SyncOfFiftySeriesWithNothingChanged(benchmark::State& state) {
    FiftySeries diary;
    testing::MemoryCalendar server;
    const sync::SyncOptions o = options();
    sync::synchronize(diary.home(), server, o);
    std::size_t writes = 0;
    for (auto _ : state) writes = sync::synchronize(diary.home(), server, o).requests;
    state.counters["writes"] = static_cast<double>(writes);
}
BENCHMARK(BM_SyncOfFiftySeriesWithNothingChanged)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace diary::bench

BENCHMARK_MAIN();
