// A writer killed at random moments: a child process appends, replaces and deletes records
// of a week file, the holiday file and a memo file in a loop, telling the test after each
// operation that it has returned; once it is ready the test kills it with SIGKILL after a
// random delay and checks the files. Each must hold whole, valid records only, every
// operation that had returned must be in it, and the operation that was running must have
// happened wholly or not at all (a delete leaves the old file or the new one, never a mix).

#ifndef _WIN32

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "storage/record_file.h"
#include "storage/week_file.h"
#include "support/dates_errors.h"
#include "support/fakes.h"

namespace diary::storage {
namespace {

namespace fs = std::filesystem;
using testing::readFileBytes;
using testing::TempHome;
using testing::ymd;

enum Target { Week, Holiday, Memo, kTargets };
constexpr std::array<std::size_t, kTargets> kRecordSize = {ScheduleRecord::kSize,
                                                           HolidayRecord::kSize, MemoRecord::kSize};
constexpr std::size_t kMostRecords = 12;

struct Paths {
    explicit Paths(const fs::path& folder)
        : home(folder),
          week(weekFilePath(folder, ymd(2003, 12, 29))),
          memo(memoFilePath(folder, 2003, 12)) {}
    fs::path home;
    fs::path week;
    fs::path memo;
    fs::path file(Target t) const {
        return t == Week ? week : t == Holiday ? holidayFilePath(home) : memo;
    }
};

// What the files hold: the bytes of each record, in file order.
using Model = std::array<std::vector<std::string>, kTargets>;

enum class ChangeKind { Append, Replace, Delete };
struct RecordChange {
    Target target;
    ChangeKind kind;
    std::size_t n;       // record number for a replace or delete, from 1
    std::string record;  // the bytes written by an append or replace
};

// A record that no other operation writes: its number is in it.
std::string recordFor(Target target, std::uint64_t i) {
    const auto k = static_cast<int>(i % 1000);
    switch (target) {
        case Week: {
            ScheduleRecord r;
            r.x = static_cast<std::int16_t>(330 + 1000 * (k % 7));
            r.y1 = static_cast<std::int16_t>(1350 + 5 * (k % 100));
            r.y2 = static_cast<std::int16_t>(r.y1 + 300);
            r.color = std::array{0.0f, 4.0f, 1.0f}[k % 3];
            r.text = "予定" + std::to_string(i);
            r.date = 37984.0 + k % 7;
            return r.encode();
        }
        case Holiday:
            return HolidayRecord{36526.0 + k % 366, "休" + std::to_string(i % 100000)}.encode();
        default:
            return MemoRecord{static_cast<std::int16_t>(1 + k % 31), "メモ" + std::to_string(i)}
                .encode();
    }
}

// Change i, chosen from what the files hold so that the sequence is the same in the
// child and in the test.
RecordChange operationFor(const Model& model, std::uint64_t i) {
    std::mt19937_64 rng(0x9E3779B97F4A7C15ULL ^ i);
    const auto target = static_cast<Target>(rng() % kTargets);
    const std::size_t count = model[target].size();
    ChangeKind kind = ChangeKind::Append;
    if (count >= kMostRecords) {
        kind = rng() % 2 == 0 ? ChangeKind::Replace : ChangeKind::Delete;
    } else if (count > 0) {
        kind = std::array{ChangeKind::Append, ChangeKind::Replace, ChangeKind::Delete}[rng() % 3];
    }
    const std::size_t n = count == 0 ? 1 : 1 + rng() % count;
    return {target, kind, n, recordFor(target, i)};
}

void applyTo(Model& model, const RecordChange& op) {
    auto& records = model[op.target];
    switch (op.kind) {
        case ChangeKind::Append:
            records.push_back(op.record);
            break;
        case ChangeKind::Replace:
            records[op.n - 1] = op.record;
            break;
        case ChangeKind::Delete:
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(op.n - 1));
            break;
    }
}

// The memo files have no delete of their own; the record layer's delete is exercised on
// them all the same, through a temporary file of their own.
fs::path memoTemp(const Paths& paths) {
    return fs::path(paths.memo).replace_extension(".dat2");
}

void perform(const Paths& paths, const RecordChange& op) {
    switch (op.target) {
        case Week:
            if (op.kind == ChangeKind::Append)
                appendWeekRecord(paths.week, ScheduleRecord::decode(op.record));
            if (op.kind == ChangeKind::Replace)
                replaceWeekRecord(paths.week, op.n, ScheduleRecord::decode(op.record));
            if (op.kind == ChangeKind::Delete) deleteWeekRecord(paths.week, op.n);
            break;
        case Holiday:
            if (op.kind == ChangeKind::Append)
                appendHoliday(paths.home, HolidayRecord::decode(op.record));
            if (op.kind == ChangeKind::Replace)
                replaceHoliday(paths.home, op.n, HolidayRecord::decode(op.record));
            if (op.kind == ChangeKind::Delete) deleteHoliday(paths.home, op.n);
            break;
        default:
            if (op.kind == ChangeKind::Append)
                appendMemo(paths.memo, MemoRecord::decode(op.record));
            if (op.kind == ChangeKind::Replace)
                rewriteMemo(paths.memo, op.n, MemoRecord::decode(op.record));
            if (op.kind == ChangeKind::Delete)
                deleteRecord(paths.memo, memoTemp(paths), MemoRecord::kSize, op.n);
            break;
    }
}

// Sent once before the child's first operation, so that the delay before a kill is spent
// among the operations, not on starting the process.
constexpr std::uint64_t kReady = ~std::uint64_t{0};

// The child: operations from `next` on, for ever, each acknowledged by its number on the
// pipe once it has returned. It never returns; a failure ends it with status 2.
[[noreturn]] void runWriter(const Paths& paths, Model model, std::uint64_t next, int ackFd) {
    try {
        if (::write(ackFd, &kReady, sizeof kReady) != static_cast<ssize_t>(sizeof kReady)) _exit(3);
        for (std::uint64_t i = next;; ++i) {
            const RecordChange op = operationFor(model, i);
            perform(paths, op);
            applyTo(model, op);
            if (::write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
}

// The records on disk, with the checks that every record is whole and valid.
std::vector<std::string> recordsOnDisk(const Paths& paths, Target t) {
    const fs::path file = paths.file(t);
    if (!fs::exists(file)) return {};
    const std::string bytes = readFileBytes(file);
    EXPECT_EQ(bytes.size() % kRecordSize[t], 0u) << file << " holds a partial record";
    std::vector<std::string> records;
    for (std::size_t at = 0; at + kRecordSize[t] <= bytes.size(); at += kRecordSize[t]) {
        const std::string raw = bytes.substr(at, kRecordSize[t]);
        if (t == Week) {
            const ScheduleRecord r = ScheduleRecord::decode(raw);
            EXPECT_TRUE((r.x - 330) % 1000 == 0 && r.x >= 330 && r.x <= 6330) << r.x;
            EXPECT_LE(r.y1, r.y2);
            EXPECT_TRUE(r.color == 0.0f || r.color == 1.0f || r.color == 4.0f) << r.color;
            EXPECT_EQ(r.text.rfind("予定", 0), 0u) << r.text;
        } else if (t == Holiday) {
            EXPECT_TRUE(tryFromOleDate(HolidayRecord::decode(raw).date).has_value());
        } else {
            const MemoRecord r = MemoRecord::decode(raw);
            EXPECT_TRUE(r.day >= 1 && r.day <= 31) << r.day;
        }
        records.push_back(raw);
    }
    return records;
}

// How long one operation takes here (a flush to disk is most of it), from a run of the
// same sequence on a folder of its own, so the kills can be spread over a few operations
// whatever the disk.
std::chrono::microseconds timeOfOneOperation() {
    TempHome scratch;
    const Paths paths(scratch.path());
    makeWeekFolders(scratch.path(), ymd(2003, 12, 29));
    Model model;
    constexpr int kRuns = 40;
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t i = 0; i < kRuns; ++i) {
        const RecordChange op = operationFor(model, i);
        perform(paths, op);
        applyTo(model, op);
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    return std::chrono::duration_cast<std::chrono::microseconds>(spent) / kRuns;
}

TEST(CrashInjection, AWriterKilledAnywhereLeavesWholeRecordsAndLosesNothingItReported) {
    constexpr int kKills = 300;
    TempHome home;
    const Paths paths(home.path());
    makeWeekFolders(home.path(), ymd(2003, 12, 29));
    // A kill comes at a random moment within the time of about four operations (at least
    // half a millisecond) after the writer is ready.
    const auto spread = std::max<long long>(4 * timeOfOneOperation().count(), 500);

    Model committed;         // what every returned operation together left
    std::uint64_t next = 0;  // the first operation that has not been found on disk
    std::mt19937 delays(20031229);
    int inFlightFound = 0;
    int deletesCut = 0;
    std::size_t recordsChecked = 0;

    for (int kill = 0; kill < kKills; ++kill) {
        int ack[2];
        ASSERT_EQ(::pipe(ack), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ack[0]);
            runWriter(paths, committed, next, ack[1]);
        }
        ::close(ack[1]);
        std::uint64_t ready = 0;
        ASSERT_EQ(::read(ack[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
        ASSERT_EQ(ready, kReady);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long long>(0, spread)(delays)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, status " << status;

        // Every operation acknowledged before the kill.
        std::uint64_t i = 0;
        while (::read(ack[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i)) {
            EXPECT_EQ(i, next);
            applyTo(committed, operationFor(committed, next));
            ++next;
        }
        ::close(ack[0]);

        // The operation that was running may have completed, or not begun to show.
        Model onDisk;
        for (int t = 0; t < kTargets; ++t) onDisk[t] = recordsOnDisk(paths, static_cast<Target>(t));
        const RecordChange running = operationFor(committed, next);
        Model completed = committed;
        applyTo(completed, running);
        if (onDisk == completed) {
            committed = completed;
            ++next;
            ++inFlightFound;
        } else {
            ASSERT_EQ(onDisk, committed) << "after kill " << kill << ", with operation " << next
                                         << " running on file " << paths.file(running.target);
            if (running.kind == ChangeKind::Delete) ++deletesCut;
        }
        for (const auto& records : onDisk) recordsChecked += records.size();
    }

    std::cout << "[ figures  ] " << kKills << " kills within " << spread << " us, " << next
              << " operations, " << recordsChecked << " records checked, " << inFlightFound
              << " kills found the running operation done before it could report, " << deletesCut
              << " kills found a running delete not yet done\n";
    // The kills must land among the operations, not all before the first one.
    EXPECT_GT(next, static_cast<std::uint64_t>(kKills));
}

}  // namespace
}  // namespace diary::storage

#endif
