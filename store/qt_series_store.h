#pragma once

#include <QObject>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "series/repeat_rule.h"
#include "series/series.h"
#include "store/qt_background_writes.h"
#include "store/record_change.h"

namespace diary {

class Clock;
class DiaryStore;
class UndoHistory;

namespace series {
class Engine;
}

// The repeating entries of the diary while the program runs, as a part of the diary's
// store: the series as the series file holds them, their occurrences written as records
// up to a horizon a year ahead of today (and on to any week that is shown), and the
// changes the dialogs make to them. Every write goes through the DiaryStore: the records
// of the occurrences as its record writes, the series file as a whole file
// (FileKind::Series), so each gives the store's signals (weekChanged, memoChanged,
// seriesChanged) like any other write, and each call that writes returns the Changes of
// all it wrote, in order.
// It follows every other writer of the series file (the sync, the iCalendar import, a step
// of the history, a write through the store from anywhere) by the store's `written`: a
// series file that is not the one it last wrote or read is read again at once, and what
// the horizon's work would still have written from the series before is cancelled and
// started again from the series read. Its own writes it knows by the file's digest, so
// they cost nothing.
// The series' work is libical's, in the iCalendar module: it is loaded only when the
// diary has a series file or the user makes a first series, so a diary without series
// starts and runs exactly as before.
class SeriesStore : public QObject {
    Q_OBJECT
  public:
    using EngineMaker = std::function<std::unique_ptr<series::Engine>()>;
    SeriesStore(DiaryStore& store, const Clock& clock, EngineMaker makeEngine,
                QObject* parent = nullptr);
    ~SeriesStore() override;

    // Each change the user makes to the series becomes one step of `history`: every record
    // file it wrote and the series file, before and after. Null: none is recorded.
    void setHistory(UndoHistory* history) { history_ = history; }

    // The engine from the iCalendar module beside the program (platform/qt_modules.h).
    static EngineMaker moduleEngine(QStringList folders);

    // Whether the diary keeps series (their file is there); nothing is loaded to tell.
    bool hasSeries() const;

    // Loads the series when there are any, then in the background takes in what was
    // changed outside the program and writes the occurrences up to the horizon; the start
    // calls it after the first frame, the clock when a day passes. The records the series
    // wrote are read and compared on the work's thread; what that finds is written on
    // the window's thread through the store, as the horizon's records are (finishWork
    // returns the Changes of both). Throws DiaryError when the series file cannot be
    // read; a failure of the work is told by `failed`.
    void refresh();
    // Starts writing a week's occurrences in the background (a week beyond the horizon):
    // they reach the files, and the store's signals, while the window goes on. Nothing to
    // do, and nothing loaded, for a diary without series.
    void coverWeek(Date monday);

    // The occurrences written further ahead (the horizon's work) are computed on a
    // thread of their own and written through the store from the window's event loop,
    // one file at a time, so the window never waits for them. Every other change of the
    // series first finishes that work (finishWork), so changes never cross.
    bool working() const;
    // Does the rest of the work now; returns the Changes of the work it finished.
    store::Changes finishWork();

    // A new series whose first occurrence is `first` (the record the entry dialog makes
    // for the picked day), with its occurrences up to the horizon.
    store::Changes addEntrySeries(const storage::ScheduleRecord& first,
                                  const series::RuleChoice& choice);

    // A yearly memo from `day` on (「毎年この日に」), written into each year's memo file
    // as a record of its own beside the day's own memo.
    store::Changes addYearlyMemo(Date day, const std::string& text);
    // For each record of a month's memo file in file order: whether it is a yearly memo.
    std::vector<bool> yearlyMemosOf(int year, int month,
                                    const std::vector<storage::MemoRecord>& records) const;

