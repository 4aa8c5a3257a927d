// Search over a generated diary of 20 years: 1,040 week files of 20 to 100 entries each
// and 240 month memo files of a memo on every day. "Full" reads every file, folds every
// text and answers one query, as the search dialog does when it opens; "Query" answers a
// query from a diary already read, as the dialog does at every key press after that.
//
//   cmake --build build --target search_bench && build/bench/search_bench

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/dates.h"
#include "search/diary_search.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"

namespace {

namespace fs = std::filesystem;
using namespace diary;

constexpr std::array<const char*, 12> kWords = {
    "歯医者", "会議",   "打ち合わせ", "ｶﾗｵｹ",       "Meeting", "散髪",
    "ジム",   "買い物", "病院 予約",  "ＡＢＣ商事", "誕生日",  "れんらく"};

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A temporary home with the 20-year diary; each file is written in one go.
class TwentyYears {
  public:
    TwentyYears() {
        std::mt19937 random(20);
        home_ = fs::temp_directory_path() /
                ("rukanote-search-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(home_);
        Date monday = makeDate(2005, 1, 3);
        for (int week = 0; week < 1040; ++week, monday = addDays(monday, 7)) {
            storage::makeWeekFolders(home_, monday);
            const int count = std::uniform_int_distribution<int>(20, 100)(random);
            std::string bytes;
            for (int i = 0; i < count; ++i) {
                storage::ScheduleRecord r;
                r.x = static_cast<std::int16_t>(330 + 1000 * (i % 7));
                r.y1 = static_cast<std::int16_t>(1350 + 5 * (i * 7 % 600));
                r.y2 = static_cast<std::int16_t>(r.y1 + 150);
                r.text = std::string(kWords[random() % kWords.size()]) + " " +
                         std::to_string(week) + "-" + std::to_string(i);
                bytes += r.encode();
            }
            writeBytes(storage::weekFilePath(home_, monday), bytes);
        }
        for (int month = 0; month < 240; ++month) {
            const int year = 2005 + month / 12;
            std::string bytes;
            for (int day = 1; day <= daysInMonth(year, month % 12 + 1); ++day) {
                const storage::MemoRecord m{static_cast<std::int16_t>(day),
                                            std::string(kWords[random() % kWords.size()]) +
                                                "の日 メモ" + std::to_string(day)};
                bytes += m.encode();
            }
            writeBytes(storage::memoFilePath(home_, year, month % 12 + 1), bytes);
        }
    }
    ~TwentyYears() {
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
    TwentyYears(const TwentyYears&) = delete;
    TwentyYears& operator=(const TwentyYears&) = delete;
    const fs::path& home() const { return home_; }

  private:
    fs::path home_;
};

const TwentyYears& diary20() {
    static const TwentyYears diary;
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
