#include "sync/sync_engine.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "base/diary_error.h"
#include "ical/icalendar.h"
#include "ical/series_edit.h"
#include "ical/series_file.h"
#include "series/series.h"
#include "storage/memo_file.h"
#include "storage/record_file.h"
#include "storage/week_file.h"
#include "sync/change_journal.h"
#include "sync/event_mapping.h"
#include "sync/local_scan.h"
#include "sync/sync_state.h"
#include "text/cp932.h"

namespace diary::sync {
namespace fs = std::filesystem;

namespace {

using Kind = LocalItem::Kind;

// How often a long upload saves its progress: a kill loses at most this much of it (those
// events are recognised on the server at the next sync, not sent again).
constexpr std::size_t kSaveEvery = 100;
constexpr std::chrono::seconds kSaveAfter{10};

// A record by what the diary shows: which occurrence of a series it is does not count.
std::string itemKey(const LocalItem& item) {
    return std::string(1, item.kind == Kind::Entry ? 'E' : 'M') + shortDateText(item.day) +
           item.bytes;
}

// `from` without the records of `take` (as many of each as `take` has), and what of
// `take` was not found in it.
struct Split {
    std::vector<LocalItem> both;
    std::vector<LocalItem> onlyFrom;
    std::vector<LocalItem> onlyTake;
};
Split split(const std::vector<LocalItem>& from, const std::vector<LocalItem>& take) {
    std::unordered_map<std::string, std::vector<std::size_t>> open;
    for (std::size_t i = 0; i < take.size(); ++i) open[itemKey(take[i])].push_back(i);
    std::vector<bool> used(take.size(), false);
    Split out;
    for (const LocalItem& item : from) {
        auto it = open.find(itemKey(item));
        if (it != open.end() && !it->second.empty()) {
            used[it->second.back()] = true;
            out.both.push_back(take[it->second.back()]);
            it->second.pop_back();
        } else {
            out.onlyFrom.push_back(item);
        }
    }
    for (std::size_t i = 0; i < take.size(); ++i) {
        if (!used[i]) out.onlyTake.push_back(take[i]);
    }
    return out;
}

// The record of the server's version that stands where `base` stood: the same occurrence
// (and, for the memos of an event of several days, the same day).
const LocalItem* counterpart(const std::vector<LocalItem>& items, const LocalItem& base) {
    for (const LocalItem& item : items) {
        if (item.kind == base.kind && item.recurrenceId == base.recurrenceId &&
            (item.kind == Kind::Entry || item.day == base.day))
            return &item;
    }
    return nullptr;
}

// The parts of a record that one side may change without the other: an entry's day and
// times, its colour, its text; a memo's text.
std::vector<std::string> partsOf(const LocalItem& item) {
    if (item.kind == Kind::Memo) return {item.bytes};
    const std::string_view b = item.bytes;
    return {shortDateText(item.day) + std::string(b.substr(2, 4)), std::string(b.substr(6, 4)),
            std::string(b.substr(10, storage::ScheduleRecord::kTextBytes))};
}

// Whether the diary (`base` to `mine`) and the server (`base` to `theirs`) changed one part
// of a record to different values.
bool clashes(const LocalItem& base, const LocalItem& mine, const LocalItem& theirs) {
    const auto b = partsOf(base), m = partsOf(mine), t = partsOf(theirs);
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (m[i] != b[i] && t[i] != b[i] && m[i] != t[i]) return true;
    }
    return false;
}

std::string describe(const LocalItem& item) {
    std::string text = item.bytes;
    if (item.kind == Kind::Entry)
        text = cp932::trimRight(storage::ScheduleRecord::decode(item.bytes).text);
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    return shortDateText(item.day) + " 「" + text + "」";
}

// Removes these records from the diary's files through its store (a memo is emptied, as
// the memo dialog leaves it); one that is no longer there is left alone.
void removeRecords(store::DiaryFiles& files, const std::vector<LocalItem>& items) {
    const fs::path& home = files.home();
    std::map<Date, std::unordered_map<std::string, int>> weeks;
    std::map<Date, std::string> memos;
    for (const LocalItem& item : items) {
        if (item.kind == Kind::Entry) {
            ++weeks[mondayOf(item.day)][item.bytes];
        } else {
            memos[item.day] = item.bytes;
        }
    }
    for (auto& [monday, wanted] : weeks) {
        const fs::path file = storage::weekFilePath(home, monday);
        const auto records = storage::readRecords(file, storage::ScheduleRecord::kSize,
                                                  storage::IfMissing::ReadEmpty);
        // From the last record on, so that the numbers of those still to go hold.
        for (std::size_t n = records.size(); n >= 1; --n) {
            auto it = wanted.find(records[n - 1]);
            if (it == wanted.end() || it->second == 0) continue;
            --it->second;
            files.removeEntry(monday, n);
        }
    }
    for (const auto& [day, text] : memos) {
        const fs::path file = storage::memoFilePath(home, yearOf(day), monthOf(day));
        const auto records = storage::readMemos(file);
        const std::size_t n = storage::findDayRecord(records, dayOf(day));
        if (n == 0 || cp932::trimRight(records[n - 1].text) != text) continue;
        // An emptied memo, as the memo dialog leaves it (over the day's last record).
        files.setMemo(day, "");
    }
}

bool isSeriesEvent(const SyncedEvent& e) {
    return e.items.size() == 1 && e.items.front().kind == Kind::Series;
}

// The part of a series that one side may change without the other (the series' own
// values and rule, an EXDATE, an exception), merged: a part changed on one side takes that
// side's value; a part both changed otherwise takes the server's and is a clash.
template <typename T>
T mergedPart(const T& base, const T& mine, const T& theirs, bool& clash) {
    if (mine == base || mine == theirs) return theirs;
    if (theirs == base) return mine;
    clash = true;
    return theirs;
}

struct MergedSeries {
    series::Series series;
    bool clash = false;
};

// The diary's (`base` to `mine`) and the server's (`base` to `theirs`) changes of one series
// since their last common version.
MergedSeries mergeSeries(const series::Series& base, const series::Series& mine,
                         const series::Series& theirs) {
    MergedSeries out{theirs, false};
    series::Series& m = out.series;
    const auto head = [](const series::Series& s) {
        return std::make_tuple(s.kind, s.start, s.rule, s.entry, s.memoText);
    };
    std::tie(m.kind, m.start, m.rule, m.entry, m.memoText) =
        mergedPart(head(base), head(mine), head(theirs), out.clash);
    std::set<Date> days;
    for (const auto* s : {&base, &mine, &theirs}) {
        days.insert(s->exdates.begin(), s->exdates.end());
        for (const series::Exception& e : s->exceptions) days.insert(e.original);
    }
    m.exdates.clear();
    m.exceptions.clear();
    const auto exception = [](const series::Series& s, Date d) {
        const series::Exception* e = s.exceptionOf(d);
        return e ? std::optional<series::Exception>(*e) : std::nullopt;
    };
    for (const Date d : days) {
        if (mergedPart(base.excluded(d), mine.excluded(d), theirs.excluded(d), out.clash)) {
            m.exdates.push_back(d);  // an occurrence deleted has no exception
            continue;
        }
        if (auto e =
                mergedPart(exception(base, d), exception(mine, d), exception(theirs, d), out.clash))
            m.exceptions.push_back(std::move(*e));
    }
    return out;
}

std::string describeSeries(const series::Series& s) {
    std::string text = s.kind == series::Kind::Entry ? s.entry.text : s.memoText;
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    return shortDateText(s.start) + " 「" + text + "」";
}

class Run {
  public:
    Run(const fs::path& home, CalendarServer& server, const SyncOptions& options)
        : home_(home),
          server_(server),
          options_(options),
          ownFiles_(options.files ? nullptr : std::make_unique<store::DiaryFiles>(home)),
          files_(options.files ? *options.files : *ownFiles_),
          expansion_(ical::defaultExpansionRange(options.today)) {}

