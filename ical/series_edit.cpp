#include "ical/series_edit.h"

#include <libical/ical.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "base/diary_error.h"
#include "ical/libical_support.h"
#include "ical/series_file.h"
#include "series/repeat_rule.h"
#include "storage/own_files.h"
#include "storage/record_file.h"

namespace diary::series {

namespace fs = std::filesystem;
using namespace ical;
using Pending = Written::Pending;

std::vector<Date> occurrenceDays(const Series& s, Date from, Date to, bool withExcluded) {
    std::vector<Date> days;
    const icalrecurrencetype rule = icalrecurrencetype_from_string(s.rule.c_str());
    if (rule.freq == ICAL_NO_RECURRENCE) throw DiaryError(err::TypeMismatch, "RRULE:" + s.rule);
    const icaltimetype start =
        s.kind == Kind::Memo ? dateValue(s.start) : floatingTimeOfY(s.start, s.entry.y1);
    const std::unique_ptr<icalrecur_iterator, void (*)(icalrecur_iterator*)> owner(
        icalrecur_iterator_new(rule, start), icalrecur_iterator_free);
    icalrecur_iterator* it = owner.get();
    if (it == nullptr) throw DiaryError(err::TypeMismatch, "RRULE:" + s.rule);
    // A rule without COUNT may start its iteration at `from`; one with COUNT must count
    // its occurrences from the series' start.
    if (rule.count == 0 && s.start < from) {
        icaltimetype skipTo = start;
        skipTo.year = yearOf(from);
        skipTo.month = monthOf(from);
        skipTo.day = dayOf(from);
        icalrecur_iterator_set_start(it, skipTo);
    }
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it)) {
        const Date d = dateOf(t);
        if (d > to) break;
        if (d < from || (!withExcluded && s.excluded(d))) continue;
        days.push_back(d);
    }
    return days;
}

