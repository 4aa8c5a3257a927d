/*
 * Holds the repeating entries and memos in set_, loaded by the first call that needs them, through
 * an engine that is itself made on first use. A user's change takes one path: the engine plans a
 * SeriesWrite from set_, and write() commits it, takes the returned set as the new set_, records
 * the undo step if one is named, and emits changed() if the set differs. refresh() and coverWeek()
 * name no step, so what they write stays out of the undo history. The queries about records
 * compare encoded bytes with what the series have written and do not load anything themselves.
 */
#include "series/qt_series_service.h"

#include "base/diary_error.h"
#include "platform/clock.h"
#include "platform/qt_modules.h"
#include "series/series_engine.h"
#include "storage/memo_file.h"
#include "storage/record_file.h"
#include "storage/week_file.h"
#include "store/qt_undo_history.h"
#include "store/undo_step.h"

namespace diary {

namespace fs = std::filesystem;
using series::Series;
using series::SeriesWrite;

namespace {

// The horizon: at least a year ahead of today, to the end of that week.
constexpr int kHorizonDays = 366;

}  // namespace

SeriesService::SeriesService(fs::path home, const Clock& clock, EngineMaker makeEngine,
                             series::ApplyChange apply, QObject* parent)
    : QObject(parent),
      home_(std::move(home)),
      clock_(clock),
      makeEngine_(std::move(makeEngine)),
      apply_(std::move(apply)) {}

SeriesService::~SeriesService() = default;

SeriesService::EngineMaker SeriesService::moduleEngine(QStringList folders) {
    return [folders]() -> std::unique_ptr<series::Engine> {
        using Make = series::Engine* (*)();
        // The cast must match the exported function exactly: no arguments, a raw series::Engine
        // pointer back. Nothing checks this when the module is loaded.
        const auto make = reinterpret_cast<Make>(loadModuleFunction(
            folders, QStringLiteral("rukanote-ical"), "rukanote_make_series_engine",
            err::FileNotFound, QStringLiteral("繰り返しの予定")));
        // The module's function hands over ownership of the engine with the raw pointer.
        return std::unique_ptr<series::Engine>(make());
    };
}

bool SeriesService::hasSeries() const {
    // Until the set is loaded the presence of the file is the answer, so a diary without repeats
    // never needs the engine just to find that out.
    return loaded_ ? !set_.series.empty() : storage::filePresent(series::seriesFilePath(home_));
}

series::Engine& SeriesService::engine() {
    if (!engine_) engine_ = makeEngine_();
    return *engine_;
}

Date SeriesService::horizon() const {
    const Date ahead = addDays(clock_.today(), kHorizonDays);
    const Date sunday = addDays(mondayOf(ahead), 6);
    // A today of Wednesday 2025-01-01 gives 2026-01-02, a Friday, and so the Sunday 2026-01-04. A
    // later day already covered by coverWeek() wins, so the horizon does not fall back while the
    // service lives.
    return coveredThrough_ && *coveredThrough_ > sunday ? *coveredThrough_ : sunday;
}

void SeriesService::ensureLoaded() {
    if (loaded_) return;
    set_ = engine().load(home_);
    // Set only after load() has returned: if it throws, the next call tries again.
    loaded_ = true;
}

namespace {

// The files a change writes, as the history keeps them: the record files, then the series
// file.
std::vector<FileChange> filesOf(const fs::path& home, const SeriesWrite& w) {
    // Must run before the commit, because currentContent() reads each file as it is now and that
    // becomes the undo step's "before". The "after" is left empty here and filled in by write().
    std::vector<FileChange> files;
    for (const series::RecordChange& c : w.changes) {
        const bool entry = c.kind == series::Kind::Entry;
        // An entry's file is found by the Monday of its week, a memo's by the year and month of
        // its day.
        const Date day = entry ? mondayOf(c.day) : c.day;
        const fs::path file = entry ? storage::weekFilePath(home, day)
                                    : storage::memoFilePath(home, yearOf(day), monthOf(day));
        addChange(files, {entry ? DiaryFileKind::Week : DiaryFileKind::Memo,
                          day,
                          file,
                          currentContent(file),
                          {}});
    }
    const fs::path seriesFile = series::seriesFilePath(home);
    addChange(files, {DiaryFileKind::Series, {}, seriesFile, currentContent(seriesFile), {}});
    return files;
}

}  // namespace

void SeriesService::write(const SeriesWrite& w, const std::string& step) {
    // A copy, needed both as the commit's starting point and to see afterwards whether anything
    // changed.
    const series::SeriesSet before = set_;
    std::vector<FileChange> files;
    if (history_ && !step.empty()) files = filesOf(home_, w);
    // If the commit throws, set_ keeps its old value, no undo step is recorded and changed() is
    // not emitted.
    set_ = engine().commit(home_, before, w, apply_);
    if (!files.empty()) {
        for (FileChange& f : files) f.after = currentContent(f.file);
        history_->record(QString::fromStdString(step), std::move(files));
    }
    if (set_ != before) emit changed();
}

void SeriesService::reload() {
    // Nothing is held yet, so there is nothing stale: the first use will read the file anyway.
    if (!loaded_) return;
    set_ = engine().load(home_);
    emit changed();
}

void SeriesService::refresh() {
    if (!loaded_ && !hasSeries()) return;
    ensureLoaded();
    // The order matters: the first write() replaces set_ with the reconciled set, and the
    // extension below is planned from that one.
    write(engine().reconcile(set_, home_));
    write(engine().extendTo(set_, horizon()));
}

void SeriesService::coverWeek(Date monday) {
    if (!hasSeries()) return;
    const Date sunday = addDays(monday, 6);
    // This shortcut needs a loaded set. On the first call even a near week goes on to load the set
    // and extend it to the horizon.
    if (loaded_ && sunday <= horizon()) return;
    ensureLoaded();
    // Raises what horizon() returns, so this must come before the extension below. The value can
    // only grow, since it is replaced only by a later Sunday.
    if (sunday > horizon()) coveredThrough_ = sunday;
    write(engine().extendTo(set_, horizon()));
}

void SeriesService::addEntrySeries(const storage::ScheduleRecord& first,
                                   const series::RuleChoice& choice) {
    ensureLoaded();
    Series s;
    s.start = fromOleDate(first.date);
    // Timed, because an entry has a time of day: an end date in the rule then gets the last second
    // of that day.
    s.rule = series::ruleText(choice, s.start, true);
    s.entry = series::entryValuesOf(first);
    // The rule's other occurrences are written up to the horizon, and a first day beyond
    // it (a far week) is written too.
    const Date through = std::max(horizon(), s.start);
    write(engine().addSeries(set_, std::move(s), through),
          entryStepName(first.text, EntryStep::Added));
}

void SeriesService::addYearlyMemo(Date day, const std::string& text) {
    ensureLoaded();
    Series s;
    s.kind = series::Kind::Memo;
    s.start = day;
    // Not timed: a memo belongs to a whole day. The empty braces leave the end at Never.
    s.rule = series::ruleText({series::Repeat::Yearly, {}}, day, false);
    s.memoText = text;
    write(engine().addSeries(set_, std::move(s), std::max(horizon(), day)), memoStepName(day));
}

std::vector<bool> SeriesService::yearlyMemosOf(
    int year, int month, const std::vector<storage::MemoRecord>& records) const {
    std::vector<bool> yearly(records.size(), false);
    std::vector<std::string> bytes;
    for (const auto& r : records) bytes.push_back(r.encode());
    for (const Series& s : set_.series) {
        if (s.kind != series::Kind::Memo) continue;
        for (const series::Written& w : s.written) {
            if (yearOf(w.day) != year || monthOf(w.day) != month ||
                w.pending == series::Written::Pending::Delete)
                continue;
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                // Each record is claimed once. With two identical memos on a day and one written
                // by a series, only the first is marked as yearly.
                if (!yearly[i] && bytes[i] == w.bytes) {
                    yearly[i] = true;
                    break;
                }
            }
        }
    }
    return yearly;
}

