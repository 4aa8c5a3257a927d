#include "sync/event_mapping.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "base/diary_error.h"
#include "base/hex_text.h"
#include "ical/libical_support.h"
#include "ical/series_file.h"
#include "ical/zone_names.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"
#include "sync/alarms_file.h"
#include "sync/text_projection.h"
#include "text/cp932.h"
#include "week/week_geometry.h"

namespace diary::sync {
using ical::BadCalendar;
using ical::Component;
using ical::takeIcalString;

namespace {

// A series gives at most this many records in the expansion span; a rule every minute
// would otherwise fill the diary.
constexpr std::size_t kMaxOccurrences = 5000;

constexpr const char* kProductId = "-//RukaNote//RukaNote//JA";

Component parseEvent(std::string_view ics) {
    Component root(icalparser_parse_string(std::string(ics).c_str()));
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT ||
        icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT) == nullptr)
        throw BadCalendar("予定のないカレンダーです。");
    return root;
}

std::string timeText(const icaltimetype& t) {
    return takeIcalString(icaltime_as_ical_string_r(t));
}

bool isOverride(icalcomponent* event) {
    return icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

std::string ridOf(icalcomponent* event) {
    icalproperty* p = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
    return p ? timeText(icalproperty_get_recurrenceid(p)) : std::string();
}

icalcomponent* masterOf(icalcomponent* calendar) {
    icalcomponent* first = nullptr;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        if (!first) first = c;
        if (!isOverride(c)) return c;
    }
    return first;
}

bool isSeries(icalcomponent* event) {
    return !isOverride(event) &&
           (icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) != nullptr ||
            icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) != nullptr);
}

void removeAll(icalcomponent* c, icalproperty_kind kind) {
    while (icalproperty* p = icalcomponent_get_first_property(c, kind)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
}

// One occurrence of a series as an event of its own: the series' properties at the
// occurrence's start, without the rule.
icalcomponent* occurrenceEvent(icalcomponent* master, const icaltimetype& at) {
    icalcomponent* event = icalcomponent_new_clone(master);
    removeAll(event, ICAL_RRULE_PROPERTY);
    removeAll(event, ICAL_RDATE_PROPERTY);
    removeAll(event, ICAL_EXDATE_PROPERTY);
    icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (icalproperty* dtend = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const icaldurationtype length =
            icaltime_subtract(icalproperty_get_dtend(dtend), icalproperty_get_dtstart(dtstart));
        icalproperty_set_dtend(dtend, icaltime_add(at, length));
    }
    icalproperty_set_dtstart(dtstart, at);
    return event;
}

int minutesOfY(std::int16_t y) {
    const week::TimeOfDay t = week::timeOfY(y);
    return t.hour * 60 + t.minute;
}

// The UTC time of a local wall-clock time, by the computer's time zone.
icaltimetype utcOfLocal(const icaltimetype& local) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_isdst = -1;
    return icaltime_from_timet_with_zone(std::mktime(&tm), 0, icaltimezone_get_utc_timezone());
}

// The zone a time property names by its TZID: the calendar's own definition, else the
// system's database; nullptr for a floating or UTC time and for a zone not known.
icaltimezone* zoneOf(icalcomponent* event, icalproperty* p) {
    icalparameter* tzid = p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
    const char* name = tzid ? icalparameter_get_tzid(tzid) : nullptr;
    if (name == nullptr) return nullptr;
    for (icalcomponent* c = icalcomponent_get_parent(event); c; c = icalcomponent_get_parent(c)) {
        if (icaltimezone* zone = icalcomponent_get_timezone(c, name)) return zone;
    }
    return ical::databaseZone(name);
}

// Sets a start or end to the local wall-clock time `t`: in the property's own time zone
// when it names one that is known (the TZID stays, as the phone shows it), in UTC when it
// was UTC or its zone is not known, floating when it was floating.
void setTime(icalcomponent* event, icalproperty* p, const icaltimetype& t, bool end) {
    const bool hadTzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) != nullptr;
    const bool utc =
        !hadTzid && icaltime_is_utc(end ? icalproperty_get_dtend(p) : icalproperty_get_dtstart(p));
    icaltimetype value = t;
    if (icaltimezone* zone = hadTzid ? zoneOf(event, p) : nullptr) {
        value = icaltime_convert_to_zone(utcOfLocal(t), zone);
    } else if (hadTzid || utc) {
        icalproperty_remove_parameter_by_kind(p, ICAL_TZID_PARAMETER);
        value = utcOfLocal(t);
    }
    end ? icalproperty_set_dtend(p, value) : icalproperty_set_dtstart(p, value);
}

