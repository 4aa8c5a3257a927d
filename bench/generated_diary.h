#pragma once

// A generated diary of a number of years from Monday 3 January 2005, for benchmarks: every
// week a file of 20 to 100 entries, every month a memo file with a memo on every day. The
// same years give the same files at every run.

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/dates.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"

namespace diary::bench {

inline constexpr std::array<const char*, 12> kWords = {
    "歯医者", "会議",   "打ち合わせ", "ｶﾗｵｹ",       "Meeting", "散髪",
    "ジム",   "買い物", "病院 予約",  "ＡＢＣ商事", "誕生日",  "れんらく"};

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A temporary home with the diary; each file is written in one go.
class GeneratedDiary {
  public:
    static constexpr int kWeeksPerYear = 52;
    explicit GeneratedDiary(int years = 20) : years_(years) {
        std::mt19937 random(20);
        home_ = std::filesystem::temp_directory_path() /
                ("rukanote-bench-diary-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(home_);
        Date monday = makeDate(2005, 1, 3);
        for (int week = 0; week < kWeeksPerYear * years; ++week, monday = addDays(monday, 7)) {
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
        for (int month = 0; month < 12 * years; ++month) {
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
    ~GeneratedDiary() {
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }
    GeneratedDiary(const GeneratedDiary&) = delete;
    GeneratedDiary& operator=(const GeneratedDiary&) = delete;
    const std::filesystem::path& home() const { return home_; }
    // The Monday of the diary's last week.
    Date lastMonday() const {
        return addDays(makeDate(2005, 1, 3), 7 * (kWeeksPerYear * years_ - 1));
    }

  private:
    int years_;
    std::filesystem::path home_;
};

}  // namespace diary::bench
