#include "storage/memo_file.h"

#include <cstdio>

#include "base/diary_error.h"
#include "text/cp932.h"

namespace diary::storage {
namespace fs = std::filesystem;

std::string MemoRecord::encode() const {
    std::string out;
    out.reserve(kSize);
    putI16(out, day);
    out += cp932::toField(text, kTextBytes);
    return out;
}

MemoRecord MemoRecord::decode(std::string_view b) {
    if (b.size() < kSize) throw DiaryError(err::InvalidArgument);
    return MemoRecord{getI16(b, 0), cp932::decode(b.substr(2, kTextBytes))};
}

fs::path memoFilePath(const fs::path& home, int year, int month) {
    char name[32];
    std::snprintf(name, sizeof name, "%d%02d.dat1", year, month);
    return home / "Data" / std::to_string(year) / name;
}

void makeMemoFolders(const fs::path& home, int year) {
    makeFolder(home / "Data");
    makeFolder(home / "Data" / std::to_string(year));
}

std::vector<MemoRecord> readMemos(const fs::path& memoFile) {
    std::vector<MemoRecord> out;
    for (const auto& raw : readRecords(memoFile, MemoRecord::kSize, IfMissing::ReadEmpty)) {
        out.push_back(MemoRecord::decode(raw));
    }
    return out;
}

std::size_t findDayRecord(const std::vector<MemoRecord>& records, int day) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].day == day) found = i + 1;
    }
    return found;
}

void appendMemo(const fs::path& memoFile, const MemoRecord& record) {
    appendRecord(memoFile, record.encode());
}

void rewriteMemo(const fs::path& memoFile, std::size_t n, const MemoRecord& record) {
    replaceRecord(memoFile, n, record.encode());
}

}  // namespace diary::storage
