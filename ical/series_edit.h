#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "series/series.h"

// What a change of the series does: the days libical's recurrence iterator gives a rule,
// the records each change of a series writes, and the order in which the series file and
// the record files are written so that a crash anywhere is finished at the next start.
namespace diary::series {

// The original days of the occurrences from `from` to `to` (both included), in order; the
// days deleted by themselves (EXDATE) are left out unless `withExcluded`.
std::vector<Date> occurrenceDays(const Series& s, Date from, Date to, bool withExcluded = false);

// Every occurrence not yet written, up to `through` (the horizon).
SeriesWrite extendTo(const SeriesSet& set, Date through);
// A new series, its occurrences from its start up to `through` written.
SeriesWrite addSeries(const SeriesSet& set, Series s, Date through);

// New values for the occurrence of `original` of the series `uid`, for it alone, for it and
// every later one (the series is split there: the old one ends the day before), or for the
// whole series (an occurrence changed by itself keeps its own values, except this one).
// A memo series takes `memoText`, an entry series `entry`.
SeriesWrite changeOccurrence(const SeriesSet& set, const std::string& uid, Date original,
                             Scope scope, const EntryValues& entry, const std::string& memoText);
SeriesWrite deleteOccurrence(const SeriesSet& set, const std::string& uid, Date original,
                             Scope scope);

// The series `def.uid` given the start, rule, values, EXDATEs and exceptions of `def` (as
// another calendar changed them): each record it wrote is rewritten, moved or deleted as
// the series now gives its occurrence, and the occurrences it now gives up to where it
// was written, and had no record, are written.
SeriesWrite redefineSeries(const SeriesSet& set, const Series& def);

// The series' view of the record files at `home`: a write a crash interrupted is
// finished, a record changed outside the program becomes an exception of its series (the
// record of its day that no series wrote, at its place or, when records before it were
// deleted, the nearest before it), a record deleted outside becomes an EXDATE.
SeriesWrite reconcile(const SeriesSet& set, const std::filesystem::path& home);

// The set once every change of `write` has been made: pending marks cleared, records
// deleted forgotten, series deleted as a whole gone.
SeriesSet settled(SeriesSet set);

// Writes a change: the series file with its pending marks, each record change through
// `apply`, then the series file settled; nothing is written when the change changes
// nothing of `before`. An `apply` that throws leaves the series file pending, and the
// next reconcile finishes the write without doing any record twice.
SeriesSet commit(const SeriesSet& before, const SeriesWrite& write, const ApplyChange& apply,
                 const SaveSeries& save);
// The same with the series file written at `home` directly.
SeriesSet commit(const std::filesystem::path& home, const SeriesSet& before,
                 const SeriesWrite& write, const ApplyChange& apply);
// The same through the diary's store: the records and the series file (which then tells
// its listener, as every write of the store does).
SeriesSet commit(store::DiaryFiles& files, const SeriesSet& before, const SeriesWrite& write);

}  // namespace diary::series
