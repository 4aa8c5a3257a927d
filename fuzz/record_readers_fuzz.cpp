// The week, holiday and memo file readers on a file holding any bytes: each reads every
// whole record and ignores a partial one at the end, and never writes the file.

#include "fuzz_support.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace diary::storage;
    namespace fz = diary::fuzz;
    const std::string_view bytes = fz::textOf(data, size);
    const auto& home = fz::scratchFolder();
    const auto weekFile = home / "week.dat";
    const auto memoFile = home / "memo.dat";
    fz::writeFile(weekFile, bytes);
    fz::writeFile(memoFile, bytes);
    fz::writeFile(holidayFilePath(home), bytes);

    fz::expectOnlyDiaryErrors([&] {
        if (readWeek(weekFile, IfMissing::ReadEmpty).size() != size / ScheduleRecord::kSize)
            fz::fault("the week reader missed or invented records");
    });
    fz::expectOnlyDiaryErrors([&] {
        if (readHolidays(home).size() != size / HolidayRecord::kSize)
            fz::fault("the holiday reader missed or invented records");
    });
    fz::expectOnlyDiaryErrors([&] {
        const auto memos = readMemos(memoFile);
        if (memos.size() != size / MemoRecord::kSize)
            fz::fault("the memo reader missed or invented records");
        for (int day = 0; day <= 32; ++day) (void)findDayRecord(memos, day);
    });
    if (std::filesystem::file_size(weekFile) != size) fz::fault("reading changed the file");
    return 0;
}
