#include "ical/series_engine.h"

#include "ical/series_edit.h"
#include "ical/series_file.h"

namespace diary::series {

namespace {

class LinkedEngine final : public Engine {
  public:
    SeriesSet load(const std::filesystem::path& home) override { return loadSeries(home); }
    std::vector<Date> occurrenceDays(const Series& s, Date from, Date to) override {
        return series::occurrenceDays(s, from, to);
    }
    SeriesWrite extendTo(const SeriesSet& set, Date through) override {
        return series::extendTo(set, through);
    }
    SeriesWrite addSeries(const SeriesSet& set, Series s, Date through) override {
        return series::addSeries(set, std::move(s), through);
    }
    SeriesWrite changeOccurrence(const SeriesSet& set, const std::string& uid, Date original,
                                 Scope scope, const EntryValues& entry,
                                 const std::string& memoText) override {
        return series::changeOccurrence(set, uid, original, scope, entry, memoText);
    }
    SeriesWrite deleteOccurrence(const SeriesSet& set, const std::string& uid, Date original,
                                 Scope scope) override {
        return series::deleteOccurrence(set, uid, original, scope);
    }
    SeriesWrite reconcile(const SeriesSet& set, const std::filesystem::path& home) override {
        return series::reconcile(set, home);
    }
    SeriesSet commit(const SeriesSet& before, const SeriesWrite& write, const ApplyChange& apply,
                     const SaveSeries& save) override {
        return series::commit(before, write, apply, save);
    }
};

}  // namespace

std::unique_ptr<Engine> makeLinkedEngine() {
    return std::make_unique<LinkedEngine>();
}

}  // namespace diary::series