std::optional<SeriesService::Occurrence> SeriesService::occurrenceOf(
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

std::vector<bool> SeriesService::repeatsOfWeek(
    Date monday, const std::vector<storage::ScheduleRecord>& records) const {
    std::vector<bool> repeats;
    repeats.reserve(records.size());
    for (const std::string& uid : series::seriesOfWeekRecords(set_, monday, records))
        repeats.push_back(!uid.empty());
    return repeats;
}

std::string SeriesService::ruleTextOf(const std::string& uid) const {
    const Series* s = set_.find(uid);
    return s ? series::ruleDescription(s->rule, s->start) : std::string();
}

void SeriesService::changeOccurrence(const Occurrence& o, series::Scope scope,
                                     const storage::ScheduleRecord& record) {
    ensureLoaded();
    write(engine().changeOccurrence(set_, o.uid, o.original, scope, series::entryValuesOf(record),
                                    {}),
          entryStepName(record.text, EntryStep::Changed));
}

void SeriesService::deleteOccurrence(const Occurrence& o, series::Scope scope) {
    ensureLoaded();
    // The pointer goes into set_, which write() replaces. The step name is built as an argument,
    // before write() runs, so the text is still there to read. An unknown uid gives a name made
    // from an empty text.
    const Series* s = set_.find(o.uid);
    write(engine().deleteOccurrence(set_, o.uid, o.original, scope),
          entryStepName(s ? s->entry.text : std::string(), EntryStep::Deleted));
}

}  // namespace diary