    SyncReport run() {
        state_ = loadState(home_);
        const std::vector<SyncedEvent> before = state_.events;
        // The reminders read the events' alarms from a file of their own; it follows the
        // events whenever they changed, also when the sync stopped after saving some.
        const auto saveAlarms = [&] {
            if (state_.events != before || !storage::filePresent(alarmsFilePath(home_)))
                writeSyncFile(alarmsFilePath(home_), alarmsText(state_, expansion_));
        };
        if (state_.calendarUrl != options_.calendarUrl) {
            state_ = {};
            state_.calendarUrl = options_.calendarUrl;
        }
        // A write refused because the server changed the event meanwhile is settled by
        // one more round, which sees that change. After the diary's own writes one more
        // listing takes the token past them: a server may leave out of later listings an
        // event made after the token and deleted again (by the phone, before this diary's
        // next sync), which the diary would then keep for ever.
        try {
            for (int round = 0; round < 4 && once(round == 0); ++round) {
            }
        } catch (...) {
            try {
                saveAlarms();
            } catch (...) {
                // The sync's own failure is the one to report.
            }
            throw;
        }
        saveAlarms();
        if (!report_.conflicts.empty()) saveConflicts();
        return report_;
    }

  private:
    enum class Remote { Same, Changed, Removed };

    struct Upload {
        std::size_t event;
        bool remove = false;
        // A delete: the records the event stood for, kept with it once it is gone.
        std::vector<LocalItem> removedItems = {};
    };

    std::vector<LocalItem> itemsOf(const std::string& ics) { return itemsOfEvent(ics, expansion_); }

    // ---- Series: an event that is one of the diary's series as a whole ----------------

    static LocalItem seriesItem(const series::Series& s) {
        return {Kind::Series, s.start, seriesSnapshot(s), {}};
    }

    // The series as the sync compares it (through its snapshot, as the state keeps it).
    static series::Series comparable(const series::Series& s) {
        return seriesOfSnapshot(seriesSnapshot(s));
    }

    // The diary's series `uid` when the diary was read; none when it has none (or is
    // deleting it).
    std::optional<series::Series> diarySeries(const std::string& uid) const {
        const series::Series* s = seriesNow_.find(uid);
        if (!s || s->deleting) return std::nullopt;
        return comparable(*s);
    }

    // The series the server's event is, when the diary can hold it as one.
    static std::optional<series::Series> serverSeries(const std::string& ics) {
        try {
            if (auto s = ical::seriesOfEvent(ics)) return comparable(*s);
        } catch (const ical::BadCalendar&) {
        }
        return std::nullopt;
    }

    // Outside changes of the series' records become exceptions and EXDATEs before the
    // diary is read, so that a changed occurrence is sent as a change of its series and
    // never as an entry of its own.
    void readSeries() {
        const series::SeriesSet before = series::loadSeries(home_);
        seriesNow_ = series::commit(files_, before, series::reconcile(before, home_));
    }