void setEntryTimes(icalcomponent* event, const storage::ScheduleRecord& r, Date day) {
    int start = minutesOfY(r.y1);
    int end = minutesOfY(r.y2);
    if (end < start) std::swap(start, end);
    icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!dtstart) {
        dtstart = icalproperty_new_dtstart(icaltime_null_time());
        icalcomponent_add_property(event, dtstart);
    }
    setTime(event, dtstart, ical::floatingTime(day, start), false);
    removeAll(event, ICAL_DURATION_PROPERTY);
    icalproperty* dtend = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
    if (!dtend) {
        // A new end is in the start's form: its zone, or UTC, or floating.
        dtend = icalproperty_new_dtend(icalproperty_get_dtstart(dtstart));
        if (icalparameter* tzid = icalproperty_get_first_parameter(dtstart, ICAL_TZID_PARAMETER))
            icalproperty_add_parameter(dtend, icalparameter_new_clone(tzid));
        icalcomponent_add_property(event, dtend);
    }
    setTime(event, dtend, ical::floatingTime(day, end), true);
}

void setSummary(icalcomponent* event, const std::string& text) {
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_SUMMARY_PROPERTY)) {
        icalproperty_set_summary(p, text.c_str());
    } else {
        icalcomponent_add_property(event, icalproperty_new_summary(text.c_str()));
    }
}

void setColour(icalcomponent* event, float code) {
    std::optional<std::string> css;
    for (const ical::DiaryColour& c : ical::kDiaryColours) {
        if (code == static_cast<float>(c.code)) css = c.cssName;
    }
    if (!css && code >= 0 && code <= 15 && code == static_cast<float>(static_cast<int>(code)))
        css = ical::cssNameOfPaletteCode(static_cast<int>(code));
    removeAll(event, ICAL_COLOR_PROPERTY);
    if (css) icalcomponent_add_property(event, icalproperty_new_color(css->c_str()));
}

// A memo's text as an event holds it: no CR of the line breaks; its first line alone as
// SUMMARY.
std::string withoutCr(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

std::string firstLine(std::string_view text) {
    return cp932::trimRight(text.substr(0, std::min(text.find_first_of("\r\n"), text.size())));
}

void setMemo(icalcomponent* event, const std::string& text) {
    setSummary(event, firstLine(text));
    const std::string description = withoutCr(text);
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DESCRIPTION_PROPERTY)) {
        icalproperty_set_description(p, description.c_str());
    } else {
        icalcomponent_add_property(event, icalproperty_new_description(description.c_str()));
    }
}

std::string textOf(const char* text) {
    return text ? text : "";
}

// A memo edit: the text the memo was read from (the DESCRIPTION of a memo the diary wrote
// out whole, else the SUMMARY) is edited as the user edited the memo; the other stays.
void editMemo(icalcomponent* event, const std::string& before, const std::string& after) {
    const std::string summary = textOf(icalcomponent_get_summary(event));
    const std::string description = textOf(icalcomponent_get_description(event));
    if (description.empty() || description.rfind(summary, 0) != 0) {
        setSummary(event, editedText(summary, before, after, storage::MemoRecord::kTextBytes,
                                     Breaks::Memo));
        return;
    }
    setMemo(event,
            editedText(description, before, after, storage::MemoRecord::kTextBytes, Breaks::Memo));
}

// Writes into `event` what the diary changed from `before` to `after`, nothing else.
void applyItem(icalcomponent* event, const LocalItem& before, const LocalItem& after) {
    if (after.kind == LocalItem::Kind::Memo) {
        if (after.bytes != before.bytes) editMemo(event, before.bytes, after.bytes);
        return;
    }
    const auto a = storage::ScheduleRecord::decode(before.bytes);
    const auto b = storage::ScheduleRecord::decode(after.bytes);
    if (a.y1 != b.y1 || a.y2 != b.y2 || before.day != after.day) setEntryTimes(event, b, after.day);
    if (a.text != b.text) {
        setSummary(event, editedText(textOf(icalcomponent_get_summary(event)),
                                     cp932::trimRight(a.text), cp932::trimRight(b.text),
                                     storage::ScheduleRecord::kTextBytes, Breaks::Entry));
    }
    if (a.color != b.color) setColour(event, b.color);
}

