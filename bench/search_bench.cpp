// Search over a generated diary of 20 years: 1,040 week files of 20 to 100 entries each
// and 240 month memo files of a memo on every day. "Full" reads every file, folds every
// text and answers one query, as the search dialog does when it opens; "Query" answers a
// query from a diary already read, as the dialog does at every key press after that.
//
//   cmake --build build --target search_bench && build/bench/search_bench

#include <benchmark/benchmark.h>

#include "generated_diary.h"
#include "search/diary_search.h"

namespace {

namespace fs = std::filesystem;
using namespace diary;

const bench::GeneratedDiary& diary20() {
    static const bench::GeneratedDiary diary(20);
    return diary;
}

void BM_FullSearch(benchmark::State& state) {
    const auto& diary = diary20();
    std::size_t hits = 0;
    for (auto _ : state) {
        const auto found = search::searchDiary(diary.home(), "からおけ");
        hits = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_FullSearch)->Unit(benchmark::kMillisecond);

void BM_QueryFromMemory(benchmark::State& state) {
    const auto text = search::DiaryText::read(diary20().home());
    for (auto _ : state) {
        const auto found = text.find("かいぎ ５");
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["texts"] = static_cast<double>(text.size());
}
BENCHMARK(BM_QueryFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