    // The diary's series `uid` is to become `def` (none: deleted), if it is still `mine`
    // when the files are written.
    void setDiarySeries(const std::string& uid, const std::optional<series::Series>& mine,
                        std::optional<series::Series> def) {
        if (def && mine && seriesSnapshot(*def) == seriesSnapshot(*mine)) return;
        seriesOps_.push_back(
            {uid, mine ? std::optional(seriesSnapshot(*mine)) : std::nullopt, std::move(def)});
    }

    SyncedEvent seriesEvent(const FetchedEvent& f, const series::Series& s) {
        SyncedEvent e;
        e.href = f.href;
        e.etag = f.etag;
        e.uid = s.uid;
        e.ics = f.ics;
        e.items = {seriesItem(s)};
        return e;
    }

    // A delete keeps the series it stood for with the event once it is gone, as a delete of
    // records keeps them.
    void send(SyncedEvent e, bool remove = false) {
        e.uploadPending = true;
        uploads_.push_back({next_.size(), remove, remove ? e.items : std::vector<LocalItem>{}});
        next_.push_back(std::move(e));
    }

    SyncedEvent newSeriesEvent(const series::Series& s) {
        SyncedEvent e;
        e.uid = s.uid;
        e.href = server_.hrefFor(s.uid);
        e.ics = newSeriesEventText(s, options_.nowUtc);
        e.items = {seriesItem(s)};
        return e;
    }

    // A series of the server the state does not know: the diary's series of its UID
    // becomes it (or is made).
    void takeNewServerSeries(const FetchedEvent& f, const series::Series& theirs) {
        setDiarySeries(theirs.uid, diarySeries(theirs.uid), theirs);
        next_.push_back(seriesEvent(f, theirs));
    }

    void decideSeries(SyncedEvent& e, Remote remote,
                      const std::unordered_map<std::string, FetchedEvent>& fetched) {
        const series::Series base = seriesOfSnapshot(e.items.front().bytes);
        const std::optional<series::Series> mine = diarySeries(e.uid);
        const bool localChanged =
            e.uploadPending || !mine || seriesSnapshot(*mine) != e.items.front().bytes;
        if (remote == Remote::Same) {
            if (!localChanged) {
                next_.push_back(std::move(e));
            } else if (!mine) {
                // Deleted in the diary; an event that never reached the server is only forgotten.
                if (!(e.etag.empty() && e.uploadPending)) send(std::move(e), true);
            } else {
                e.ics = changedSeriesText(e.ics, base, *mine, options_.nowUtc);
                e.items = {seriesItem(*mine)};
                send(std::move(e));
            }
            return;
        }
        if (remote == Remote::Removed) {
            if (!mine) return;  // gone on both sides
            if (!localChanged) {
                setDiarySeries(e.uid, mine, std::nullopt);
                return;
            }
            report_.conflicts.push_back(
                describeSeries(*mine) +
                "：サーバーで削除されましたが、このパソコンで変更されていたため残しました。");
            SyncedEvent again = newSeriesEvent(*mine);
            send(std::move(again));
            return;
        }
        const FetchedEvent& f = fetched.at(e.href);
        const std::optional<series::Series> theirs = serverSeries(f.ics);
        if (!theirs) {
            // No longer a series the diary can hold: its occurrences become records, as
            // those of any other event.
            std::vector<LocalItem> items;
            try {
                items = itemsOf(f.ics);
            } catch (const ical::BadCalendar& bad) {
                report_.unreadable.push_back(bad.what());
                next_.push_back(std::move(e));
                return;
            }
            if (mine) setDiarySeries(e.uid, mine, std::nullopt);
            takeServer(f, std::move(items), {});
            return;
        }
        if (!mine || !localChanged) {
            // A change made on the server outlives a delete in the diary.
            if (!mine && !e.uploadPending)
                report_.conflicts.push_back(
                    describeSeries(*theirs) +
                    "：このパソコンで削除されましたが、サーバーで変更されていたため戻しました。");
            setDiarySeries(e.uid, mine, *theirs);
            next_.push_back(seriesEvent(f, *theirs));
            return;
        }
        const MergedSeries merged = mergeSeries(base, *mine, *theirs);
        if (merged.clash)
            report_.conflicts.push_back(describeSeries(merged.series) +
                                        "：サーバーとこのパソコンの両方で同じところが変更されたため"
                                        "、サーバーの方を残しました。");
        setDiarySeries(e.uid, mine, merged.series);
        SyncedEvent kept = seriesEvent(f, merged.series);
        if (seriesSnapshot(merged.series) == seriesSnapshot(*theirs)) {
            next_.push_back(std::move(kept));
            return;
        }
        kept.ics = changedSeriesText(f.ics, *theirs, merged.series, options_.nowUtc);
        send(std::move(kept));
    }

    // The diary's series that no event stands for yet go to the server, each as one event.
    // One the diary deleted and has again (an undo of the delete) is sent again at its
    // address with the server's last copy, so that all the diary does not show of it comes
    // back with it.
    void sendNewSeries() {
        std::set<std::string> known;
        for (const SyncedEvent& e : next_) known.insert(e.uid);
        for (const SeriesOp& op : seriesOps_) known.insert(op.uid);
        for (const series::Series& s : seriesNow_.series) {
            if (s.deleting || known.count(s.uid)) continue;
            const series::Series mine = comparable(s);
            const auto gone = std::find_if(
                state_.removed.rbegin(), state_.removed.rend(),
                [&](const SyncedEvent& e) { return e.uid == s.uid && isSeriesEvent(e); });
            if (gone == state_.removed.rend()) {
                send(newSeriesEvent(mine));
                continue;
            }
            SyncedEvent again = std::move(*gone);
            state_.removed.erase(std::next(gone).base());
            again.ics = changedSeriesText(again.ics, seriesOfSnapshot(again.items.front().bytes),
                                          mine, options_.nowUtc);
            again.items = {seriesItem(mine)};
            send(std::move(again));
        }
    }