icalcomponent* overrideFor(icalcomponent* calendar, const std::string& rid) {
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        if (isOverride(c) && ridOf(c) == rid) return c;
    }
    return nullptr;
}

// The RECURRENCE-ID or EXDATE property of an occurrence, with the series' time zone.
icalproperty* occurrenceProperty(icalcomponent* master, const std::string& rid, bool exdate) {
    const icaltimetype at = icaltime_from_string(rid.c_str());
    icalproperty* p = exdate ? icalproperty_new_exdate(at) : icalproperty_new_recurrenceid(at);
    icalproperty* dtstart = icalcomponent_get_first_property(master, ICAL_DTSTART_PROPERTY);
    if (icalparameter* tzid =
            dtstart ? icalproperty_get_first_parameter(dtstart, ICAL_TZID_PARAMETER) : nullptr)
        icalproperty_add_parameter(p, icalparameter_new_clone(tzid));
    if (at.is_date) icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_DATE));
    return p;
}

void setStamp(icalcomponent* event, std::int64_t stampUtc) {
    const icaltimetype stamp = icaltime_from_timet_with_zone(static_cast<time_t>(stampUtc), 0,
                                                             icaltimezone_get_utc_timezone());
    removeAll(event, ICAL_DTSTAMP_PROPERTY);
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
}

}  // namespace

std::vector<LocalItem> itemsOfEvent(std::string_view ics, ical::DateRange expansion) {
    parseEvent(ics);  // one event, or BadCalendar
    std::vector<LocalItem> out;
    for (ical::EventRecord& r : ical::recordsOfEvent(ics, expansion, kMaxOccurrences)) {
        if (r.kind == ical::EventRecord::Kind::Entry) {
            out.push_back(
                {LocalItem::Kind::Entry, r.day, std::move(r.bytes), std::move(r.recurrenceId)});
        } else {
            out.push_back({LocalItem::Kind::Memo, r.day, cp932::trimRight(r.bytes),
                           std::move(r.recurrenceId)});
        }
    }
    return out;
}

std::string uidOfEvent(std::string_view ics) {
    const Component root = parseEvent(ics);
    const char* uid = icalcomponent_get_uid(masterOf(root.get()));
    return uid ? uid : "";
}

namespace {

// The moment of a local wall-clock time (hours past 23 run into the next day).
std::int64_t localMoment(Date day, int hour, int minute) {
    std::tm fields{};
    fields.tm_year = static_cast<int>(yearOf(day)) - 1900;
    fields.tm_mon = static_cast<int>(monthOf(day)) - 1;
    fields.tm_mday = static_cast<int>(dayOf(day));
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&fields));
}

// The component of `calendar` an entry comes from: the exception its RECURRENCE-ID names,
// else the event (or the series) itself.
icalcomponent* componentOf(icalcomponent* calendar, const std::string& rid) {
    if (!rid.empty()) {
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             c; c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            if (isOverride(c) && ridOf(c) == rid) return c;
        }
    }
    return masterOf(calendar);
}

// The minutes ahead of the entry's start at which `alarm` rings; none for an alarm the
// diary cannot place: one after the start, one counted from the end, or a fixed moment of
// a series (it rings once, not before every occurrence).
std::optional<int> leadOf(icalcomponent* alarm, const LocalItem& item, bool series) {
    icalproperty* p = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (p == nullptr) return std::nullopt;
    const icaltriggertype trigger = icalproperty_get_trigger(p);
    std::int64_t secondsAhead = 0;
    if (!icaltime_is_null_time(trigger.time)) {
        if (series) return std::nullopt;
        const storage::ScheduleRecord r = storage::ScheduleRecord::decode(item.bytes);
        const week::TimeOfDay start = week::typedTime(r.y1);
        const icaltimetype t = trigger.time;
        // A floating moment is the computer's local time, as the entry's own times are.
        const std::int64_t rings = icaltime_is_utc(t) || t.zone
                                       ? static_cast<std::int64_t>(icaltime_as_timet_with_zone(
                                             t, t.zone ? t.zone : icaltimezone_get_utc_timezone()))
                                       : localMoment(ical::dateOf(t), t.hour, t.minute) + t.second;
        secondsAhead = localMoment(item.day, start.hour, start.minute) - rings;
    } else {
        icalparameter* related = icalproperty_get_first_parameter(p, ICAL_RELATED_PARAMETER);
        if (related && icalparameter_get_related(related) == ICAL_RELATED_END) return std::nullopt;
        secondsAhead = -static_cast<std::int64_t>(icaldurationtype_as_int(trigger.duration));
    }
    if (secondsAhead < 0) return std::nullopt;
    // Rounded up: a reminder a little early rather than after the time asked for.
    return static_cast<int>((secondsAhead + 59) / 60);
}

