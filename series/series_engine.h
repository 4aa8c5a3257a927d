#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "series/series.h"

// What the windows ask of the series (ical/series_edit.h, ical/series_file.h), behind one
// interface: the work is libical's, in the iCalendar module that the program loads only
// when the diary has series or the user makes one; the tests link it in.
namespace diary::series {

class Engine {
  public:
    virtual ~Engine() = default;
    virtual SeriesSet load(const std::filesystem::path& home) = 0;
    virtual std::vector<Date> occurrenceDays(const Series& s, Date from, Date to) = 0;
    virtual SeriesWrite extendTo(const SeriesSet& set, Date through) = 0;
    virtual SeriesWrite addSeries(const SeriesSet& set, Series s, Date through) = 0;
    virtual SeriesWrite changeOccurrence(const SeriesSet& set, const std::string& uid,
                                         Date original, Scope scope, const EntryValues& entry,
                                         const std::string& memoText) = 0;
    virtual SeriesWrite deleteOccurrence(const SeriesSet& set, const std::string& uid,
                                         Date original, Scope scope) = 0;
    virtual SeriesWrite reconcile(const SeriesSet& set, const std::filesystem::path& home) = 0;
    virtual SeriesSet commit(const SeriesSet& before, const SeriesWrite& write,
                             const ApplyChange& apply, const SaveSeries& save) = 0;
};

}  // namespace diary::series
