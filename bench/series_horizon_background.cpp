// The horizon moving on by a year for 50 series (10 daily, 10 on weekdays, 20 weekly,
// 5 monthly, 5 yearly) as the running program does it: worked out on a thread of its
// own and written through the store from the event loop. The time until every record
// is written, and the longest the event loop waited meanwhile (the longest gap between
// two turns of a timer of 0 ms): what the window can wait at worst while it runs.
//
//   cmake --build build --target series_horizon_bench && build/bench/series_horizon_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "bench/fifty_series.h"
#include "ical/series_engine.h"
#include "ical/series_file.h"
#include "series/repeat_rule.h"
#include "storage/own_files.h"
#include "storage/record_file.h"
#include "store/diary_store.h"
#include "store/qt_series_store.h"
#include "support_qt/qt_fakes.h"

namespace {

using namespace diary;
using diary::testing::TestWorld;

// The 50 series, their occurrences written up to the horizon of 6 January 2027.
void makeSeries(SeriesStore& store) {
    for (int i = 0; i < 50; ++i) {
        const bench::OneOfFifty one = bench::oneOfFifty(i);
        store.addEntrySeries(series::entryRecordOf(one.entry, one.start), {one.repeat, {}});
    }
}

void BM_HorizonOnByAYearInTheBackground(benchmark::State& state) {
    double longestWaitMs = 0;
    int weeks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TestWorld world(2027, 1, 6);
        SeriesStore store(world.store, world.clock, [] { return series::makeLinkedEngine(); });
        makeSeries(store);
        world.clock.current.date = makeDate(2028, 1, 6);
        weeks = 0;
        QObject::connect(&world.store, &DiaryStore::weekChanged, [&weeks] { ++weeks; });
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        state.ResumeTiming();

        tick.start(0);
        sinceTick.start();
        store.refresh();
        while (store.working()) QCoreApplication::processEvents();
        tick.stop();

        state.PauseTiming();
        longestWaitMs = std::max(longestWaitMs, static_cast<double>(longest) / 1e6);
        state.ResumeTiming();
    }
    state.counters["weeks"] = weeks;
    state.counters["longest_wait_ms"] = longestWaitMs;
}
BENCHMARK(BM_HorizonOnByAYearInTheBackground)->Unit(benchmark::kMillisecond)->Iterations(3);

// What one write of the series file of the 50 series costs the window's thread, where the
// store writes it (twice a commit: its pending marks, then settled), in its parts: the
// file read (for the write's Change, its bytes before, and again after the write for the
// file's digest), the digest of its bytes, the durable replace (a temporary file,
// flushed, renamed over); and the whole write through the store. The series file's size
// is the counter.
enum class SeriesFilePart { Read, Digest, DurableReplace, WholeWrite };

void BM_SeriesFileWriteOnTheWindowsThread(benchmark::State& state) {
    const auto part = static_cast<SeriesFilePart>(state.range(0));
    TestWorld world(2027, 1, 6);
    {
        SeriesStore store(world.store, world.clock, [] { return series::makeLinkedEngine(); });
        makeSeries(store);
    }
    const std::filesystem::path file = series::seriesFilePath(world.home.path());
    const std::string text = storage::readWholeFile(file);
    for (auto _ : state) {
        switch (part) {
            case SeriesFilePart::Read:
                benchmark::DoNotOptimize(storage::readWholeFile(file));
                break;
            case SeriesFilePart::Digest:
                benchmark::DoNotOptimize(store::digestOf(text));
                break;
            case SeriesFilePart::DurableReplace:
                storage::writeOwnFile(file, text);
                break;
            case SeriesFilePart::WholeWrite:
                world.store.files().putFile(store::FileKind::Series, {}, text);
                break;
        }
    }
    state.counters["file_kb"] = static_cast<double>(text.size()) / 1024;
}
BENCHMARK(BM_SeriesFileWriteOnTheWindowsThread)
    ->ArgName("part")
    ->Arg(static_cast<int>(SeriesFilePart::Read))
    ->Arg(static_cast<int>(SeriesFilePart::Digest))
    ->Arg(static_cast<int>(SeriesFilePart::DurableReplace))
    ->Arg(static_cast<int>(SeriesFilePart::WholeWrite))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