constexpr std::string_view kAlarmBegin = "BEGIN:VALARM";

}  // namespace

std::string alarmsText(const SyncState& state, ical::DateRange expansion) {
    std::vector<Alarm> out;
    for (const SyncedEvent& e : state.events) {
        // Most events carry no alarm: those are not parsed again.
        const auto found = std::search(
            e.ics.begin(), e.ics.end(), kAlarmBegin.begin(), kAlarmBegin.end(),
            [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
        if (found == e.ics.end()) continue;
        Component root(icalparser_parse_string(e.ics.c_str()));
        if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) continue;
        // A diary series stands for its occurrences: those of the span, as the diary's
        // records of them are written by the same rules.
        std::vector<LocalItem> occurrences;
        if (e.items.size() == 1 && e.items.front().kind == LocalItem::Kind::Series) {
            try {
                occurrences = itemsOfEvent(e.ics, expansion);
            } catch (const BadCalendar&) {
                continue;
            }
        }
        for (const LocalItem& item : occurrences.empty() ? e.items : occurrences) {
            if (item.kind != LocalItem::Kind::Entry) continue;
            icalcomponent* event = componentOf(root.get(), item.recurrenceId);
            if (event == nullptr) continue;
            const bool series = isSeries(event);
            for (icalcomponent* a = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
                 a; a = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
                const std::optional<int> lead = leadOf(a, item, series);
                if (!lead) continue;
                out.push_back({item.day, item.bytes, *lead});
            }
        }
    }
    return encodeAlarms(out);
}

std::string newEventText(const LocalItem& item, const std::string& uid, std::int64_t stampUtc) {
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    setStamp(event, stampUtc);
    if (item.kind == LocalItem::Kind::Memo) {
        icalcomponent_add_property(event, icalproperty_new_dtstart(ical::dateValue(item.day)));
        icalcomponent_add_property(event,
                                   icalproperty_new_dtend(ical::dateValue(addDays(item.day, 1))));
        setMemo(event, item.bytes);
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    } else {
        const auto r = storage::ScheduleRecord::decode(item.bytes);
        setEntryTimes(event, r, item.day);
        setSummary(event, cp932::trimRight(r.text));
        for (const ical::DiaryColour& c : ical::kDiaryColours) {
            if (r.color == static_cast<float>(c.code))
                icalcomponent_add_property(event, icalproperty_new_categories(c.category));
        }
        setColour(event, r.color);
    }
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    icalcomponent_add_component(calendar.get(), event);
    return takeIcalString(icalcomponent_as_ical_string_r(calendar.get()));
}

std::string changedEventText(std::string_view ics, const std::vector<ItemChange>& changes,
                             std::int64_t stampUtc) {
    const Component root = parseEvent(ics);
    icalcomponent* master = masterOf(root.get());
    for (const ItemChange& change : changes) {
        const std::string& rid = change.before.recurrenceId;
        if (rid.empty()) {
            if (change.after) {
                applyItem(master, change.before, *change.after);
                setStamp(master, stampUtc);
            }
            continue;
        }
        icalcomponent* exception = overrideFor(root.get(), rid);
        if (!change.after) {
            if (exception) {
                icalcomponent_remove_component(root.get(), exception);
                icalcomponent_free(exception);
            }
            icalcomponent_add_property(master, occurrenceProperty(master, rid, true));
            setStamp(master, stampUtc);
            continue;
        }
        if (!exception) {
            exception = occurrenceEvent(master, icaltime_from_string(rid.c_str()));
            icalcomponent_add_property(exception, occurrenceProperty(master, rid, false));
            icalcomponent_add_component(root.get(), exception);
        }
        applyItem(exception, change.before, *change.after);
        setStamp(exception, stampUtc);
    }
    return takeIcalString(icalcomponent_as_ical_string_r(root.get()));
}

}  // namespace diary::sync