    // Writes what the server changed of the series. One the diary changed since it was read
    // is left alone: the next sync sends the diary's change.
    void applySeries() {
        if (seriesOps_.empty()) return;
        series::SeriesSet set = series::loadSeries(home_);
        for (const SeriesOp& op : seriesOps_) {
            const series::Series* now = set.find(op.uid);
            if (now && now->deleting) now = nullptr;
            const std::optional<std::string> shown =
                now ? std::optional(seriesSnapshot(*now)) : std::nullopt;
            if (shown != op.expected || (!now && !op.def)) continue;
            const series::SeriesWrite write =
                !op.def ? series::deleteOccurrence(set, op.uid, now->start, series::Scope::All)
                : now
                    ? series::redefineSeries(set, *op.def)
                    : series::addSeries(set, *op.def,
                                        std::max(series::horizonOf(options_.today), op.def->start));
            set = series::commit(files_, set, write);
            ++report_.written;
        }
    }

    SyncedEvent newEvent(LocalItem item) {
        item.recurrenceId.clear();
        SyncedEvent e;
        e.uid = options_.newUid();
        e.href = server_.hrefFor(e.uid);
        e.ics = newEventText(item, e.uid, options_.nowUtc);
        e.items = {std::move(item)};
        e.uploadPending = true;
        return e;
    }

    void keepAsNew(const std::vector<LocalItem>& items) {
        for (const LocalItem& item : items) {
            uploads_.push_back({next_.size()});
            next_.push_back(newEvent(item));
        }
    }

    void conflict(const std::vector<LocalItem>& kept, const char* why) {
        for (const LocalItem& item : kept) report_.conflicts.push_back(describe(item) + why);
    }

    // The event as the server has it now: its records replace those the diary shows of it.
    void takeServer(const FetchedEvent& f, std::vector<LocalItem> serverItems,
                    const std::vector<LocalItem>& present) {
        Split s = split(present, serverItems);
        for (LocalItem& item : s.onlyFrom) {
            // The memo the server's changed text replaces leaves its day free for it.
            if (item.kind == Kind::Memo) memoDays_.erase(item.day);
            removeLocal_.push_back(std::move(item));
        }
        SyncedEvent e;
        e.href = f.href;
        e.etag = f.etag;
        e.uid = uidOfEvent(f.ics);
        e.ics = f.ics;
        e.items = std::move(serverItems);
        addLocal(e, s.onlyTake);
        next_.push_back(std::move(e));
    }

    // Records to write for an event; a memo day that already has another memo keeps it,
    // and the event then stands for no record there.
    void addLocal(SyncedEvent& e, const std::vector<LocalItem>& add) {
        for (const LocalItem& item : add) {
            if (item.kind == Kind::Memo && !memoDays_.insert(item.day).second) {
                const auto it = std::find(e.items.begin(), e.items.end(), item);
                if (it != e.items.end()) e.items.erase(it);
                continue;
            }
            e.applyPending = true;
            addLocal_.push_back(item);
        }
    }

    void withFiles(const std::function<void()>& work) {
        if (options_.withFiles) {
            // An error of the work is carried over to this thread.
            std::exception_ptr failure;
            options_.withFiles([&] {
                try {
                    work();
                } catch (...) {
                    failure = std::current_exception();
                }
            });
            if (failure) std::rethrow_exception(failure);
        } else {
            work();
        }
    }

    // The expansion span moves with the days: occurrences of a series that came into it
    // since the last sync are written to the diary. Those that left it stay as they are.
    void addOccurrencesNowInSpan(SyncedEvent& e) {
        std::vector<LocalItem> now;
        try {
            now = itemsOf(e.ics);
        } catch (const ical::BadCalendar&) {
            return;
        }
        const std::vector<LocalItem> added = split(e.items, now).onlyTake;
        e.items.insert(e.items.end(), added.begin(), added.end());
        addLocal(e, added);
    }

