#include "store/qt_series_store.h"

#include <QMetaObject>
#include <algorithm>
#include <iterator>

#include "base/diary_error.h"
#include "platform/clock.h"
#include "platform/qt_modules.h"
#include "series/series_engine.h"
#include "storage/memo_file.h"
#include "storage/record_file.h"
#include "storage/week_file.h"
#include "store/diary_store.h"
#include "store/qt_background_writes.h"
#include "store/qt_undo_history.h"
#include "store/undo_step.h"

namespace diary {

namespace fs = std::filesystem;
using series::Series;
using series::SeriesWrite;

SeriesStore::SeriesStore(DiaryStore& store, const Clock& clock, EngineMaker makeEngine,
                         QObject* parent)
    : QObject(parent),
      store_(store),
      home_(store.home()),
      clock_(clock),
      makeEngine_(std::move(makeEngine)) {
    connect(&store_, &DiaryStore::written, this, &SeriesStore::followWrite);
}

SeriesStore::~SeriesStore() {
    // A running extension is cancelled: its series file stays pending, and the next
    // start's refresh finishes what it had not written.
    if (work_) {
        work_->disconnect(this);
        work_.reset();
    }
}

SeriesStore::EngineMaker SeriesStore::moduleEngine(QStringList folders) {
    return [folders]() -> std::unique_ptr<series::Engine> {
        using Make = series::Engine* (*)();
        const auto make = reinterpret_cast<Make>(loadModuleFunction(
            folders, QStringLiteral("rukanote-ical"), "rukanote_make_series_engine",
            err::FileNotFound, QStringLiteral("繰り返しの予定")));
        return std::unique_ptr<series::Engine>(make());
    };
}

bool SeriesStore::hasSeries() const {
    return loaded_ ? !set_.series.empty() : storage::filePresent(series::seriesFilePath(home_));
}

series::Engine& SeriesStore::engine() {
    if (!engine_) engine_ = makeEngine_();
    return *engine_;
}

Date SeriesStore::horizon() const {
    const Date sunday = series::horizonOf(clock_.today());
    return coveredThrough_ && *coveredThrough_ > sunday ? *coveredThrough_ : sunday;
}

void SeriesStore::ensureLoaded() {
    if (loaded_) return;
    set_ = engine().load(home_);
    loaded_ = true;
}

void SeriesStore::readyToChange() {
    finishWork();
    ensureLoaded();
}

// What one write of the series did to the diary: the store's Changes, in order, and the
// series as the write left them.
struct SeriesStore::WriteLog {
    store::Changes changes;
    series::SeriesSet result;