namespace diary::sync {

std::optional<std::pair<Date, Date>> multiDaySpan(std::string_view ics) {
    const Component root = parseEvent(ics);
    icalcomponent* master = masterOf(root.get());
    if (isSeries(master) || isOverride(master)) return std::nullopt;
    const icaltimetype start = icalcomponent_get_dtstart(master);
    if (!start.is_date || icaltime_is_null_time(start)) return std::nullopt;
    const icaltimetype end = icalcomponent_get_dtend(master);
    const Date first = ical::dateOf(start);
    const Date last = icaltime_is_null_time(end) ? first : addDays(ical::dateOf(end), -1);
    if (last <= first) return std::nullopt;
    return std::pair{first, last};
}

std::string daysOfEventText(std::string_view ics, Date first, Date last, const std::string& uid,
                            const std::string& before, const std::string& after,
                            std::int64_t stampUtc) {
    const Component root = parseEvent(ics);
    icalcomponent* master = masterOf(root.get());
    removeAll(master, ICAL_DTSTART_PROPERTY);
    removeAll(master, ICAL_DTEND_PROPERTY);
    removeAll(master, ICAL_DURATION_PROPERTY);
    icalcomponent_add_property(master, icalproperty_new_dtstart(ical::dateValue(first)));
    icalcomponent_add_property(master, icalproperty_new_dtend(ical::dateValue(addDays(last, 1))));
    if (!uid.empty()) icalcomponent_set_uid(master, uid.c_str());
    if (after != before) editMemo(master, before, after);
    setStamp(master, stampUtc);
    return takeIcalString(icalcomponent_as_ical_string_r(root.get()));
}

}  // namespace diary::sync

namespace diary::sync {

namespace {

// The series as the sync compares it: what the diary keeps of its own records left out,
// EXDATEs and exceptions in the order of their days.
series::Series comparable(series::Series s) {
    s.written.clear();
    s.writtenThrough.reset();
    s.deleting = false;
    std::sort(s.exdates.begin(), s.exdates.end());
    std::sort(s.exceptions.begin(), s.exceptions.end(),
              [](const series::Exception& a, const series::Exception& b) {
                  return a.original < b.original;
              });
    return s;
}

// The start of the occurrence of `original` as the series' own DTSTART gives it: its time
// of day and zone on that day (a date for an all-day series).
std::string occurrenceText(icalcomponent* master, Date original) {
    icaltimetype t = icalcomponent_get_dtstart(master);
    t.year = static_cast<int>(yearOf(original));
    t.month = static_cast<int>(monthOf(original));
    t.day = static_cast<int>(dayOf(original));
    return timeText(t);
}

icalcomponent* exceptionOn(icalcomponent* calendar, Date original) {
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        if (isOverride(c) && ical::dateOf(icalcomponent_get_recurrenceid(c)) == original) return c;
    }
    return nullptr;
}

void setDay(icalcomponent* event, Date day) {
    const bool hadEnd = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) != nullptr;
    removeAll(event, ICAL_DTSTART_PROPERTY);
    removeAll(event, ICAL_DTEND_PROPERTY);
    removeAll(event, ICAL_DURATION_PROPERTY);
    icalcomponent_add_property(event, icalproperty_new_dtstart(ical::dateValue(day)));
    if (hadEnd)
        icalcomponent_add_property(event, icalproperty_new_dtend(ical::dateValue(addDays(day, 1))));
}

// Writes into `event` what changed from the values `before` on `beforeDay` to `after` on
// `afterDay`, nothing else.
void applyValues(icalcomponent* event, const series::Series& kind, Date beforeDay,
                 const series::EntryValues& before, const std::string& beforeMemo, Date afterDay,
                 const series::EntryValues& after, const std::string& afterMemo) {
    if (kind.kind == series::Kind::Memo) {
        if (afterDay != beforeDay) setDay(event, afterDay);
        if (afterMemo != beforeMemo) editMemo(event, beforeMemo, afterMemo);
        return;
    }
    if (afterDay != beforeDay || after.y1 != before.y1 || after.y2 != before.y2)
        setEntryTimes(event, series::entryRecordOf(after, afterDay), afterDay);
    if (after.text != before.text) {
        setSummary(event,
                   editedText(textOf(icalcomponent_get_summary(event)), before.text, after.text,
                              storage::ScheduleRecord::kTextBytes, Breaks::Entry));
    }
    if (after.color != before.color) setColour(event, after.color);
}

}  // namespace