    bool once(bool first) {
        std::optional<RemoteChanges> changes = server_.changesSince(state_.syncToken);
        if (!changes && !state_.syncToken.empty()) changes = server_.changesSince({});
        if (!changes)
            throw SyncError(SyncError::Kind::Refused, "サーバーが予定の一覧を返しませんでした。");

        std::unordered_map<std::string, std::size_t> byHref;
        for (std::size_t i = 0; i < state_.events.size(); ++i) byHref[state_.events[i].href] = i;
        std::vector<Remote> remote(state_.events.size(), Remote::Same);
        std::vector<std::string> toFetch;
        std::unordered_set<std::string> listed;
        for (const RemoteVersion& v : changes->changed) {
            listed.insert(v.href);
            const auto it = byHref.find(v.href);
            if (it != byHref.end()) {
                const SyncedEvent& e = state_.events[it->second];
                if (!e.etag.empty() && e.etag == v.etag) continue;
            }
            toFetch.push_back(v.href);
        }
        for (const std::string& href : changes->removed) {
            const auto it = byHref.find(href);
            if (it != byHref.end()) remote[it->second] = Remote::Removed;
        }
        if (changes->complete) {
            for (std::size_t i = 0; i < state_.events.size(); ++i) {
                const SyncedEvent& e = state_.events[i];
                // A new event whose upload never arrived is still to be sent.
                if (!listed.count(e.href) && !(e.uploadPending && e.etag.empty()))
                    remote[i] = Remote::Removed;
            }
        }
        // A later round that only lists the diary's own writes takes the new token and
        // ends: the diary's files were read moments ago.
        if (!first && toFetch.empty() && std::none_of(remote.begin(), remote.end(), [](Remote r) {
                return r != Remote::Same;
            })) {
            state_.syncToken = changes->token;
            saveToken(home_, state_);
            return false;
        }
        LocalScan scan;
        withFiles([&] {
            readSeries();
            const Journal journal = readJournal(home_);
            journalBytes_ = journal.bytes;
            scan = scanDiary(home_, state_, journal.replacements);
        });
        memoDays_.clear();
        for (const auto& items : scan.now) {
            for (const auto& item : items) {
                if (item && item->kind == Kind::Memo) memoDays_.insert(item->day);
            }
        }
        for (const LocalItem& item : scan.fresh) {
            if (item.kind == Kind::Memo) memoDays_.insert(item.day);
        }

        std::unordered_map<std::string, FetchedEvent> fetched;
        for (FetchedEvent& f : server_.fetch(toFetch)) {
            std::string href = f.href;
            fetched.emplace(std::move(href), std::move(f));
        }
        for (const std::string& href : toFetch) {
            const auto it = byHref.find(href);
            if (it != byHref.end())
                remote[it->second] = fetched.count(href) ? Remote::Changed : Remote::Removed;
        }

        next_.clear();
        uploads_.clear();
        removeLocal_.clear();
        addLocal_.clear();
        seriesOps_.clear();
        for (std::size_t i = 0; i < state_.events.size(); ++i)
            decide(state_.events[i], scan.now[i], remote[i], fetched);

        // Events new on the server: records the diary already has (made on both sides, or
        // written before a crash) are paired with them instead of written twice.
        std::vector<LocalItem> fresh = scan.fresh;
        for (const std::string& href : toFetch) {
            if (byHref.count(href)) continue;
            const auto it = fetched.find(href);
            if (it == fetched.end()) continue;
            if (const std::optional<series::Series> theirs = serverSeries(it->second.ics)) {
                takeNewServerSeries(it->second, *theirs);
                continue;
            }
            std::vector<LocalItem> serverItems;
            try {
                serverItems = itemsOf(it->second.ics);
            } catch (const ical::BadCalendar& bad) {
                serverItems.clear();  // an event the diary cannot read is only remembered
                report_.unreadable.push_back(bad.what());
            }
            Split s = split(serverItems, fresh);
            fresh = std::move(s.onlyTake);
            SyncedEvent e;
            e.href = href;
            e.etag = it->second.etag;
            e.ics = it->second.ics;
            try {
                e.uid = uidOfEvent(e.ics);
            } catch (const ical::BadCalendar&) {
            }
            e.items = serverItems;
            addLocal(e, s.onlyFrom);
            next_.push_back(std::move(e));
        }
        keepAsNew(sendAgainAsRemoved(std::move(fresh)));
        sendNewSeries();

        withFiles([&] { applyLocal(changes->token); });
        return upload();
    }

    // The diary's and the server's changes of one event since their last common version,
    // merged: each change of the diary goes onto the server's version unless the server
    // changed the same part (times, text or colour) of the same occurrence otherwise.
    // Then both are kept: the server's in the event, the diary's as an event of its own,
    // and listed. A change made on the server outlives a delete in the diary.
    void mergeWithServer(const FetchedEvent& f, std::vector<LocalItem> serverItems,
                         const std::vector<LocalItem>& base, const std::vector<ItemChange>& delta,
                         const std::vector<LocalItem>& present) {
        std::vector<ItemChange> merged;
        std::vector<LocalItem> changedBoth;
        std::vector<LocalItem> removedThere;
        for (const ItemChange& c : delta) {
            const LocalItem* theirs = counterpart(serverItems, c.before);
            if (!c.after) {
                if (theirs && *theirs == c.before) merged.push_back(c);
            } else if (!theirs) {
                removedThere.push_back(*c.after);
            } else if (clashes(c.before, *c.after, *theirs)) {
                changedBoth.push_back(*c.after);
            } else {
                merged.push_back(c);
            }
        }
        conflict(changedBoth, "：サーバーとこのパソコンの両方で変更されたため、両方を残しました。");
        conflict(removedThere,
                 "：サーバーで削除されましたが、このパソコンで変更されていたため残しました。");
        keepAsNew(changedBoth);
        keepAsNew(removedThere);
        std::vector<LocalItem> rest =
            split(split(present, changedBoth).onlyFrom, removedThere).onlyFrom;
        // The server changed nothing the diary shows: a change of some days of an event of
        // several days splits the server's version by days, as it would split the diary's.
        const Split shown = split(base, serverItems);
        if (changedBoth.empty() && removedThere.empty() && !merged.empty() &&
            shown.onlyFrom.empty() && shown.onlyTake.empty()) {
            SyncedEvent onServer;
            onServer.href = f.href;
            onServer.etag = f.etag;
            onServer.ics = f.ics;
            onServer.uid = uidOfEvent(f.ics);
            onServer.items = serverItems;
            if (splitDays(onServer, present)) return;
        }
        if (merged.empty()) {
            takeServer(f, std::move(serverItems), rest);
            return;
        }
        FetchedEvent result{f.href, f.etag, changedEventText(f.ics, merged, options_.nowUtc)};
        std::vector<LocalItem> items;
        try {
            items = itemsOf(result.ics);
        } catch (const ical::BadCalendar&) {
            takeServer(f, std::move(serverItems), rest);
            return;
        }
        takeServer(result, std::move(items), rest);
        next_.back().uploadPending = true;
        uploads_.push_back({next_.size() - 1});
    }

