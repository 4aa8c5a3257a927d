// Repeating entries at the size of a busy diary: 50 series (10 daily, 10 on weekdays, 20
// weekly, 5 monthly, 5 yearly) started a year ago. What the start does after its first
// frame (the series file read, the record files looked at for changes made outside, the
// horizon brought up to date: nothing to write), what moving the horizon on by a year
// writes (every occurrence of that year into its week file, one write and flush per week
// file, the series file twice), and what ShowWeek adds to find the repeat marks of a week.
//
//   cmake --build build --target series_bench && build/bench/series_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "bench/fifty_series.h"
#include "ical/series_edit.h"
#include "ical/series_file.h"
#include "series/repeat_rule.h"
#include "series/series.h"
#include "storage/week_file.h"

namespace {

namespace fs = std::filesystem;
using namespace diary;
using namespace diary::series;

const Date kToday = makeDate(2027, 1, 6);
const Date kStart = makeDate(2026, 1, 5);
const Date kHorizon = makeDate(2028, 1, 9);

fs::path freshFolder() {
    std::random_device rd;
    fs::path p = fs::temp_directory_path() / ("rukanote-series-bench-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

// Through a store of the home, as the program's store writes.
std::size_t apply(const fs::path& home, const RecordChange& c) {
    store::DiaryFiles files(home);
    return applyToFiles(files, c);
}

// The 50 series written up to `through` in a fresh home.
SeriesSet makeDiary(const fs::path& home, Date through) {
    SeriesSet set;
    for (int i = 0; i < 50; ++i) {
        const bench::OneOfFifty one = bench::oneOfFifty(i);
        Series s;
        s.start = one.start;
        s.rule = ruleText({one.repeat, {}}, s.start, true);
        s.entry = one.entry;
        const SeriesSet before = set;
        set = commit(home, before, addSeries(before, s, through),
                     [&](const RecordChange& c) { return apply(home, c); });
    }
    return set;
}

void BM_StartWithFiftySeries(benchmark::State& state) {
    const fs::path home = freshFolder();
    makeDiary(home, kHorizon);
    for (auto _ : state) {
        SeriesSet set = loadSeries(home);
        const SeriesSet seen = commit(home, set, reconcile(set, home),
                                      [&](const RecordChange& c) { return apply(home, c); });
        const SeriesWrite more = extendTo(seen, kHorizon);
        benchmark::DoNotOptimize(more.changes.size());
    }
    fs::remove_all(home);
}
BENCHMARK(BM_StartWithFiftySeries)->Unit(benchmark::kMillisecond);

void BM_HorizonOnByAYearForFiftySeries(benchmark::State& state) {
    std::size_t records = 0;
    std::size_t writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path home = freshFolder();
        const SeriesSet set = makeDiary(home, kHorizon);
        state.ResumeTiming();
        const SeriesWrite more = extendTo(set, addDays(kHorizon, 364));
        writes = more.changes.size();
        records = 0;
        for (const RecordChange& c : more.changes) records += c.after.size() / 58;
        commit(home, set, more, [&](const RecordChange& c) { return apply(home, c); });
        state.PauseTiming();
        fs::remove_all(home);
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["writes"] = static_cast<double>(writes);
}
BENCHMARK(BM_HorizonOnByAYearForFiftySeries)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RepeatMarksOfAWeek(benchmark::State& state) {
    const fs::path home = freshFolder();
    const SeriesSet set = makeDiary(home, kHorizon);
    const Date monday = mondayOf(kToday);
    const auto records =
        storage::readWeek(storage::weekFilePath(home, monday), storage::IfMissing::ReadEmpty);
    for (auto _ : state) benchmark::DoNotOptimize(seriesOfWeekRecords(set, monday, records));
    state.counters["entries"] = static_cast<double>(records.size());
    fs::remove_all(home);
}
BENCHMARK(BM_RepeatMarksOfAWeek)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
