#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "series/series.h"

// The series are kept beside the diary in one iCalendar file of the program's own
// (rukanote-state/series.ics), read and written through libical: a VEVENT with RRULE and
// EXDATE per series, in floating local time (a memo series in dates), a VEVENT with
// RECURRENCE-ID per changed occurrence. What the diary needs beyond RFC 5545 (the exact
// heights and colour code of the records, the records written and how far) is kept in
// X-RUKANOTE- properties of the series' own VEVENT.
namespace diary::series {

std::string encodeSeries(const SeriesSet& set);
// Error 13 for text that is not such a file (a damaged file is never taken for one
// without series, which would write every occurrence again).
SeriesSet decodeSeries(std::string_view text);

// The VEVENTs of a series as other calendars take them (RRULE, EXDATE, one VEVENT with
// RECURRENCE-ID per changed occurrence), without what only the diary keeps; `stampUtc`
// (seconds since 1970, UTC) is their DTSTAMP.
std::string exportedEvents(const Series& s, std::int64_t stampUtc);

// No file: no series.
SeriesSet loadSeries(const std::filesystem::path& home);
// Replaces the file in one step (temporary file, flush, rename over), owner-only.
void saveSeries(const std::filesystem::path& home, const SeriesSet& set);

}  // namespace diary::series
