#include "store/qt_series_store.h"

#include "base/diary_error.h"
#include "platform/clock.h"
#include "platform/qt_modules.h"
#include "series/series_engine.h"
#include "storage/memo_file.h"
#include "storage/record_file.h"
#include "storage/week_file.h"
#include "store/diary_store.h"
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
      makeEngine_(std::move(makeEngine)) {}

SeriesStore::~SeriesStore() = default;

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

store::Changes SeriesStore::write(const SeriesWrite& w, const std::string& step) {
    const series::SeriesSet before = set_;
    store::DiaryFiles& files = store_.files();
    store::Changes changes;
    set_ = engine().commit(
        before, w,
        [&](const series::RecordChange& c) { return series::applyToFiles(files, c, &changes); },
        [&](const series::SeriesSet&, const std::string& text) {
            changes.push_back(files.putFile(store::FileKind::Series, {}, text));
        });
    // The step is what this write did, as its Changes.
    if (history_ && !step.empty()) history_->record(QString::fromStdString(step), changes);
    if (set_ != before) emit changed();
    return changes;
}

void SeriesStore::reload() {
    if (!loaded_ && !hasSeries()) return;
    set_ = engine().load(home_);
    loaded_ = true;
    emit changed();
}

store::Changes SeriesStore::refresh() {
    if (!loaded_ && !hasSeries()) return {};
    ensureLoaded();
    store::Changes changes = write(engine().reconcile(set_, home_));
    const store::Changes more = write(engine().extendTo(set_, horizon()));
    changes.insert(changes.end(), more.begin(), more.end());
    return changes;
}

store::Changes SeriesStore::coverWeek(Date monday) {
    if (!hasSeries()) return {};
    const Date sunday = addDays(monday, 6);
    if (loaded_ && sunday <= horizon()) return {};
    ensureLoaded();
    if (sunday > horizon()) coveredThrough_ = sunday;
    return write(engine().extendTo(set_, horizon()));
}

store::Changes SeriesStore::addEntrySeries(const storage::ScheduleRecord& first,
                                           const series::RuleChoice& choice) {
    ensureLoaded();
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
    ensureLoaded();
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
                if (!yearly[i] && bytes[i] == w.bytes) {
                    yearly[i] = true;
                    break;
                }
            }
        }
    }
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
    ensureLoaded();
    return write(engine().changeOccurrence(set_, o.uid, o.original, scope,
                                           series::entryValuesOf(record), {}),
                 entryStepName(record.text, EntryStep::Changed));
}

store::Changes SeriesStore::deleteOccurrence(const Occurrence& o, series::Scope scope) {
    ensureLoaded();
    const Series* s = set_.find(o.uid);
    return write(engine().deleteOccurrence(set_, o.uid, o.original, scope),
                 entryStepName(s ? s->entry.text : std::string(), EntryStep::Deleted));
}

}  // namespace diary
