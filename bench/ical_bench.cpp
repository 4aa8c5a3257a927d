// iCalendar exchange at the size of a long-kept diary: the export of 20 years of weeks
// with 50 entries each (52,000 entries, 1,040 week files), and the import of a calendar
// of 10,000 events (read, planned and written into a fresh home, flushes to disk
// included), and the same without the writing. Beside the import, in the same run: its
// floor, libical's parse of the text and the durable writes of the same files with plain
// system calls (each written with one write and flushed, each folder flushed once), and the
// import of the same file by a terminal calendar program (`calcurse -i`, Debian package
// calcurse, into a fresh data folder; it flushes nothing to disk), and libical's own
// parse of the text alone, the floor of any import that reads it through libical. Times
// are wall-clock per whole run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libical/ical.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/dates.h"
#include "ical/icalendar.h"
#include "run_program.h"
#include "storage/week_file.h"

namespace {

namespace fs = std::filesystem;
using namespace diary;

fs::path freshFolder() {
    std::random_device rd;
    fs::path p = fs::temp_directory_path() / ("rukanote-bench-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

const Date kFirstMonday = makeDate(2006, 1, 2);
constexpr int kWeeks = 1040;
constexpr int kPerWeek = 50;

class TwentyYears {
  public:
    TwentyYears() : home_(freshFolder()) {
        for (int w = 0; w < kWeeks; ++w) {
            const Date monday = addDays(kFirstMonday, 7 * w);
            std::vector<storage::ScheduleRecord> week;
            for (int i = 0; i < kPerWeek; ++i) {
                storage::ScheduleRecord r;
                r.x = static_cast<std::int16_t>(330 + 1000 * (i % 7));
                r.y1 = static_cast<std::int16_t>(1350 + 150 * (i % 25));
                r.y2 = static_cast<std::int16_t>(r.y1 + 300);
                r.color = static_cast<float>(i % 3 == 0 ? 4 : 0);
                r.text = "打ち合わせ" + std::to_string(i) + " 会議室B";
                r.date = toOleDate(addDays(monday, i % 7));
                week.push_back(r);
            }
            storage::makeWeekFolders(home_, monday);
            storage::appendWeekRecords(storage::weekFilePath(home_, monday), week);
        }
    }
    ~TwentyYears() {
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
    const fs::path& home() const { return home_; }

  private:
    fs::path home_;
};

void BM_Export20Years(benchmark::State& state) {
    static const TwentyYears diary;
    const ical::ExportOptions options{*ical::storedWeeksRange(diary.home()), true, true};
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto result = ical::exportCalendar(diary.home(), options, 1779278400);
        bytes = result->text.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["entries"] = kWeeks * kPerWeek;
    state.counters["MB"] = static_cast<double>(bytes) / (1024 * 1024);
}
BENCHMARK(BM_Export20Years)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 single events over three years, in UTC as calendar services write them.
std::string tenThousandEvents() {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n";
    char line[512];
    for (int i = 0; i < 10000; ++i) {
        const Date day = addDays(makeDate(2025, 1, 1), i / 9);
        const int hour = i % 9 + 1;  // 10:00 to 18:00 in Tokyo
        std::snprintf(line, sizeof line,
                      "BEGIN:VEVENT\r\nUID:event-%d@example.com\r\nDTSTAMP:20250101T000000Z\r\n"
                      "DTSTART:%04d%02d%02dT%02d0000Z\r\nDTEND:%04d%02d%02dT%02d3000Z\r\n"
                      "SUMMARY:定例ミーティング %d\r\nEND:VEVENT\r\n",
                      i, yearOf(day), monthOf(day), dayOf(day), hour, yearOf(day), monthOf(day),
                      dayOf(day), hour, i);
        text += line;
    }
    return text + "END:VCALENDAR\r\n";
}

void BM_Import10000Events(benchmark::State& state) {
    const std::string text = tenThousandEvents();
    std::size_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path home = freshFolder();
        state.ResumeTiming();
        const auto calendar = ical::ParsedCalendar::parse(text);
        const auto plan =
            ical::planImport(calendar, home, ical::defaultExpansionRange(makeDate(2026, 1, 1)));
        store::DiaryFiles files(home);
        ical::applyImport(files, *plan);
        added = plan->entries.size();
        state.PauseTiming();
        fs::remove_all(home);
        state.ResumeTiming();
    }
    state.counters["added"] = static_cast<double>(added);
}
BENCHMARK(BM_Import10000Events)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part before anything is written: reading the text, checking it and making the plan
// shown in the summary (into an empty home). The rest of a whole import is writing the
// 159 week files of the three years, each flushed to disk with its folder entry.
void BM_Import10000EventsPlanOnly(benchmark::State& state) {
    const std::string text = tenThousandEvents();
    const fs::path home = freshFolder();
    for (auto _ : state) {
        const auto calendar = ical::ParsedCalendar::parse(text);
        auto plan =
            ical::planImport(calendar, home, ical::defaultExpansionRange(makeDate(2026, 1, 1)));
        benchmark::DoNotOptimize(plan);
    }
    fs::remove_all(home);
}
BENCHMARK(BM_Import10000EventsPlanOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The files an import of `text` writes, relative to the home, with their bytes.
std::vector<std::pair<fs::path, std::string>> filesWrittenByImport(const std::string& text) {
    const fs::path home = freshFolder();
    const auto calendar = ical::ParsedCalendar::parse(text);
    const auto plan =
        ical::planImport(calendar, home, ical::defaultExpansionRange(makeDate(2026, 1, 1)));
    store::DiaryFiles store(home);
    ical::applyImport(store, *plan);
    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(fs::relative(entry.path(), home),
                           std::string(std::istreambuf_iterator<char>(in), {}));
    }
    fs::remove_all(home);
    return files;
}

void flushPath(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The floor of the import: libical's parse of the text, then the same files written as
// plainly as a durable write can be: created, one write, flushed, and each folder flushed
// once after its files.
void BM_ImportFloor10000Events(benchmark::State& state) {
    const std::string text = tenThousandEvents();
    const auto files = filesWrittenByImport(text);
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path home = freshFolder();
        state.ResumeTiming();
        icalcomponent* calendar = icalparser_parse_string(text.c_str());
        benchmark::DoNotOptimize(calendar);
        std::vector<fs::path> folders;
        for (const auto& [name, bytes] : files) {
            const fs::path folder = (home / name).parent_path();
            if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
                fs::create_directories(folder);
                folders.push_back(folder);
            }
            const int fd = ::open((home / name).c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) ||
                ::fsync(fd) != 0) {
                state.SkipWithError("a file could not be written");
            }
            if (fd >= 0) ::close(fd);
        }
        for (const fs::path& folder : folders) flushPath(folder);
        flushPath(home / "Data");
        icalcomponent_free(calendar);
        state.PauseTiming();
        fs::remove_all(home);
        state.ResumeTiming();
    }
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ImportFloor10000Events)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibicalParse10000Events(benchmark::State& state) {
    const std::string text = tenThousandEvents();
    for (auto _ : state) {
        icalcomponent* calendar = icalparser_parse_string(text.c_str());
        benchmark::DoNotOptimize(calendar);
        icalcomponent_free(calendar);
    }
}
BENCHMARK(BM_LibicalParse10000Events)->Unit(benchmark::kMillisecond)->UseRealTime();

// `calcurse -D <fresh folder> -i <file>`, its start included (a few milliseconds).
void BM_CalcurseImport10000Events(benchmark::State& state) {
    const fs::path folder = freshFolder();
    const fs::path file = folder / "events.ics";
    std::ofstream(file, std::ios::binary) << tenThousandEvents();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path data = freshFolder();
        state.ResumeTiming();
        const bool ran = bench::runProgram({"calcurse", "-D", data.string(), "-i", file.string()});
        state.PauseTiming();
        fs::remove_all(data);
        state.ResumeTiming();
        if (!ran) {
            state.SkipWithError("calcurse did not run (Debian package calcurse)");
            break;
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_CalcurseImport10000Events)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
