/*
 * Links the series held in memory with the fixed-size records in the week and memo files. One
 * group of functions builds the record of an occurrence from a series, and another finds which
 * records of a week or month belong to a series. The link between the two is the encoded bytes: a
 * record belongs to a series when it equals what the series wrote. applyToFiles() carries out one
 * planned change on the files, finding the old record by those same bytes, and joinedAppends() can
 * first merge neighbouring appends so that they go out together.
 */
#include "series/series.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <random>

#include "base/diary_error.h"
#include "base/hex_text.h"
#include "text/cp932.h"
#include "week/week_geometry.h"

namespace diary::series {

namespace fs = std::filesystem;

std::optional<Date> dateOfYmd(std::string_view text) {
    if (text.size() < 8) return std::nullopt;
    // Whatever follows the first eight characters is ignored: 20250331T235959 and 20250331 give
    // the same date.
    return parseCompactDate(text.substr(0, 8));
}

const Exception* Series::exceptionOf(Date original) const {
    for (const Exception& e : exceptions) {
        // Points into the exceptions vector, so it holds only until that vector changes.
        if (e.original == original) return &e;
    }
    return nullptr;
}

bool Series::excluded(Date original) const {
    return std::find(exdates.begin(), exdates.end(), original) != exdates.end();
}

Series* SeriesSet::find(const std::string& uid) {
    for (Series& s : series) {
        if (s.uid == uid) return &s;
    }
    return nullptr;
}

const Series* SeriesSet::find(const std::string& uid) const {
    // The other find() only looks, so the cast lets both share one loop, and the result is const
    // again for the caller.
    return const_cast<SeriesSet*>(this)->find(uid);
}

fs::path seriesFilePath(const fs::path& home) {
    return store::seriesFilePath(home);
}

Date horizonOf(Date today) {
    constexpr int kAheadDays = 366;
    // The same sum as in SeriesService::horizon(), without the weeks covered later; the two day
    // counts must stay equal.
    return addDays(mondayOf(addDays(today, kAheadDays)), 6);
}

std::string newUid() {
    std::random_device device;
    std::string bits;
    // Four words of 32 bits give 16 random bytes, which is what keeps uids apart: nothing compares
    // a new one with those in use.
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t word = device();
        bits.append(reinterpret_cast<const char*>(&word), sizeof word);
    }
    return toHex(bits) + "@rukanote";
}

storage::ScheduleRecord entryRecordOf(const EntryValues& values, Date day) {
    storage::ScheduleRecord r;
    // Column d: 1 = Monday .. 7 = Sunday.
    const int column = (weekdaySunday1(day) + 5) % 7 + 1;
    // The x position follows from the day, so a moved occurrence changes column too. Monday, 2
    // when counted from Sunday, gives (2 + 5) % 7 + 1 = 1, and Sunday gives (1 + 5) % 7 + 1 = 7.
    r.x = static_cast<std::int16_t>(week::columnX(column));
    r.y1 = values.y1;
    r.y2 = values.y2;
    r.color = values.color;
    r.text = values.text;
    r.date = toOleDate(day);
    return r;
}

storage::MemoRecord memoRecordOf(const std::string& text, Date day) {
    // The record holds the day of the month alone; year and month come from the file it is stored
    // in.
    return storage::MemoRecord{static_cast<std::int16_t>(dayOf(day)), text};
}

EntryValues entryValuesOf(const storage::ScheduleRecord& record) {
    // The blanks that pad the field are not part of the text: the record is the same.
    return EntryValues{record.y1, record.y2, record.color, cp932::trimRight(record.text)};
}

std::string occurrenceBytes(const Series& s, Date original, Date* day) {
    const Exception* e = s.exceptionOf(original);
    // An exception replaces the day and the content together and is looked up by the day the rule
    // gave, not by the day it moved to. Excluded days are not checked here.
    const Date at = e ? e->day : original;
    if (day) *day = at;
    if (s.kind == Kind::Memo) return memoRecordOf(e ? e->memoText : s.memoText, at).encode();
    return entryRecordOf(e ? e->entry : s.entry, at).encode();
}

std::size_t findRecord(const std::vector<std::string>& records, const std::string& bytes,
                       std::size_t place) {
    // Places count from 1, and 0 means not found. The expected place is tried first so that equal
    // records are not mixed up: in A, B, A a search for A with place 3 gives 3, with place 0 it
    // gives 1.
    if (place >= 1 && place <= records.size() && records[place - 1] == bytes) return place;
    const auto it = std::find(records.begin(), records.end(), bytes);
    return it == records.end() ? 0 : static_cast<std::size_t>(it - records.begin()) + 1;
}