    // An event of several whole days stands for one memo a day. When the diary changed or
    // emptied the memos of some of its days, the event is split into events of the days
    // that read alike (the first keeps the event's UID and address), so that the phone
    // shows each day as the diary does. Returns false for any other event and change.
    bool splitDays(SyncedEvent& e, const std::vector<LocalItem>& present) {
        if (e.items.empty()) return false;
        const std::string original = e.items.front().bytes;
        for (const LocalItem& item : e.items) {
            if (item.kind != Kind::Memo || !item.recurrenceId.empty() || item.bytes != original)
                return false;
        }
        std::optional<std::pair<Date, Date>> span;
        try {
            span = multiDaySpan(e.ics);
        } catch (const ical::BadCalendar&) {
            return false;
        }
        if (!span) return false;
        // The text of each day now: a day whose memo the diary never took (it had another
        // memo there) stays as the event has it.
        std::map<Date, std::optional<std::string>> text;
        for (Date d = span->first; d <= span->second; d = addDays(d, 1)) text[d] = original;
        for (const LocalItem& item : e.items) text[item.day] = std::nullopt;
        std::map<Date, const LocalItem*> shown;
        for (const LocalItem& item : present) {
            text[item.day] = item.bytes;
            shown[item.day] = &item;
        }
        struct Days {
            Date first, last;
            std::string text;
        };
        std::vector<Days> runs;
        for (const auto& [day, t] : text) {
            if (!t) continue;
            if (!runs.empty() && runs.back().text == *t && addDays(runs.back().last, 1) == day) {
                runs.back().last = day;
            } else {
                runs.push_back({day, day, *t});
            }
        }
        // All days alike (changed at once), or none left: an ordinary change or delete.
        if (runs.empty() ||
            (runs.size() == 1 && runs[0].first == span->first && runs[0].last == span->second))
            return false;
        const std::string ics = std::move(e.ics);
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const Days& run = runs[k];
            SyncedEvent part;
            if (k == 0) {
                part = std::move(e);
            } else {
                part.uid = options_.newUid();
                part.href = server_.hrefFor(part.uid);
            }
            part.ics = daysOfEventText(ics, run.first, run.last, k == 0 ? std::string() : part.uid,
                                       original, run.text, options_.nowUtc);
            part.items.clear();
            for (Date d = run.first; d <= run.last; d = addDays(d, 1)) {
                if (shown.count(d)) part.items.push_back(*shown.at(d));
            }
            part.uploadPending = true;
            uploads_.push_back({next_.size()});
            next_.push_back(std::move(part));
        }
        return true;
    }

    // Whether the server's copy is the diary's own upload that was stored while its answer
    // was lost (a kill, a time-out, a dropped connection): the same UID, and the same
    // records as the text that was sent.
    bool isOwnUpload(const SyncedEvent& e, const FetchedEvent& f) {
        try {
            if (e.ics.empty() || uidOfEvent(f.ics) != e.uid) return false;
            const Split s = split(itemsOf(f.ics), itemsOf(e.ics));
            return s.onlyFrom.empty() && s.onlyTake.empty();
        } catch (const ical::BadCalendar&) {
            return false;
        }
    }