namespace {

using FileOf = std::pair<Kind, Date>;  // a week file by its Monday, a memo file by its 1st

FileOf fileOf(Kind kind, Date day) {
    return {kind, kind == Kind::Entry ? mondayOf(day) : makeDate(yearOf(day), monthOf(day), 1)};
}

Written* writtenOf(Series& s, Date original) {
    for (Written& w : s.written) {
        if (w.original == original && w.pending != Pending::Delete) return &w;
    }
    return nullptr;
}

// The record of `w` rewritten to what the series now gives for its occurrence: in place
// when it stays on its day, else deleted there and written on its new day.
void rewrite(Series& s, Written& w, std::vector<RecordChange>& changes) {
    Date day;
    const std::string bytes = occurrenceBytes(s, w.original, &day);
    if (bytes == w.bytes && day == w.day) return;
    if (day == w.day) {
        changes.push_back({RecordChange::Op::Replace, s.kind, day, w.bytes, bytes});
        if (w.pending != Pending::Replace) w.before = w.bytes;
        w.pending = Pending::Replace;
        w.bytes = bytes;
        return;
    }
    changes.push_back({RecordChange::Op::Delete, s.kind, w.day, w.bytes, {}});
    changes.push_back({RecordChange::Op::Append, s.kind, day, {}, bytes});
    Written moved{w.original, day, bytes, 0, Pending::Append, {}};
    w.pending = Pending::Delete;
    s.written.push_back(std::move(moved));
}

void removeRecord(Series& s, Written& w, std::vector<RecordChange>& changes) {
    changes.push_back({RecordChange::Op::Delete, s.kind, w.day, w.bytes, {}});
    w.pending = Pending::Delete;
}

void writeOccurrences(Series& s, Date through, std::vector<RecordChange>& changes) {
    const Date from = s.writtenThrough ? addDays(*s.writtenThrough, 1) : s.start;
    if (from > through) return;
    for (const Date original : occurrenceDays(s, from, through)) {
        Date day;
        std::string bytes = occurrenceBytes(s, original, &day);
        changes.push_back({RecordChange::Op::Append, s.kind, day, {}, bytes});
        s.written.push_back({original, day, std::move(bytes), 0, Pending::Append, {}});
    }
    s.writtenThrough = through;
}

Series& seriesOf(SeriesSet& set, const std::string& uid) {
    Series* s = set.find(uid);
    if (!s || s->deleting) throw DiaryError(err::InvalidArgument, "繰り返しの予定 " + uid);
    return *s;
}

void setException(Series& s, Date original, const EntryValues& entry, const std::string& memo) {
    for (Exception& e : s.exceptions) {
        if (e.original == original) {
            e.entry = entry;
            e.memoText = memo;
            return;
        }
    }
    s.exceptions.push_back({original, original, entry, memo});
}

template <typename T, typename Pred>
void eraseIf(std::vector<T>& v, Pred pred) {
    v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}

bool timed(const Series& s) {
    return s.kind == Kind::Entry;
}

// Ends `s` the day before `original` and gives the series of its occurrences from
// `original` on: the same rule, as many occurrences left as it had (a COUNT counts from
// the start, EXDATEs included), its records, EXDATEs and exceptions from that day on.
Series splitAt(Series& s, Date original) {
    Series tail = s;
    tail.uid = newUid();
    tail.start = original;
    tail.written.clear();
    tail.exdates.clear();
    tail.exceptions.clear();
    const RepeatEnd end = endOfRule(s.rule);
    if (end.kind == RepeatEnd::Kind::Count) {
        const auto before = occurrenceDays(s, s.start, addDays(original, -1), true);
        tail.rule = ruleWithEnd(
            s.rule, {RepeatEnd::Kind::Count, {}, end.count - static_cast<int>(before.size())},
            timed(s));
    }
    s.rule = ruleWithEnd(s.rule, {RepeatEnd::Kind::Until, addDays(original, -1), 0}, timed(s));
    for (Written& w : s.written) {
        if (w.original >= original && w.pending != Pending::Delete) {
            tail.written.push_back(w);
            w.pending = Pending::Delete;
            w.bytes.clear();  // moved, not deleted: nothing to delete in the files
        }
    }
    eraseIf(s.written,
            [&](const Written& w) { return w.pending == Pending::Delete && w.bytes.empty(); });
    for (const Date d : s.exdates) {
        if (d >= original) tail.exdates.push_back(d);
    }
    eraseIf(s.exdates, [&](Date d) { return d >= original; });
    for (const Exception& e : s.exceptions) {
        if (e.original >= original) tail.exceptions.push_back(e);
    }
    eraseIf(s.exceptions, [&](const Exception& e) { return e.original >= original; });
    if (s.writtenThrough && *s.writtenThrough >= original) s.writtenThrough = addDays(original, -1);
    return tail;
}

}  // namespace

namespace {

// The appends of each record file made one, in the order the files come first: a year of
// occurrences of many series is one write and one flush per week file.
std::vector<RecordChange> appendsByFile(const std::vector<RecordChange>& appends) {
    std::vector<RecordChange> out;
    std::map<FileOf, std::size_t> at;
    for (const RecordChange& c : appends) {
        const auto [it, fresh] = at.try_emplace(fileOf(c.kind, c.day), out.size());
        if (fresh) {
            out.push_back(c);
        } else {
            out[it->second].after += c.after;
        }
    }
    return out;
}

}  // namespace

SeriesWrite extendTo(const SeriesSet& set, Date through) {
    SeriesWrite w{set, {}};
    for (Series& s : w.after.series) {
        if (!s.deleting) writeOccurrences(s, through, w.changes);
    }
    w.changes = appendsByFile(w.changes);
    return w;
}

SeriesWrite addSeries(const SeriesSet& set, Series s, Date through) {
    SeriesWrite w{set, {}};
    if (s.uid.empty()) s.uid = newUid();
    s.written.clear();
    s.writtenThrough.reset();
    writeOccurrences(s, through, w.changes);
    w.changes = appendsByFile(w.changes);
    w.after.series.push_back(std::move(s));
    return w;
}