std::vector<std::string> seriesOfWeekRecords(const SeriesSet& set, Date monday,
                                             const std::vector<storage::ScheduleRecord>& records) {
    std::vector<std::string> bytes;
    bytes.reserve(records.size());
    for (const auto& r : records) bytes.push_back(r.encode());
    // Runs parallel to the records; an empty uid means that no series wrote that record.
    std::vector<std::string> owners(records.size());
    const Date sunday = addDays(monday, 6);
    for (const Series& s : set.series) {
        if (s.kind != Kind::Entry) continue;
        for (const Written& w : s.written) {
            // An occurrence waiting to be deleted no longer claims a record, so an equal one left
            // in the week does not count as repeating because of it.
            if (w.day < monday || w.day > sunday || w.pending == Written::Pending::Delete) continue;
            // Two equal records of one week are told apart by taking each once.
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (owners[i].empty() && bytes[i] == w.bytes) {
                    owners[i] = s.uid;
                    break;
                }
            }
        }
    }
    return owners;
}

std::vector<std::string> seriesOfMonthRecords(const SeriesSet& set, int year, int month,
                                              const std::vector<storage::MemoRecord>& records) {
    std::vector<std::string> bytes;
    bytes.reserve(records.size());
    for (const auto& r : records) bytes.push_back(r.encode());
    std::vector<std::string> owners(records.size());
    for (const Series& s : set.series) {
        if (s.kind != Kind::Memo) continue;
        for (const Written& w : s.written) {
            if (yearOf(w.day) != year || monthOf(w.day) != month ||
                w.pending == Written::Pending::Delete)
                continue;
            // A yearly memo that reads as the day's own: each record is taken once.
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (owners[i].empty() && bytes[i] == w.bytes) {
                    owners[i] = s.uid;
                    break;
                }
            }
        }
    }
    return owners;
}

namespace {

std::vector<std::string> recordsOfFile(const fs::path& file, std::size_t size) {
    return storage::readRecords(file, size, storage::IfMissing::ReadEmpty);
}

}  // namespace

namespace {

struct RecordFileOf {
    store::FileKind kind;
    Date date;  // a week file by its Monday, a memo file by a day of its month
};

RecordFileOf recordFileOf(const RecordChange& change) {
    // Any day of the week leads to the same file, because entries are filed by Monday.
    if (change.kind == Kind::Entry) return {store::FileKind::Week, mondayOf(change.day)};
    return {store::FileKind::Memo, change.day};
}

bool sameFile(const RecordChange& a, const RecordChange& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == Kind::Entry) return mondayOf(a.day) == mondayOf(b.day);
    return yearOf(a.day) == yearOf(b.day) && monthOf(a.day) == monthOf(b.day);
}

}  // namespace

std::vector<RecordChange> joinedAppends(const std::vector<RecordChange>& changes) {
    std::vector<RecordChange> out;
    for (const RecordChange& c : changes) {
        // Only neighbours are joined, so the order of the changes stays as planned. Appends for
        // Monday and Wednesday of one week become a single change holding both records, with
        // Monday as its day; a replacement between them keeps them apart.
        if (c.op == RecordChange::Op::Append && !out.empty() &&
            out.back().op == RecordChange::Op::Append && sameFile(out.back(), c)) {
            out.back().after += c.after;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::size_t applyToFiles(store::DiaryFiles& files, const RecordChange& change,
                         store::Changes* done) {
    using Op = RecordChange::Op;
    const auto [kind, date] = recordFileOf(change);
    const std::size_t size = store::recordSize(kind);
    const auto told = [done](store::Changes changes) {
        // The place of the first record touched, which after a joined append is the first of
        // several. The list must not be empty, hence the check for an empty append below.
        const std::size_t place = changes.front().place;
        if (done) done->insert(done->end(), changes.begin(), changes.end());
        return place;
    };
    if (change.op == Op::Append) {
        // One or more whole records, written with one write.
        if (change.after.empty() || change.after.size() % size != 0)
            throw DiaryError(err::InvalidArgument);
        // The length was checked above, before anything is written, so the cuts come out even: 300
        // bytes at a record size of 100 are cut at 0, 100 and 200.
        std::vector<std::string> records;
        for (std::size_t at = 0; at < change.after.size(); at += size)
            records.push_back(change.after.substr(at, size));
        return told(files.addRecords(kind, date, records));
    }
    const fs::path file = files.fileOf(kind, date);
    // With no file there is no record to replace or remove, and 0 tells the caller that nothing
    // was done.
    if (!storage::filePresent(file)) return 0;
    // The place is looked up in the file as it is now. If the record was edited since the series
    // wrote it, its bytes no longer match and it is left alone. Among equal records the first is
    // taken.
    const std::size_t n = findRecord(recordsOfFile(file, size), change.before);
    if (n == 0) return 0;
    if (change.op == Op::Replace) return told({files.replaceRecord(kind, date, n, change.after)});
    return told({files.removeRecord(kind, date, n)});
}

}  // namespace diary::series