    // Consumes the event of the state (its text is moved on, not copied).
    void decide(SyncedEvent& e, const std::vector<std::optional<LocalItem>>& now, Remote remote,
                const std::unordered_map<std::string, FetchedEvent>& fetched) {
        if (remote == Remote::Changed && e.uploadPending && isOwnUpload(e, fetched.at(e.href))) {
            // Its version is the one the diary's records stand for: what the diary changed
            // since goes on from it, and nothing is taken for the server's change.
            const FetchedEvent& f = fetched.at(e.href);
            e.etag = f.etag;
            e.ics = f.ics;
            e.uploadPending = false;
            remote = Remote::Same;
        }
        if (isSeriesEvent(e)) {
            decideSeries(e, remote, fetched);
            return;
        }
        std::vector<LocalItem> present;  // what the diary shows of the event now
        std::vector<LocalItem> toWrite;  // items of an interrupted write not yet in the files
        std::vector<ItemChange> delta;
        std::vector<LocalItem> changed;  // present records that differ from the state
        for (std::size_t j = 0; j < e.items.size(); ++j) {
            if (now[j] && *now[j] == e.items[j]) {
                present.push_back(*now[j]);
            } else if (!now[j] && e.applyPending) {
                toWrite.push_back(e.items[j]);
            } else {
                delta.push_back({e.items[j], now[j]});
                if (now[j]) {
                    present.push_back(*now[j]);
                    changed.push_back(*now[j]);
                }
            }
        }
        // A change being sent may not have arrived: the diary's side counts as changed.
        const bool localChanged = !delta.empty() || e.uploadPending;
        if (e.uploadPending) changed = present;

        if (remote == Remote::Changed) {
            const FetchedEvent& f = fetched.at(e.href);
            std::vector<LocalItem> serverItems;
            try {
                serverItems = itemsOf(f.ics);
            } catch (const ical::BadCalendar& bad) {
                next_.push_back(e);  // unreadable now: left as it was on both sides
                report_.unreadable.push_back(bad.what());
                return;
            }
            if (!localChanged) {
                // A series of the server whose occurrences the diary held as records of
                // their own (a sync of an earlier version): from now on a series.
                if (const std::optional<series::Series> theirs = serverSeries(f.ics)) {
                    for (const LocalItem& item : present) removeLocal_.push_back(item);
                    takeNewServerSeries(f, *theirs);
                    return;
                }
            }
            std::vector<LocalItem> shown = present;
            shown.insert(shown.end(), toWrite.begin(), toWrite.end());
            const Split s = split(shown, serverItems);
            if (!localChanged || (s.onlyFrom.empty() && s.onlyTake.empty())) {
                takeServer(f, std::move(serverItems), present);
                return;
            }
            if (!e.uploadPending && !delta.empty()) {
                mergeWithServer(f, std::move(serverItems), e.items, delta, present);
                return;
            }
            // Both sides changed it, and the last common version is not known (the diary's
            // change was still being sent): the server's version stays, the diary's records
            // that the server's does not have become events of their own beside it.
            const Split mine = split(changed, serverItems);
            conflict(mine.onlyFrom,
                     "：サーバーとこのパソコンの両方で変更されたため、両方を残しました。");
            keepAsNew(mine.onlyFrom);
            std::vector<LocalItem> unchanged = split(present, changed).onlyFrom;
            takeServer(f, std::move(serverItems), unchanged);
            return;
        }
        if (remote == Remote::Removed) {
            if (!localChanged) {
                for (const LocalItem& item : present) removeLocal_.push_back(item);
                return;
            }
            conflict(changed,
                     "：サーバーで削除されましたが、このパソコンで変更されていたため残しました。");
            keepAsNew(changed);
            for (const LocalItem& item : split(present, changed).onlyFrom)
                removeLocal_.push_back(item);
            return;
        }

        if (!delta.empty() && toWrite.empty() && splitDays(e, present)) return;
        const bool series = std::any_of(e.items.begin(), e.items.end(),
                                        [](const LocalItem& i) { return !i.recurrenceId.empty(); });
        std::string changedText;
        if (localChanged && !delta.empty() && !(present.empty() && toWrite.empty() && !series))
            changedText = changedEventText(e.ics, delta, options_.nowUtc);
        SyncedEvent kept = std::move(e);
        std::vector<LocalItem> was = std::exchange(kept.items, std::move(present));
        kept.items.insert(kept.items.end(), toWrite.begin(), toWrite.end());
        if (!toWrite.empty()) {
            kept.applyPending = true;
            addLocal_.insert(addLocal_.end(), toWrite.begin(), toWrite.end());
        }
        if (!localChanged) {
            if (series) addOccurrencesNowInSpan(kept);
            next_.push_back(std::move(kept));
            return;
        }
        if (kept.items.empty() && !series) {
            if (kept.etag.empty() && kept.uploadPending) return;  // never reached the server
            // Kept as pending until the server confirms, so a failed delete is sent again,
            // and with the records it stood for: when they come back before it is sent (the
            // delete undone), the event stays.
            kept.uploadPending = true;
            kept.items = was;
            uploads_.push_back({next_.size(), true, std::move(was)});
            next_.push_back(std::move(kept));
            return;
        }
        if (!delta.empty()) kept.ics = std::move(changedText);
        kept.uploadPending = true;
        uploads_.push_back({next_.size()});
        next_.push_back(std::move(kept));
    }

    void applyLocal(const std::string& token) {
        removeRecords(files_, removeLocal_);
        report_.removedLocal += removeLocal_.size();
        // Before the state: a crash after it finds the series as the server has them, and
        // sends nothing back for them but what the diary changed.
        applySeries();
        state_.events = std::move(next_);
        next_.clear();
        state_.syncToken = token;
        saveState(home_, state_);
        // The notes read by the scan are in the state now; those written since stay.
        dropJournal(home_, journalBytes_);
        journalBytes_ = 0;
        if (addLocal_.empty()) return;
        ical::ImportPlan plan;
        for (const LocalItem& item : addLocal_) {
            if (item.kind == Kind::Entry) {
                plan.entries.push_back(
                    {mondayOf(item.day), storage::ScheduleRecord::decode(item.bytes)});
            } else {
                plan.memos.push_back({item.day, item.bytes});
            }
        }
        ical::applyImport(files_, plan);
        report_.written += addLocal_.size();
        for (SyncedEvent& e : state_.events) e.applyPending = false;
        saveState(home_, state_);
    }

    // Sends what the diary changed. Returns whether another round is needed: a write was
    // sent, or refused because the event changed on the server meanwhile.
    bool upload() {
        if (uploads_.empty()) return false;
        auto lastSave = std::chrono::steady_clock::now();
        std::vector<std::size_t> sent;  // since the last save
        std::vector<bool> drop(state_.events.size(), false);
        try {
            for (Upload& u : uploads_) {
                SyncedEvent& e = state_.events[u.event];
                ++report_.requests;
                if (u.remove) {
                    const WriteResult r = server_.remove(e.href, e.etag);
                    if (r.outcome == WriteOutcome::Conflict) continue;
                    drop[u.event] = true;
                    keepRemoved(e, std::move(u.removedItems));
                    ++report_.removedRemote;
                    continue;
                }
                const WriteResult r = server_.put(e.href, e.ics, e.etag);
                // Changed or deleted on the server meanwhile: the next round sees it.
                if (r.outcome != WriteOutcome::Done) continue;
                e.etag = r.etag;
                e.uploadPending = false;
                ++report_.uploaded;
                // Long first syncs keep their progress now and then, not at every event:
                // after kSaveEvery uploads or kSaveAfter, whichever comes first.
                sent.push_back(u.event);
                if (sent.size() >= kSaveEvery ||
                    std::chrono::steady_clock::now() - lastSave > kSaveAfter) {
                    saveEvents(home_, state_, sent);
                    lastSave = std::chrono::steady_clock::now();
                    sent.clear();
                }
            }
        } catch (...) {
            saveWithout(drop);
            throw;
        }
        saveWithout(drop);
        return true;
    }

