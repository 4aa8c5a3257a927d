#include "storage/week_file.h"

#include <cstdio>

#include "base/diary_error.h"
#include "storage/record_file.h"
#include "text/cp932.h"

namespace diary::storage {
namespace fs = std::filesystem;

std::string ScheduleRecord::encode() const {
    std::string out;
    out.reserve(kSize);
    putI16(out, x);
    putI16(out, y1);
    putI16(out, y2);
    putF32(out, color);
    out += cp932::toField(text, kTextBytes);
    putF64(out, date);
    return out;
}

ScheduleRecord ScheduleRecord::decode(std::string_view b) {
    if (b.size() < kSize) throw DiaryError(err::InvalidArgument);
    ScheduleRecord r;
    r.x = getI16(b, kXAt);
    r.y1 = getI16(b, kY1At);
    r.y2 = getI16(b, kY2At);
    r.color = getF32(b, kColorAt);
    r.text = cp932::decode(b.substr(kTextAt, kTextBytes));
    r.date = getF64(b, kDateAt);
    return r;
}

fs::path weekFilePath(const fs::path& home, Date monday) {
    char name[32];
    std::snprintf(name, sizeof name, "%d%02d%02d.dat", yearOf(monday), monthOf(monday),
                  dayOf(monday));
    return home / "Data" / std::to_string(yearOf(monday)) / name;
}

fs::path weekTempPath(const fs::path& weekFile) {
    fs::path temp = weekFile;
    temp.replace_extension(".dat2");
    return temp;
}

void makeWeekFolders(const fs::path& home, Date monday) {
    makeFolder(home / "Data");
    makeFolder(home / "Data" / std::to_string(yearOf(monday)));
}

std::vector<ScheduleRecord> readWeek(const fs::path& weekFile, IfMissing ifMissing) {
    std::vector<ScheduleRecord> out;
    for (const auto& raw : readRecords(weekFile, ScheduleRecord::kSize, ifMissing)) {
        out.push_back(ScheduleRecord::decode(raw));
    }
    return out;
}

void appendWeekRecord(const fs::path& weekFile, const ScheduleRecord& record) {
    appendRecord(weekFile, record.encode());
}

void appendWeekRecords(const fs::path& weekFile, const std::vector<ScheduleRecord>& records) {
    std::string bytes;
    bytes.reserve(records.size() * ScheduleRecord::kSize);
    for (const auto& r : records) bytes += r.encode();
    appendRecords(weekFile, ScheduleRecord::kSize, bytes);
}

void replaceWeekRecord(const fs::path& weekFile, std::size_t n, const ScheduleRecord& record) {
    replaceRecord(weekFile, n, record.encode());
}

void deleteWeekRecord(const fs::path& weekFile, std::size_t n) {
    deleteRecord(weekFile, weekTempPath(weekFile), ScheduleRecord::kSize, n);
}

}  // namespace diary::storage
