#include "store/diary_files.h"

#include <algorithm>
#include <utility>

#include "storage/own_files.h"
#include "storage/record_file.h"
#include "storage/settings_file.h"

namespace diary::store {
namespace fs = std::filesystem;

namespace {

// A file's content as it is now: empty when there is none.
std::string contentOf(const fs::path& file) {
    return storage::filePresent(file) ? storage::readWholeFile(file) : std::string();
}

std::string_view recordIn(std::string_view content, std::size_t size, std::size_t n) {
    return content.substr((n - 1) * size, size);
}

// The bytes past the last whole record.
std::string tailOf(std::string_view content, std::size_t size) {
    return std::string(content.substr(content.size() / size * size));
}

void requireRecord(std::size_t n, std::size_t count) {
    if (n < 1 || n > count) throw DiaryError(err::InvalidArgument);
}

}  // namespace

ChangedMeanwhile::ChangedMeanwhile(const std::string& description)
    : DiaryError(err::PathFileAccess, description) {}

fs::path seriesFilePath(const fs::path& home) {
    return storage::ownFolder(home) / "series.ics";
}

DiaryFiles::DiaryFiles(fs::path home) : home_(std::move(home)) {}

fs::path DiaryFiles::fileOf(FileKind kind, Date date) const {
    switch (kind) {
        case FileKind::Week:
            return storage::weekFilePath(home_, date);
        case FileKind::Memo:
            return storage::memoFilePath(home_, yearOf(date), monthOf(date));
        case FileKind::Holidays:
            break;
        case FileKind::Series:
            return seriesFilePath(home_);
    }
    return storage::holidayFilePath(home_);
}

fs::path DiaryFiles::fileOf(const Change& change) const {
    return fileOf(change.file, change.date);
}

Changes DiaryFiles::tell(Changes changes) {
    if (listener_ && !changes.empty()) listener_(changes);
    return changes;
}

namespace {

// The file's count and digest after a write, into the change.
Change finished(Change change, const fs::path& file) {
    const std::string content = contentOf(file);
    change.countAfter = content.size() / recordSize(change.file);
    change.digestAfter = digestOf(content);
    return change;
}

// The temporary file of a rewrite beside `file`: "<name>.dat2" for every kind, as the
// week and holiday files' deletes name theirs (shukujitu.dat2).
fs::path tempOf(const fs::path& file) {
    return storage::weekTempPath(file);
}

}  // namespace

void DiaryFiles::makeFoldersOf(FileKind kind, Date date) {
    if (kind == FileKind::Week) storage::makeWeekFolders(home_, date);
    if (kind == FileKind::Memo) storage::makeMemoFolders(home_, yearOf(date));
}

Changes DiaryFiles::addRecords(FileKind kind, Date date, const std::vector<std::string>& records) {
    if (records.empty()) return {};
    const std::size_t size = recordSize(kind);
    std::string bytes;
    bytes.reserve(records.size() * size);
    for (const std::string& r : records) {
        if (r.size() != size) throw DiaryError(err::InvalidArgument);
        bytes += r;
    }
    makeFoldersOf(kind, date);
    const fs::path file = fileOf(kind, date);
    const bool existed = storage::filePresent(file);
    const std::string old = contentOf(file);
    const std::size_t count = old.size() / size;
    storage::appendRecords(file, size, bytes);

    // The records are written over a damaged tail, from record count + 1 on: the file
    // after the k-th record holds the whole records before it and those up to it.
    Changes changes;
    Digest digest;
    digest.add(std::string_view(old).substr(0, count * size));
    for (std::size_t k = 0; k < records.size(); ++k) {
        digest.add(records[k]);
        changes.push_back(
            {kind, date, count + k + 1, std::nullopt, records[k], count + k + 1, digest.value()});
    }
    changes.back() = finished(std::move(changes.back()), file);
    // The first record is written over the tail; the later ones find none.
    changes.front().madeFile = !existed;
    changes.front().tailBefore = old.substr(count * size);
    return tell(std::move(changes));
}

Change DiaryFiles::addRecord(FileKind kind, Date date, const std::string& bytes) {
    return addRecords(kind, date, {bytes}).front();
}

Change DiaryFiles::replaceRecord(FileKind kind, Date date, std::size_t n,
                                 const std::string& bytes) {
    const std::size_t size = recordSize(kind);
    if (bytes.size() != size) throw DiaryError(err::InvalidArgument);
    const fs::path file = fileOf(kind, date);
    const std::string old = contentOf(file);
    requireRecord(n, old.size() / size);
    storage::replaceRecord(file, n, bytes);
    Change change{kind, date, n, std::string(recordIn(old, size, n)), bytes};
    change.tailBefore = tailOf(old, size);
    return tell({finished(std::move(change), file)}).front();
}

Change DiaryFiles::removeRecord(FileKind kind, Date date, std::size_t n) {
    const std::size_t size = recordSize(kind);
    const fs::path file = fileOf(kind, date);
    const std::string old = contentOf(file);
    requireRecord(n, old.size() / size);
    storage::deleteRecord(file, tempOf(file), size, n);
    Change change{kind, date, n, std::string(recordIn(old, size, n)), std::nullopt};
    change.tailBefore = tailOf(old, size);
    return tell({finished(std::move(change), file)}).front();
}

Change DiaryFiles::putFile(FileKind kind, Date date, const std::optional<std::string>& bytes) {
    const fs::path file = fileOf(kind, date);
    std::optional<std::string> old;
    if (storage::filePresent(file)) old = storage::readWholeFile(file);
    if (bytes && kind == FileKind::Series) {
        // It tells what the diary holds: owner-only, as every file of the program's own.
        storage::writeOwnFile(file, *bytes);
    } else if (bytes) {
        makeFoldersOf(kind, date);
        storage::replaceWholeFile(file, tempOf(file), *bytes, storage::WhenMissing::Create);
    } else if (old) {
        std::error_code ec;
        if (!fs::remove(file, ec) && ec) throw fileError(ec, file);
    }
    // The whole file's bytes, twice over: moved, never copied again.
    Changes changes;
    changes.push_back(finished({kind, date, 0, std::move(old), bytes}, file));
    return std::move(tell(std::move(changes)).front());
}

Change DiaryFiles::addEntry(Date monday, const storage::ScheduleRecord& record) {
    return addRecord(FileKind::Week, monday, record.encode());
}

Changes DiaryFiles::addEntries(Date monday, const std::vector<storage::ScheduleRecord>& records) {
    std::vector<std::string> bytes;
    bytes.reserve(records.size());
    for (const auto& r : records) bytes.push_back(r.encode());
    return addRecords(FileKind::Week, monday, bytes);
}

Change DiaryFiles::replaceEntry(Date monday, std::size_t n, const storage::ScheduleRecord& record) {
    return replaceRecord(FileKind::Week, monday, n, record.encode());
}

Change DiaryFiles::removeEntry(Date monday, std::size_t n) {
    return removeRecord(FileKind::Week, monday, n);
}

Change DiaryFiles::setMemo(Date day, const std::string& text) {
    return setMemos({{day, text}}).front();
}

Changes DiaryFiles::setMemos(const std::vector<DayMemo>& memos) {
    if (memos.empty()) return {};
    constexpr std::size_t kSize = storage::MemoRecord::kSize;
    const int year = yearOf(memos.front().day);
    const int month = monthOf(memos.front().day);
    for (const DayMemo& m : memos) {
        if (yearOf(m.day) != year || monthOf(m.day) != month) {
            throw DiaryError(err::InvalidArgument);
        }
    }
    storage::makeMemoFolders(home_, year);
    const fs::path file = fileOf(FileKind::Memo, memos.front().day);
    const bool existed = storage::filePresent(file);
    const std::string old = contentOf(file);
    const std::size_t oldCount = old.size() / kSize;
    std::vector<std::string> records;
    records.reserve(oldCount + memos.size());
    for (std::size_t n = 1; n <= oldCount; ++n) records.emplace_back(recordIn(old, kSize, n));
    const std::string tail = old.substr(oldCount * kSize);

    // A day's last record is written over, a day without one gets a new record at the end.
    // Each Change holds the file as it would be after its memo alone: the records so far,
    // and the damaged tail until a record is appended over it.
    Changes changes;
    std::size_t first = records.size() + 1;
    for (const DayMemo& m : memos) {
        const auto d = static_cast<std::int16_t>(dayOf(m.day));
        std::size_t n = records.size();
        while (n > 0 && storage::getI16(records[n - 1], 0) != d) --n;
        std::string bytes = storage::MemoRecord{d, m.text}.encode();
        std::optional<std::string> before;
        // Until a record is appended over it, the file keeps its damaged tail.
        std::string tailBefore = records.size() == oldCount ? tail : std::string();
        if (n == 0) {
            records.push_back(bytes);
            n = records.size();
        } else {
            before = std::exchange(records[n - 1], bytes);
        }
        first = std::min(first, n);
        Digest digest;
        for (const std::string& r : records) digest.add(r);
        if (records.size() == oldCount) digest.add(tail);
        changes.push_back({FileKind::Memo, m.day, n, std::move(before), std::move(bytes),
                           records.size(), digest.value(), false, std::move(tailBefore)});
    }
    changes.front().madeFile = !existed;
    std::string bytes;
    bytes.reserve((records.size() + 1 - first) * kSize);
    for (std::size_t i = first; i <= records.size(); ++i) bytes += records[i - 1];
    storage::replaceRecords(file, kSize, first, bytes);
    changes.back() = finished(std::move(changes.back()), file);
    return tell(std::move(changes));
}

Change DiaryFiles::addHoliday(const storage::HolidayRecord& record) {
    return addRecord(FileKind::Holidays, {}, record.encode());
}

Change DiaryFiles::replaceHoliday(std::size_t n, const storage::HolidayRecord& record) {
    return replaceRecord(FileKind::Holidays, {}, n, record.encode());
}

Change DiaryFiles::removeHoliday(std::size_t n) {
    return removeRecord(FileKind::Holidays, {}, n);
}

std::optional<std::string> DiaryFiles::changedSince(const Change& change) const {
    const fs::path file = fileOf(change);
    const std::string content = contentOf(file);
    const std::size_t size = recordSize(change.file);
    const std::size_t count = content.size() / size;
    if (count == change.countAfter && digestOf(content) == change.digestAfter) return std::nullopt;
    const std::string name = "「" + file.lexically_relative(home_).generic_string() + "」";
    if (count != change.countAfter) {
        return name + "の記録の数が " + std::to_string(change.countAfter) + " 件から " +
               std::to_string(count) + " 件に変わっています。";
    }
    if (change.after && change.place >= 1 && change.place <= count &&
        recordIn(content, size, change.place) != *change.after) {
        return name + "の " + std::to_string(change.place) + " 番目の記録が変わっています。";
    }
    return name + "のほかの記録が変わっています。";
}

Change DiaryFiles::revert(const Change& change) {
    if (const auto what = changedSince(change)) throw ChangedMeanwhile(*what);
    if (change.place == 0) return putFile(change.file, change.date, change.before);
    const fs::path file = fileOf(change);
    const std::size_t size = recordSize(change.file);
    const fs::path temp = tempOf(file);
    const bool existed = storage::filePresent(file);
    // The file holds what the change left (checked above): its records and a tail.
    const std::string content = contentOf(file);
    const std::string tail = tailOf(content, size);
    const std::string wanted = contentBefore(content, change);

    Change inverse{change.file, change.date, change.place, change.after, change.before};
    inverse.madeFile = !existed;
    inverse.tailBefore = tail;
    // Each case with the storage rule's own write where that gives the exact bytes wanted,
    // else the whole file anew, renamed over.
    if (wanted.empty() && change.madeFile && change.file != FileKind::Holidays) {
        // The file the change made holds nothing else: it goes again. The holiday file
        // stays, as it does from the first start on.
        std::error_code ec;
        if (!fs::remove(file, ec) && ec) throw fileError(ec, file);
    } else if (change.made() && tail.empty() && change.tailBefore.empty()) {
        storage::deleteRecord(file, temp, size, change.place);
    } else if (change.removed() && change.place == change.countAfter + 1 &&
               change.tailBefore.empty()) {
        // Written over the tail, as an append is.
        storage::appendRecord(file, *change.before);
    } else if (!change.made() && !change.removed() && tail == change.tailBefore) {
        storage::replaceRecord(file, change.place, *change.before);
    } else {
        storage::replaceWholeFile(file, temp, wanted, storage::WhenMissing::Create);
    }
    return tell({finished(std::move(inverse), file)}).front();
}

void DiaryFiles::writeDefaultSettings() {
    storage::writeDefaultSettings(home_);
}

bool DiaryFiles::writeSettingsIfExists(int top, int left, int height, int width) {
    return storage::writeSettingsIfExists(home_, top, left, height, width);
}

}  // namespace diary::store
