#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ical/icalendar.h"
#include "series/series.h"
#include "sync/sync_state.h"

// Between one event resource of the server (an iCalendar text with one event, its
// exceptions and time zones) and the diary records it stands for.
namespace diary::sync {

// The records an event stands for, by the iCalendar import's rules (local times, the
// next midnight as 24:00, all-day events as memos of their days, the text cut to 40
// bytes); a series gives one record per occurrence within `expansion`, each named by its
// RECURRENCE-ID. An event the diary cannot show (past midnight, cancelled) gives none.
// BadCalendar for text that is not one event, and for a series of more than 5000
// occurrences in the span.
std::vector<LocalItem> itemsOfEvent(std::string_view ics, ical::DateRange expansion);

// The alarms file's text (sync/sync_paths.h) for the state's events: one line per VALARM
// of an entry's event that rings before its start, a time before the start (RELATED=START
// or none) or a fixed moment. Events that do not parse are left out.
// The occurrences of an event that is a diary series are those of `expansion`.
std::string alarmsText(const SyncState& state, ical::DateRange expansion);

// The UID of the event's first component; empty when it has none.
std::string uidOfEvent(std::string_view ics);

// The calendar text of a new event for a record of the diary: an entry as the iCalendar
// export writes it (floating local times, its colour), a memo as an all-day event of its
// day with the first line as SUMMARY and the whole text as DESCRIPTION.
std::string newEventText(const LocalItem& item, const std::string& uid, std::int64_t stampUtc);

// A change the diary made to one record of an event: `after` empty for a delete.
struct ItemChange {
    LocalItem before;
    std::optional<LocalItem> after;
};

// The server's copy with the diary's changes: only what the diary holds is touched (the
// times when they moved, SUMMARY when the text differs from its 40-byte cut, COLOR,
// a memo's text); every other property and component stays as the server had it. A
// changed occurrence of a series becomes an exception (RECURRENCE-ID), a deleted one an
// EXDATE of the series; the series itself keeps its rule. A change of a single event's
// only record to nothing is the caller's delete of the whole resource, not handled here.
std::string changedEventText(std::string_view ics, const std::vector<ItemChange>& changes,
                             std::int64_t stampUtc);

// The first and the last day of an event of whole days that spans more than one (a
// single event, not a series); nullopt for any other.
std::optional<std::pair<Date, Date>> multiDaySpan(std::string_view ics);

// The event for its days `first` to `last` alone, under `uid` (empty: its own), with its
// memo text edited from `before` to `after` as changedEventText edits a memo: an event of
// several days that the diary changed on some of them is split into events of the days
// that read alike.
std::string daysOfEventText(std::string_view ics, Date first, Date last, const std::string& uid,
                            const std::string& before, const std::string& after,
                            std::int64_t stampUtc);

// ---- Series ------------------------------------------------------------------------

// The parts of a diary series that the sync carries (start, rule, values, EXDATEs and
// exceptions, in order) as one text, and back: the same series give the same text.
std::string seriesSnapshot(const series::Series& s);
series::Series seriesOfSnapshot(std::string_view snapshot);

// The calendar text of a new event for a diary series: one VEVENT with its RRULE and
// EXDATEs, a VEVENT with RECURRENCE-ID per occurrence changed by itself.
std::string newSeriesEventText(const series::Series& s, std::int64_t stampUtc);

// The server's copy of a series with what the diary changed from `before` to `after`:
// the start, times, text and colour of the series or of an exception where they changed,
// the RRULE, the EXDATEs added and taken back, the exceptions made, changed and dropped.
// Every other property and component stays as the server had it; a new exception is the
// series' event at its occurrence, with the series' other properties.
std::string changedSeriesText(std::string_view ics, const series::Series& before,
                              const series::Series& after, std::int64_t stampUtc);

}  // namespace diary::sync
