// Week file operations on a 100-record file: reading it whole, appending one record and
// deleting the 50th. Every append and delete runs on a fresh copy of the file, made
// outside the timed part. Appends and deletes include their flush to disk.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "base/dates.h"
#include "storage/week_file.h"

namespace {

namespace fs = std::filesystem;
using namespace diary;
using namespace diary::storage;

// A temporary diary home with one week file of `count` records and a pristine copy of it.
class WeekFixture {
  public:
    explicit WeekFixture(int count) {
        std::random_device rd;
        home_ = fs::temp_directory_path() / ("rukanote-bench-" + std::to_string(rd()));
        fs::create_directories(home_);
        const Date monday = makeDate(2003, 12, 29);
        makeWeekFolders(home_, monday);
        file_ = weekFilePath(home_, monday);
        pristine_ = home_ / "pristine.dat";
        for (int i = 1; i <= count; ++i) appendWeekRecord(pristine_, record(i));
        fs::copy_file(pristine_, file_, fs::copy_options::overwrite_existing);
    }
    ~WeekFixture() {
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
    WeekFixture(const WeekFixture&) = delete;
    WeekFixture& operator=(const WeekFixture&) = delete;

    void reset() const { fs::copy_file(pristine_, file_, fs::copy_options::overwrite_existing); }
    const fs::path& file() const { return file_; }

    static ScheduleRecord record(int i) {
        ScheduleRecord r;
        r.x = static_cast<std::int16_t>(330 + 1000 * (i % 7));
        r.y1 = static_cast<std::int16_t>(1350 + 5 * (i % 50));
        r.y2 = static_cast<std::int16_t>(r.y1 + 300);
        r.color = static_cast<float>(i % 3 == 0 ? 4 : 0);
        r.text = "打ち合わせ" + std::to_string(i);
        r.date = 37984.0 + i % 7;
        return r;
    }

  private:
    fs::path home_;
    fs::path file_;
    fs::path pristine_;
};

void BM_ReadWeek100(benchmark::State& state) {
    WeekFixture week(100);
    for (auto _ : state) {
        auto records = readWeek(week.file(), IfMissing::ReadEmpty);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ReadWeek100);

void BM_AppendTo100(benchmark::State& state) {
    WeekFixture week(100);
    const ScheduleRecord r = WeekFixture::record(101);
    for (auto _ : state) {
        state.PauseTiming();
        week.reset();
        state.ResumeTiming();
        appendWeekRecord(week.file(), r);
    }
}
BENCHMARK(BM_AppendTo100)->Unit(benchmark::kMicrosecond);

void BM_DeleteMiddleOf100(benchmark::State& state) {
    WeekFixture week(100);
    for (auto _ : state) {
        state.PauseTiming();
        week.reset();
        state.ResumeTiming();
        deleteWeekRecord(week.file(), 50);
    }
}
BENCHMARK(BM_DeleteMiddleOf100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