    // An event the diary deleted, gone from the server now: kept with the records it stood
    // for, so that they coming back send it again (sendAgainAsRemoved).
    void keepRemoved(const SyncedEvent& e, std::vector<LocalItem> items) {
        if (items.empty()) return;
        SyncedEvent gone;
        gone.href = e.href;
        gone.uid = e.uid;
        gone.ics = e.ics;
        gone.items = std::move(items);
        state_.removed.push_back(std::move(gone));
        if (state_.removed.size() > kRemovedKept)
            state_.removed.erase(state_.removed.begin(),
                                 state_.removed.end() - static_cast<std::ptrdiff_t>(kRemovedKept));
    }

    // Records new to the sync that are exactly those of an event the diary deleted (an undo
    // of the delete): that event is sent again, at its address with its UID and the
    // server's last copy, so that all the diary does not show comes back with it. Returns
    // the records that are new events.
    std::vector<LocalItem> sendAgainAsRemoved(std::vector<LocalItem> fresh) {
        for (auto it = state_.removed.rbegin(); it != state_.removed.rend() && !fresh.empty();) {
            Split s = split(fresh, it->items);
            if (!s.onlyTake.empty()) {
                ++it;
                continue;
            }
            SyncedEvent again = std::move(*it);
            again.uploadPending = true;
            fresh = std::move(s.onlyFrom);
            uploads_.push_back({next_.size()});
            next_.push_back(std::move(again));
            it = std::make_reverse_iterator(state_.removed.erase(std::next(it).base()));
        }
        return fresh;
    }

    void saveWithout(const std::vector<bool>& drop) {
        std::vector<SyncedEvent> kept;
        kept.reserve(state_.events.size());
        for (std::size_t i = 0; i < state_.events.size(); ++i) {
            if (!drop[i]) kept.push_back(std::move(state_.events[i]));
        }
        state_.events = std::move(kept);
        saveState(home_, state_);
    }

    void saveConflicts() {
        std::string text;
        if (storage::filePresent(conflictsFilePath(home_)))
            text = storage::readWholeFile(conflictsFilePath(home_));
        for (const std::string& line : report_.conflicts) text += line + "\n";
        storage::replaceWholeFile(conflictsFilePath(home_), syncFolder(home_) / "conflicts.tmp",
                                  text, storage::WhenMissing::Create);
    }

    const fs::path& home_;
    CalendarServer& server_;
    const SyncOptions& options_;
    std::unique_ptr<store::DiaryFiles> ownFiles_;
    store::DiaryFiles& files_;
    ical::DateRange expansion_;
    SyncState state_;
    SyncReport report_;
    std::vector<SyncedEvent> next_;
    std::vector<Upload> uploads_;
    std::vector<LocalItem> removeLocal_;
    std::vector<LocalItem> addLocal_;
    std::set<Date> memoDays_;
    std::size_t journalBytes_ = 0;
    series::SeriesSet seriesNow_;  // the diary's series when its files were read
    // A change of the diary's series `uid` to `def` (none: deleted), made only while it is
    // still `expected` (its snapshot; none: no such series).
    struct SeriesOp {
        std::string uid;
        std::optional<std::string> expected;
        std::optional<series::Series> def;
    };
    std::vector<SeriesOp> seriesOps_;
};

}  // namespace

SyncReport synchronize(const fs::path& home, CalendarServer& server, const SyncOptions& options) {
    return Run(home, server, options).run();
}

void switchCalendar(store::DiaryFiles& files, const std::string& calendarUrl, CalendarSwitch how) {
    const fs::path& home = files.home();
    SyncState state = loadState(home);
    if (state.calendarUrl.empty() || state.calendarUrl == calendarUrl) return;
    if (how == CalendarSwitch::LeaveOldEntries) {
        const LocalScan scan = scanDiary(home, state);
        std::vector<LocalItem> old;
        for (const auto& items : scan.now) {
            for (const auto& item : items) {
                if (item) old.push_back(*item);
            }
        }
        removeRecords(files, old);
        // The old calendar's series leave the diary with their records.
        series::SeriesSet set = series::loadSeries(home);
        for (const SyncedEvent& e : state.events) {
            const series::Series* s = isSeriesEvent(e) ? set.find(e.uid) : nullptr;
            if (!s || s->deleting) continue;
            set = series::commit(
                files, set, series::deleteOccurrence(set, e.uid, s->start, series::Scope::All));
        }
    }
    // Every record and series left in the diary is new to the calendar: the first sync with
    // it pairs those it already holds and sends the others.
    SyncState next;
    next.calendarUrl = calendarUrl;
    saveState(home, next);
}

fs::path conflictsFilePath(const fs::path& home) {
    return syncFolder(home) / "conflicts";
}

std::vector<std::string> loadConflicts(const fs::path& home) {
    std::vector<std::string> out;
    if (!storage::filePresent(conflictsFilePath(home))) return out;
    const std::string text = storage::readWholeFile(conflictsFilePath(home));
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

std::string randomUid() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        const unsigned b = byte(device);
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out + "@rukanote";
}

}  // namespace diary::sync