    // An occurrence as the weekly window shows it: its series and its day by the rule.
    struct Occurrence {
        std::string uid;
        Date original;
    };
    // The occurrence a record of the week of `monday` is; none for an entry of its own.
    std::optional<Occurrence> occurrenceOf(Date monday,
                                           const storage::ScheduleRecord& record) const;
    // For each record of the week in file order: whether a series wrote it.
    std::vector<bool> repeatsOfWeek(Date monday,
                                    const std::vector<storage::ScheduleRecord>& records) const;
    // The rule of a series as its tooltip names it (「毎週 月曜日、3月31日まで」).
    std::string ruleTextOf(const std::string& uid) const;

    store::Changes changeOccurrence(const Occurrence& occurrence, series::Scope scope,
                                    const storage::ScheduleRecord& record);
    store::Changes deleteOccurrence(const Occurrence& occurrence, series::Scope scope);
    // A new rule (the dialog's choice for the day of `record`), with the record's values:
    // - ThisAndFollowing: the series ends the day before the occurrence, and a series of
    //   the new rule starts on the record's day (a rule that does not give that day, as
    //   平日 from a Saturday, on its first day after it);
    // - All: the series (its UID kept) takes the new rule from the first day, on or after
    //   its start, from which the rule gives the record's day; the occurrences deleted or
    //   changed by themselves that the new rule still gives stay so;
    // - with 「なし」 the record becomes a single entry instead of the new series.
    // One step of the history. ThisOnly is no change of a rule (error 5).
    store::Changes changeRule(const Occurrence& occurrence, series::Scope scope,
                              const storage::ScheduleRecord& record,
                              const series::RuleChoice& choice);

    // The series as they stand (empty before the first refresh).
    const series::SeriesSet& seriesSet() const { return set_; }
    // The last day whose occurrences are written.
    Date horizon() const;

  signals:
    // The series or the records they wrote changed: the repeat marks follow.
    void changed();
    // Work in the background failed (DiaryError's number and description); what it wrote
    // stands, and the next refresh finishes it.
    void failed(int number, const QString& description);

  private:
    struct WriteLog;
    // A write through the store: one of the series file that was not this store's own
    // reads the series again.
    void followWrite(const store::Changes& changes);
    // Writes the series file through the store, known as its own by the digest.
    store::Change saveFile(const std::string& text);
    // Reads the series file again; the horizon's work that was running starts again from
    // the event loop, after the writer that changed the file is done.
    void reload();
    series::Engine& engine();
    void extendInBackground();
    // Takes in the outside changes of the records the series wrote; the horizon's work
    // follows once that is written.
    void reconcileInBackground();
    // Starts `job` as the work, its writes into `log`.
    void startWork(BackgroundWrites::Job job, std::shared_ptr<WriteLog> log);
    void workEnded(WriteLog& log);
    void cancelWork();
    // The first day, from `first` on, from which `rule` (for an entry of `s`) gives `day`;
    // for a rule that never gives it, its first day after `first`.
    Date startOfRule(const series::Series& s, const std::string& rule, Date first, Date day);
    void ensureLoaded();
    // Before a change the user makes: the work in the background done, the series loaded.
    void readyToChange();
    // Writes a change through the store and returns its Changes; a change the user made
    // (`step` names it) becomes one step of the history.
    store::Changes write(const series::SeriesWrite& write, const std::string& step = {});

    DiaryStore& store_;
    std::filesystem::path home_;
    const Clock& clock_;
    EngineMaker makeEngine_;
    std::unique_ptr<series::Engine> engine_;
    bool loaded_ = false;
    series::SeriesSet set_;
    std::optional<Date> coveredThrough_;
    // The digest of the series file as set_ holds it: of what this store last wrote, or of
    // the other writer's write it last read.
    std::optional<std::uint64_t> fileDigest_;
    bool refreshQueued_ = false;
    bool saving_ = false;  // within saveFile
    // Every write through the store counts: a comparison of the records read while one
    // came is made again.
    std::uint64_t storeWrites_ = 0;
    UndoHistory* history_ = nullptr;
    std::unique_ptr<BackgroundWrites> work_;
    bool extendAgain_ = false;
    bool collecting_ = false;
    store::Changes collected_;
};

}  // namespace diary
