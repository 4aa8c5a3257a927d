// One year's national holidays: a year of today's rules (2026), the busiest year of
// special days (2019), and a year centuries ahead where the mean equinox is used.

#include <benchmark/benchmark.h>

#include "holidays/national_holidays.h"

namespace {

void BM_NationalHolidaysOfYear(benchmark::State& state) {
    const int year = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto list = diary::holidays::nationalHolidays(year);
        benchmark::DoNotOptimize(list.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NationalHolidaysOfYear)->Arg(2026)->Arg(2019)->Arg(2400);

}  // namespace

BENCHMARK_MAIN();
