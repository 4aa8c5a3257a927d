// Search over a generated diary of 20 years: 1,040 week files of 20 to 100 entries each
// and 240 month memo files of a memo on every day. "Full" reads every file and answers one
// query (decoding and folding the texts that can hold it), as the search dialog does when
// it opens; "Query" answers a query from a diary already read, as the dialog does at every
// key press after that.
// "Grep" is `grep -r` of the same query over the same files, its start included: the time
// to read the files and look through their bytes, the floor of any search of them.
// "FirstSearchProcess" is the dialog's first search in a process of its own beside grep's:
// this program started again to read the diary, make the table of the stored spellings
// (once in a run) and answer the query, and nothing else: the dialog's first search takes
// that less the start of a process.
//
//   cmake --build build --target search_bench && build/bench/search_bench

#include <benchmark/benchmark.h>

#include <string_view>

#include "generated_diary.h"
#include "run_program.h"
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

void BM_GrepSameFiles(benchmark::State& state) {
    const std::string data = (diary20().home() / "Data").string();
    for (auto _ : state) {
        // Exit code 1: no line matched (the files hold code page 932, the query UTF-8).
        if (!bench::runProgram({"grep", "-r", "からおけ", data}, {0, 1})) {
            state.SkipWithError("grep did not run");
            break;
        }
    }
}
BENCHMARK(BM_GrepSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstSearchProcess(benchmark::State& state) {
    const std::string home = diary20().home().string();
    for (auto _ : state) {
        if (!bench::runProgram({"/proc/self/exe", "--one-search", home, "からおけ"})) {
            state.SkipWithError("the search did not run");
            break;
        }
    }
}
BENCHMARK(BM_FirstSearchProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// With --one-search HOME QUERY: that one search, as BM_FirstSearchProcess runs it; exit 0
// when it found something.
int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--one-search")
        return search::searchDiary(argv[2], argv[3]).empty() ? 1 : 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