    std::size_t apply(store::DiaryFiles& files, const series::RecordChange& c) {
        return series::applyToFiles(files, c, &changes);
    }
    void save(SeriesStore& owner, const std::string& text) {
        changes.push_back(owner.saveFile(text));
    }
};

store::Change SeriesStore::saveFile(const std::string& text) {
    // The store tells of the write from within it: known as this store's own while it
    // runs, and by the digest the store gives it afterwards (a digest of the file's
    // megabytes made again here would cost the window's thread as much as the write).
    saving_ = true;
    try {
        store::Change change = store_.files().putFile(store::FileKind::Series, {}, text);
        saving_ = false;
        fileDigest_ = change.digestAfter;
        return change;
    } catch (...) {
        saving_ = false;  // the file is as it was
        throw;
    }
}

void SeriesStore::followWrite(const store::Changes& changes) {
    ++storeWrites_;
    const auto last = std::find_if(changes.rbegin(), changes.rend(), [](const store::Change& c) {
        return c.file == store::FileKind::Series;
    });
    if (last == changes.rend() || saving_ || last->digestAfter == fileDigest_) return;
    fileDigest_ = last->digestAfter;
    // A diary that had no series and still has none: nothing to load.
    if (!loaded_ && !last->after) return;
    try {
        reload();
    } catch (const DiaryError& e) {
        // The writer's write stands; what the file holds is reported as any failure of
        // the series is.
        emit failed(e.number(), QString::fromStdString(e.description()));
    }
}

store::Changes SeriesStore::write(const SeriesWrite& w, const std::string& step) {
    finishWork();
    const series::SeriesSet before = set_;
    store::DiaryFiles& files = store_.files();
    WriteLog log;
    set_ = engine().commit(
        before, w, [&](const series::RecordChange& c) { return log.apply(files, c); },
        [&](const series::SeriesSet&, const std::string& text) { log.save(*this, text); });
    // The step is what this write did, as its Changes.
    if (history_ && !step.empty()) history_->record(QString::fromStdString(step), log.changes);
    if (set_ != before) emit changed();
    return log.changes;
}

void SeriesStore::extendInBackground() {
    if (work_) {
        // Once the running extension ends, on to the horizon as it is then.
        extendAgain_ = true;
        return;
    }
    const Date through = horizon();
    series::Engine& e = engine();
    auto log = std::make_shared<WriteLog>();
    // The job reads only what it was given; it writes, and takes its set in, only through
    // onWindow, on the window's thread.
    startWork(
        [this, &e, log, before = set_, through](BackgroundWrites& writes) {
            const SeriesWrite w = e.extendTo(before, through);
            log->result = e.commit(
                before, w,
                [&](const series::RecordChange& c) {
                    std::size_t n = 0;
                    writes.onWindow([&] { n = log->apply(store_.files(), c); });
                    return n;
                },
                [&](const series::SeriesSet& set, const std::string& text) {
                    writes.onWindow([&] {
                        log->save(*this, text);
                        // The series as their file now holds them, pending marks and all:
                        // the records written meanwhile are known as the series'.
                        set_ = set;
                        emit changed();
                    });
                });
        },
        log);
}

void SeriesStore::startWork(BackgroundWrites::Job job, std::shared_ptr<WriteLog> log) {
    work_ = std::make_unique<BackgroundWrites>(std::move(job));
    connect(work_.get(), &BackgroundWrites::finished, this, [this, log] { workEnded(*log); });
}

void SeriesStore::reconcileInBackground() {
    series::Engine& e = engine();
    auto log = std::make_shared<WriteLog>();
    // Then on to the horizon, from the series as the comparison left them.
    extendAgain_ = true;
    startWork(
        [this, &e, log, set = set_, writes = storeWrites_](BackgroundWrites& work) mutable {
            for (;;) {
                // Every file the series wrote is read here, off the window's thread.
                SeriesWrite seen = e.reconcile(set, home_);
                // What a write cut short left (the program ended while the horizon moved
                // on) may be a year of records: one write a file, not one a record.
                seen.changes = series::joinedAppends(seen.changes);
                bool written = false;
                work.onWindow([&] {
                    if (storeWrites_ != writes) {
                        // A write came while the files were read (a record moved by a
                        // delete before it would pass for an outside change): again.
                        set = set_;
                        writes = storeWrites_;
                        return;
                    }
                    const series::SeriesSet before = set_;
                    store::DiaryFiles& files = store_.files();
                    set_ = e.commit(
                        before, seen,
                        [&](const series::RecordChange& c) { return log->apply(files, c); },
                        [&](const series::SeriesSet&, const std::string& text) {
                            log->save(*this, text);
                        });
                    log->result = set_;
                    written = true;
                    if (set_ != before) emit changed();
                });
                if (written) return;
            }
        },
        log);
}

void SeriesStore::workEnded(WriteLog& log) {
    // Ended from within its own signal: deleted from the event loop.
    BackgroundWrites* work = work_.release();
    work->deleteLater();
    if (collecting_) collected_.insert(collected_.end(), log.changes.begin(), log.changes.end());
    try {
        if (work->error()) std::rethrow_exception(work->error());
        const bool differs = set_ != log.result;
        set_ = std::move(log.result);
        if (differs) emit changed();
    } catch (const BackgroundWrites::Cancelled&) {
        return;  // the series file stays as the job left it; the next refresh finishes it
    } catch (const DiaryError& e) {
        extendAgain_ = false;
        // What was written stands, its series file pending: the next refresh finishes it.
        set_ = engine().load(home_);
        emit changed();
        emit failed(e.number(), QString::fromStdString(e.description()));
        return;
    }
    if (std::exchange(extendAgain_, false)) extendInBackground();
}

bool SeriesStore::working() const {
    return work_ != nullptr;
}

store::Changes SeriesStore::finishWork() {
    collecting_ = true;
    while (work_) work_->finish();
    collecting_ = false;
    return std::exchange(collected_, {});
}

void SeriesStore::cancelWork() {
    extendAgain_ = false;
    if (work_) work_->cancel();
}

void SeriesStore::reload() {
    // What a running extension would still write comes from the series as they were
    // before: it writes nothing more.
    const bool cancelled = working();
    cancelWork();
    set_ = engine().load(home_);
    loaded_ = true;
    emit changed();
    // The writer may be in the middle of its writes (a step of the history puts back the
    // series file first, then the records): the horizon's work waits for the event loop.
    if (!cancelled || std::exchange(refreshQueued_, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshQueued_ = false;
            try {
                refresh();
            } catch (const DiaryError& e) {
                emit failed(e.number(), QString::fromStdString(e.description()));
            }
        },
        Qt::QueuedConnection);
}

void SeriesStore::refresh() {
    if (!loaded_ && !hasSeries()) return;
    if (working()) {
        extendAgain_ = true;
        return;
    }
    ensureLoaded();
    reconcileInBackground();
}

void SeriesStore::coverWeek(Date monday) {
    if (!hasSeries()) return;
    const Date sunday = addDays(monday, 6);
    if (loaded_ && sunday <= horizon()) return;
    ensureLoaded();
    if (sunday > horizon()) coveredThrough_ = sunday;
    extendInBackground();
}

store::Changes SeriesStore::addEntrySeries(const storage::ScheduleRecord& first,
                                           const series::RuleChoice& choice) {
    readyToChange();
    Series s;
    s.start = fromOleDate(first.date);
    s.rule = series::ruleText(choice, s.start, true);
    s.entry = series::entryValuesOf(first);
    // The rule's other occurrences are written up to the horizon, and a first day beyond
    // it (a far week) is written too.
    const Date through = std::max(horizon(), s.start);
    return write(engine().addSeries(set_, std::move(s), through),
                 entryStepName(first.text, EntryStep::Added));
}

store::Changes SeriesStore::addYearlyMemo(Date day, const std::string& text) {
    readyToChange();
    Series s;
    s.kind = series::Kind::Memo;
    s.start = day;
    s.rule = series::ruleText({series::Repeat::Yearly, {}}, day, false);
    s.memoText = text;
    return write(engine().addSeries(set_, std::move(s), std::max(horizon(), day)),
                 memoStepName(day));
}

std::vector<bool> SeriesStore::yearlyMemosOf(
    int year, int month, const std::vector<storage::MemoRecord>& records) const {
    std::vector<bool> yearly;
    yearly.reserve(records.size());
    for (const std::string& uid : series::seriesOfMonthRecords(set_, year, month, records))
        yearly.push_back(!uid.empty());
    return yearly;
}

std::optional<SeriesStore::Occurrence> SeriesStore::occurrenceOf(
    Date monday, const storage::ScheduleRecord& record) const {
    const std::string bytes = record.encode();
    const Date sunday = addDays(monday, 6);
    for (const Series& s : set_.series) {
        if (s.kind != series::Kind::Entry || s.deleting) continue;
        for (const series::Written& w : s.written) {
            if (w.day >= monday && w.day <= sunday && w.bytes == bytes &&
                w.pending != series::Written::Pending::Delete)
                return Occurrence{s.uid, w.original};
        }
    }
    return std::nullopt;
}

std::vector<bool> SeriesStore::repeatsOfWeek(
    Date monday, const std::vector<storage::ScheduleRecord>& records) const {
    std::vector<bool> repeats;
    repeats.reserve(records.size());
    for (const std::string& uid : series::seriesOfWeekRecords(set_, monday, records))
        repeats.push_back(!uid.empty());
    return repeats;
}

std::string SeriesStore::ruleTextOf(const std::string& uid) const {
    const Series* s = set_.find(uid);
    return s ? series::ruleDescription(s->rule, s->start) : std::string();
}

store::Changes SeriesStore::changeOccurrence(const Occurrence& o, series::Scope scope,
                                             const storage::ScheduleRecord& record) {
    readyToChange();
    return write(engine().changeOccurrence(set_, o.uid, o.original, scope,
                                           series::entryValuesOf(record), {}),
                 entryStepName(record.text, EntryStep::Changed));
}

store::Changes SeriesStore::deleteOccurrence(const Occurrence& o, series::Scope scope) {
    readyToChange();
    const Series* s = set_.find(o.uid);
    return write(engine().deleteOccurrence(set_, o.uid, o.original, scope),
                 entryStepName(s ? s->entry.text : std::string(), EntryStep::Deleted));
}

namespace {

template <typename T, typename Keep>
std::vector<T> kept(const std::vector<T>& items, Keep keep) {
    std::vector<T> out;
    std::copy_if(items.begin(), items.end(), std::back_inserter(out), keep);
    return out;
}

bool among(const std::vector<Date>& days, Date d) {
    return std::binary_search(days.begin(), days.end(), d);
}

}  // namespace

Date SeriesStore::startOfRule(const Series& s, const std::string& rule, Date first, Date day) {
    Series probe = s;
    probe.rule = series::ruleWithEnd(rule, {}, true);
    probe.exdates.clear();
    const auto daysFrom = [&](Date from, Date to) {
        probe.start = from;
        return engine().occurrenceDays(probe, from, to);
    };
    // The rule's days from `first` on (libical gives the first that fits); a rule of
    // every other week may need its second week for the phase of `day`.
    for (Date from = first; from <= day; from = addDays(from, 7)) {
        const std::vector<Date> days = daysFrom(from, day);
        if (among(days, day)) return days.front();
    }
    // A rule that never gives `day` (平日 from a Saturday) starts on its first day after
    // `first`, so that its start is one of its occurrences.
    const std::vector<Date> days = daysFrom(first, addDays(first, 14));
    return days.empty() ? day : days.front();
}

store::Changes SeriesStore::changeRule(const Occurrence& o, series::Scope scope,
                                       const storage::ScheduleRecord& record,
                                       const series::RuleChoice& choice) {
    readyToChange();
    const Series* found = set_.find(o.uid);
    if (!found || found->deleting || found->kind != series::Kind::Entry ||
        scope == series::Scope::ThisOnly)
        throw DiaryError(err::InvalidArgument, "繰り返しの予定 " + o.uid);
    const Series old = *found;
    if (scope == series::Scope::ThisAndFollowing && o.original <= old.start)
        scope = series::Scope::All;
    const Date day = fromOleDate(record.date);
    const std::string step = entryStepName(record.text, EntryStep::Changed);
    std::optional<UndoHistory::Group> group;
    if (history_) group.emplace(*history_, QString::fromStdString(step));

    Series next;
    next.entry = series::entryValuesOf(record);
    if (choice.repeat != series::Repeat::None) {
        next.rule = series::ruleText(choice, day, true);
        next.start = startOfRule(old, next.rule, day, day);
        if (scope == series::Scope::All) {
            next.uid = old.uid;
            next.start = startOfRule(old, next.rule, old.start, day);
            // What was deleted or changed by itself stays so where the new rule still
            // has the occurrence; the one changed here takes the new values.
            Series probe = next;
            const Date last = std::max(horizon(), old.writtenThrough.value_or(day));
            const std::vector<Date> days = engine().occurrenceDays(probe, next.start, last);
            next.exdates = kept(old.exdates, [&](Date d) { return among(days, d); });
            next.exceptions = kept(old.exceptions, [&](const series::Exception& e) {
                return e.original != o.original && among(days, e.original);
            });
        }
    }
    store::Changes changes = write(engine().deleteOccurrence(set_, o.uid, o.original, scope), step);
    store::Changes more;
    if (choice.repeat == series::Repeat::None) {
        // A single entry from now on: written as the entry dialog writes one.
        more = {store_.files().addEntry(mondayOf(day), record)};
        if (history_) history_->record(QString::fromStdString(step), more);
    } else {
        const Date through = std::max(horizon(), next.start);
        more = write(engine().addSeries(set_, std::move(next), through), step);
    }
    changes.insert(changes.end(), more.begin(), more.end());
    return changes;
}

}  // namespace diary

#include "moc_qt_series_store.cpp"
