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
#include "series/repeat_rule.h"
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