SeriesWrite changeOccurrence(const SeriesSet& set, const std::string& uid, Date original,
                             Scope scope, const EntryValues& entry, const std::string& memoText) {
    SeriesWrite w{set, {}};
    Series* s = &seriesOf(w.after, uid);
    if (scope == Scope::ThisAndFollowing && original <= s->start) scope = Scope::All;
    switch (scope) {
        case Scope::ThisOnly:
            setException(*s, original, entry, memoText);
            break;
        case Scope::All:
            s->entry = entry;
            s->memoText = memoText;
            // The occurrence changed here takes the new values even when it had its own.
            if (s->exceptionOf(original)) setException(*s, original, entry, memoText);
            break;
        case Scope::ThisAndFollowing: {
            Series tail = splitAt(*s, original);
            tail.entry = entry;
            tail.memoText = memoText;
            tail.exceptions.clear();
            w.after.series.push_back(std::move(tail));
            s = &w.after.series.back();
            break;
        }
    }
    for (Written& x : s->written) {
        if (x.pending != Pending::Delete) rewrite(*s, x, w.changes);
    }
    return w;
}

SeriesWrite deleteOccurrence(const SeriesSet& set, const std::string& uid, Date original,
                             Scope scope) {
    SeriesWrite w{set, {}};
    Series& s = seriesOf(w.after, uid);
    if (scope == Scope::ThisAndFollowing && original <= s.start) scope = Scope::All;
    switch (scope) {
        case Scope::ThisOnly:
            if (!s.excluded(original)) s.exdates.push_back(original);
            eraseIf(s.exceptions, [&](const Exception& e) { return e.original == original; });
            if (Written* x = writtenOf(s, original)) removeRecord(s, *x, w.changes);
            break;
        case Scope::ThisAndFollowing: {
            Series tail = splitAt(s, original);
            for (Written& x : tail.written) {
                x.pending = Pending::Delete;
                w.changes.push_back({RecordChange::Op::Delete, s.kind, x.day, x.bytes, {}});
            }
            // The records leave with the tail, which is deleted as a whole.
            tail.deleting = true;
            w.after.series.push_back(std::move(tail));
            break;
        }
        case Scope::All:
            s.deleting = true;
            for (Written& x : s.written) {
                if (x.pending != Pending::Delete) removeRecord(s, x, w.changes);
            }
            break;
    }
    return w;
}

SeriesWrite redefineSeries(const SeriesSet& set, const Series& def) {
    SeriesWrite w{set, {}};
    Series& s = seriesOf(w.after, def.uid);
    // Records of the other kind leave first, in their own files.
    if (def.kind != s.kind) {
        for (Written& x : s.written) {
            if (x.pending != Pending::Delete) removeRecord(s, x, w.changes);
        }
        s.kind = def.kind;
    }
    s.start = def.start;
    s.rule = def.rule;
    s.entry = def.entry;
    s.memoText = def.memoText;
    s.exdates = def.exdates;
    s.exceptions = def.exceptions;
    const Date through = s.writtenThrough.value_or(addDays(s.start, -1));
    const std::vector<Date> days =
        s.start <= through ? occurrenceDays(s, s.start, through) : std::vector<Date>{};
    std::set<Date> unwritten(days.begin(), days.end());
    // Rewriting may add the record of a moved occurrence: only those there now are looked at.
    const std::size_t count = s.written.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (s.written[i].pending == Pending::Delete) continue;
        if (unwritten.erase(s.written[i].original)) {
            rewrite(s, s.written[i], w.changes);
        } else {
            removeRecord(s, s.written[i], w.changes);
        }
    }
    for (const Date original : unwritten) {
        Date day;
        std::string bytes = occurrenceBytes(s, original, &day);
        w.changes.push_back({RecordChange::Op::Append, s.kind, day, {}, bytes});
        s.written.push_back({original, day, std::move(bytes), 0, Pending::Append, {}});
    }
    return w;
}

