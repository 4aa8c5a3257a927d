// The old calendar's cost: the 六曜 of every day of a year, as the month and week windows
// ask for them. The first call of a year computes its new moons and principal terms; later
// calls find them computed.
#include <benchmark/benchmark.h>

#include "koyomi/lunisolar.h"

namespace {

using namespace std::chrono;

void rokuyoOfAYear(benchmark::State& state) {
    const diary::Date first{year{2026}, January, day{1}};
    for (auto _ : state) {
        for (int i = 0; i < 365; ++i)
            benchmark::DoNotOptimize(diary::koyomi::rokuyoName(diary::addDays(first, i)));
    }
}
BENCHMARK(rokuyoOfAYear)->Unit(benchmark::kMicrosecond);

// Every year of the range once, each computed anew the first time: the cost of a year no
// window asked for before (the whole range, divided by its 228 years).
void firstDayOfEveryYear(benchmark::State& state) {
    for (auto _ : state) {
        for (int y = 1873; y <= 2100; ++y)
            benchmark::DoNotOptimize(diary::koyomi::lunisolarDate(diary::Date{year{y}, July, day{1}}));
    }
}
BENCHMARK(firstDayOfEveryYear)->Unit(benchmark::kMicrosecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