std::string seriesSnapshot(const series::Series& s) {
    return series::encodeSeries({{comparable(s)}});
}

series::Series seriesOfSnapshot(std::string_view snapshot) {
    series::SeriesSet set = series::decodeSeries(snapshot);
    if (set.series.size() != 1) throw DiaryError(err::TypeMismatch, "series snapshot");
    return std::move(set.series.front());
}

std::string newSeriesEventText(const series::Series& s, std::int64_t stampUtc) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:" + std::string(kProductId) + "\r\n" +
           series::exportedEvents(comparable(s), stampUtc) + "END:VCALENDAR\r\n";
}

std::string changedSeriesText(std::string_view ics, const series::Series& before,
                              const series::Series& after, std::int64_t stampUtc) {
    const Component root = parseEvent(ics);
    icalcomponent* master = masterOf(root.get());
    bool masterChanged = false;
    if (after.start != before.start || after.entry != before.entry ||
        after.memoText != before.memoText) {
        applyValues(master, after, before.start, before.entry, before.memoText, after.start,
                    after.entry, after.memoText);
        masterChanged = true;
    }
    if (after.rule != before.rule) {
        removeAll(master, ICAL_RRULE_PROPERTY);
        icalcomponent_add_property(
            master, icalproperty_new_rrule(icalrecurrencetype_from_string(after.rule.c_str())));
        masterChanged = true;
    }
    for (const Date d : before.exdates) {
        if (after.excluded(d)) continue;
        for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY); p;) {
            icalproperty* next = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY);
            if (ical::dateOf(icalproperty_get_exdate(p)) == d) {
                icalcomponent_remove_property(master, p);
                icalproperty_free(p);
            }
            p = next;
        }
        masterChanged = true;
    }
    for (const Date d : after.exdates) {
        if (before.excluded(d)) continue;
        icalcomponent_add_property(master,
                                   occurrenceProperty(master, occurrenceText(master, d), true));
        if (icalcomponent* gone = exceptionOn(root.get(), d)) {
            icalcomponent_remove_component(root.get(), gone);
            icalcomponent_free(gone);
        }
        masterChanged = true;
    }
    std::vector<Date> originals;
    for (const auto* s : {&before, &after}) {
        for (const series::Exception& e : s->exceptions) originals.push_back(e.original);
    }
    std::sort(originals.begin(), originals.end());
    originals.erase(std::unique(originals.begin(), originals.end()), originals.end());
    for (const Date original : originals) {
        const series::Exception* was = before.exceptionOf(original);
        const series::Exception* now = after.exceptionOf(original);
        if ((was && now && *was == *now) || after.excluded(original)) continue;
        icalcomponent* exception = exceptionOn(root.get(), original);
        if (!now) {
            if (exception) {
                icalcomponent_remove_component(root.get(), exception);
                icalcomponent_free(exception);
            }
            continue;
        }
        if (!exception) {
            const std::string rid = occurrenceText(master, original);
            exception = occurrenceEvent(master, icaltime_from_string(rid.c_str()));
            icalcomponent_add_property(exception, occurrenceProperty(master, rid, false));
            icalcomponent_add_component(root.get(), exception);
            // Made from the series as it is now: its values are the starting point.
            applyValues(exception, after, original, after.entry, after.memoText, now->day,
                        now->entry, now->memoText);
        } else {
            const Date wasDay = was ? was->day : original;
            applyValues(exception, after, wasDay, was ? was->entry : before.entry,
                        was ? was->memoText : before.memoText, now->day, now->entry, now->memoText);
        }
        setStamp(exception, stampUtc);
    }
    if (masterChanged) setStamp(master, stampUtc);
    return takeIcalString(icalcomponent_as_ical_string_r(root.get()));
}

}  // namespace diary::sync