namespace {

// The records of one file that series wrote: every Written of the set in it.
struct FileKey {
    Kind kind;
    Date first;  // the Monday of a week file, the 1st of a month file
    bool operator<(const FileKey& o) const {
        return std::tie(kind, first) < std::tie(o.kind, o.first);
    }
};

FileKey keyOf(Kind kind, Date day) {
    return {kind, fileOf(kind, day).second};
}

std::vector<std::string> recordsOf(const fs::path& home, const FileKey& key) {
    if (key.kind == Kind::Entry)
        return storage::readRecords(storage::weekFilePath(home, key.first),
                                    storage::ScheduleRecord::kSize, storage::IfMissing::ReadEmpty);
    return storage::readRecords(storage::memoFilePath(home, yearOf(key.first), monthOf(key.first)),
                                storage::MemoRecord::kSize, storage::IfMissing::ReadEmpty);
}

// Whether a record found at a written record's place can be that record changed outside:
// it stands on the same day (an entry's column, a memo's day).
bool sameDay(Kind kind, const std::string& record, Date day) {
    if (kind == Kind::Entry) {
        return storage::ScheduleRecord::decode(record).x == entryRecordOf({}, day).x;
    }
    return storage::MemoRecord::decode(record).day == dayOf(day);
}

struct Slot {
    Series* series;
    std::size_t index;  // into series->written
};

}  // namespace

SeriesWrite reconcile(const SeriesSet& set, const fs::path& home) {
    SeriesWrite out{set, {}};
    std::map<FileKey, std::vector<Slot>> byFile;
    for (Series& s : out.after.series) {
        for (std::size_t i = 0; i < s.written.size(); ++i)
            byFile[keyOf(s.kind, s.written[i].day)].push_back({&s, i});
    }
    for (auto& [key, slots] : byFile) {
        const std::vector<std::string> records = recordsOf(home, key);
        std::vector<bool> claimed(records.size(), false);
        const auto claim = [&](const std::string& bytes, std::size_t place) -> std::size_t {
            if (place >= 1 && place <= records.size() && !claimed[place - 1] &&
                records[place - 1] == bytes) {
                claimed[place - 1] = true;
                return place;
            }
            for (std::size_t n = 0; n < records.size(); ++n) {
                if (!claimed[n] && records[n] == bytes) {
                    claimed[n] = true;
                    return n + 1;
                }
            }
            return 0;
        };
        std::vector<Slot> missing;
        for (const Slot& slot : slots) {
            Written& w = slot.series->written[slot.index];
            const std::size_t n = claim(w.bytes, w.place);
            if (n == 0) {
                missing.push_back(slot);
                continue;
            }
            w.place = n;
            if (w.pending == Pending::Delete) {
                out.changes.push_back({RecordChange::Op::Delete, key.kind, w.day, w.bytes, {}});
            } else {
                w.pending = Pending::None;
                w.before.clear();
            }
        }
        for (const Slot& slot : missing) {
            Series& s = *slot.series;
            Written& w = s.written[slot.index];
            switch (w.pending) {
                case Pending::Append:
                    out.changes.push_back({RecordChange::Op::Append, key.kind, w.day, {}, w.bytes});
                    continue;
                case Pending::Replace:
                    if (const std::size_t n = claim(w.before, w.place)) {
                        w.place = n;
                        out.changes.push_back(
                            {RecordChange::Op::Replace, key.kind, w.day, w.before, w.bytes});
                        continue;
                    }
                    break;
                case Pending::Delete:
                    continue;  // gone already; settled() forgets it
                case Pending::None:
                    break;
            }
            // Records only move down (a delete before them), so the changed record stands
            // at its place or before it.
            std::size_t place = 0;
            for (std::size_t n = std::min(w.place, records.size()); n >= 1; --n) {
                if (!claimed[n - 1] && sameDay(key.kind, records[n - 1], w.day)) {
                    place = n;
                    break;
                }
            }
            if (place != 0) {
                claimed[place - 1] = true;
                w.place = place;
                const std::string& now = records[place - 1];
                Exception e{w.original, w.day, {}, {}};
                if (s.kind == Kind::Entry) {
                    e.entry = entryValuesOf(storage::ScheduleRecord::decode(now));
                } else {
                    e.memoText = storage::MemoRecord::decode(now).text;
                }
                eraseIf(s.exceptions, [&](const Exception& x) { return x.original == w.original; });
                s.exceptions.push_back(std::move(e));
                w.bytes = now;
                w.pending = Pending::None;
                w.before.clear();
            } else {
                if (!s.excluded(w.original)) s.exdates.push_back(w.original);
                eraseIf(s.exceptions, [&](const Exception& x) { return x.original == w.original; });
                w.pending = Pending::Delete;
                w.bytes.clear();
            }
        }
    }
    for (Series& s : out.after.series) {
        eraseIf(s.written,
                [](const Written& w) { return w.pending == Pending::Delete && w.bytes.empty(); });
    }
    return out;
}

SeriesSet settled(SeriesSet set) {
    for (Series& s : set.series) {
        eraseIf(s.written, [](const Written& w) { return w.pending == Pending::Delete; });
        for (Written& w : s.written) {
            w.pending = Pending::None;
            w.before.clear();
        }
    }
    eraseIf(set.series, [](const Series& s) { return s.deleting; });
    return set;
}

namespace {

// The records appended but not yet placed, by their file and bytes, in the order written.
using Unplaced = std::map<std::pair<FileOf, std::string_view>, std::vector<Written*>>;

Unplaced unplacedOf(SeriesSet& set) {
    Unplaced out;
    for (Series& s : set.series) {
        for (Written& w : s.written) {
            if (w.pending == Pending::Append && w.place == 0)
                out[{fileOf(s.kind, w.day), w.bytes}].push_back(&w);
        }
    }
    for (auto& [key, list] : out) std::reverse(list.begin(), list.end());
    return out;
}

// The places an append gave its records (from `n` on, in the order of `after`), noted in
// the Written each stands for.
void notePlaces(Unplaced& unplaced, const RecordChange& append, std::size_t n) {
    const std::size_t size =
        append.kind == Kind::Entry ? storage::ScheduleRecord::kSize : storage::MemoRecord::kSize;
    const FileOf file = fileOf(append.kind, append.day);
    for (std::size_t k = 0; k * size < append.after.size(); ++k) {
        const auto it =
            unplaced.find({file, std::string_view(append.after).substr(k * size, size)});
        if (it == unplaced.end() || it->second.empty()) continue;
        it->second.back()->place = n + k;
        it->second.pop_back();
    }
}

}  // namespace

SeriesSet commit(const SeriesSet& before, const SeriesWrite& write, const ApplyChange& apply,
                 const SaveSeries& save) {
    const auto saveSet = [&save](const SeriesSet& set) { save(set, encodeSeries(set)); };
    if (write.changes.empty()) {
        SeriesSet done = settled(write.after);
        if (done != before) saveSet(done);
        return done;
    }
    saveSet(write.after);
    SeriesSet done = write.after;
    Unplaced unplaced = unplacedOf(done);
    for (const RecordChange& change : write.changes) {
        const std::size_t n = apply(change);
        if (change.op == RecordChange::Op::Append && n != 0) notePlaces(unplaced, change, n);
    }
    done = settled(std::move(done));
    saveSet(done);
    return done;
}

SeriesSet commit(const fs::path& home, const SeriesSet& before, const SeriesWrite& write,
                 const ApplyChange& apply) {
    return commit(before, write, apply, [&home](const SeriesSet&, const std::string& text) {
        storage::writeOwnFile(seriesFilePath(home), text);
    });
}

SeriesSet commit(store::DiaryFiles& files, const SeriesSet& before, const SeriesWrite& write) {
    return commit(
        before, write, [&files](const RecordChange& c) { return applyToFiles(files, c); },
        [&files](const SeriesSet&, const std::string& text) {
            files.putFile(store::FileKind::Series, {}, text);
        });
}

}  // namespace diary::series
