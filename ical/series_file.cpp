#include "ical/series_file.h"

#include <libical/ical.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

#include "base/diary_error.h"
#include "base/hex_text.h"
#include "ical/libical_support.h"
#include "storage/own_files.h"

namespace diary::series {

namespace fs = std::filesystem;
using namespace ical;

namespace {

constexpr const char* kProductId = "-//RukaNote//RukaNote Series//JA";
// The record's heights "y1 y2" and colour code, exactly as the records hold them (a
// floating time keeps only whole minutes).
constexpr const char* kHeights = "X-RUKANOTE-Y";
constexpr const char* kColourCode = "X-RUKANOTE-COLOR";
// "<yyyymmdd>": the occurrences up to this day are written.
constexpr const char* kThrough = "X-RUKANOTE-THROUGH";
// One per record written: "<original yyyymmdd> <day yyyymmdd> <record number> <pending>
// <hex of the record's bytes> [<hex of the bytes it replaces>]", pending one of - A R D.
constexpr const char* kWritten = "X-RUKANOTE-WRITTEN";
// Present while a series deleted as a whole still has records.
constexpr const char* kDeleting = "X-RUKANOTE-DELETING";

DiaryError damaged(const std::string& why) {
    return DiaryError(err::TypeMismatch, "繰り返しの予定のファイルが壊れています: " + why);
}

std::string summaryOf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

// The diary's line breaks are CR LF, as the dialogs store them.
std::string textOfSummary(const char* summary) {
    std::string out;
    for (const char* p = summary ? summary : ""; *p; ++p) {
        if (*p == '\n') out += '\r';
        out += *p;
    }
    return out;
}

void addX(icalcomponent* c, const char* name, const std::string& value) {
    icalproperty* p = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(c, p);
}

std::multimap<std::string, std::string> xPropertiesOf(icalcomponent* c) {
    std::multimap<std::string, std::string> out;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        const char* value = icalproperty_get_x(p);
        if (name && value) out.emplace(name, value);
    }
    return out;
}

std::string colourText(float code) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(code));
    return text;
}

char pendingLetter(Written::Pending p) {
    switch (p) {
        case Written::Pending::None:
            return '-';
        case Written::Pending::Append:
            return 'A';
        case Written::Pending::Replace:
            return 'R';
        case Written::Pending::Delete:
            return 'D';
    }
    return '-';
}

std::string writtenText(const Written& w) {
    std::string text = compactDateText(w.original) + " " + compactDateText(w.day) + " " +
                       std::to_string(w.place) + " " + pendingLetter(w.pending) + " " +
                       toHex(w.bytes);
    if (w.pending == Written::Pending::Replace) text += " " + toHex(w.before);
    return text;
}

Written writtenOf(const std::string& text) {
    std::istringstream in(text);
    std::string original, day, place, pending, bytes, before;
    in >> original >> day >> place >> pending >> bytes >> before;
    Written w;
    const auto o = dateOfYmd(original);
    const auto d = dateOfYmd(day);
    const auto b = fromHex(bytes);
    const auto was = fromHex(before);
    if (!o || !d || !b || !was || place.empty() || pending.size() != 1)
        throw damaged("X-RUKANOTE-WRITTEN " + text);
    w.original = *o;
    w.day = *d;
    w.bytes = *b;
    w.before = *was;
    w.place = static_cast<std::size_t>(std::stoul(place));
    switch (pending[0]) {
        case '-':
            break;
        case 'A':
            w.pending = Written::Pending::Append;
            break;
        case 'R':
            w.pending = Written::Pending::Replace;
            break;
        case 'D':
            w.pending = Written::Pending::Delete;
            break;
        default:
            throw damaged("X-RUKANOTE-WRITTEN " + text);
    }
    return w;
}

// The values of an entry occurrence into a VEVENT: its start and end in floating time,
// the text, the colour, and the exact heights.
void addEntryValues(icalcomponent* event, Date day, const EntryValues& v, bool own) {
    icalcomponent_add_property(event, icalproperty_new_dtstart(floatingTimeOfY(day, v.y1)));
    icalcomponent_add_property(event, icalproperty_new_dtend(floatingTimeOfY(day, v.y2)));
    icalcomponent_add_property(event, icalproperty_new_summary(summaryOf(v.text).c_str()));
    if (const auto css = cssNameOfPaletteCode(static_cast<int>(v.color)))
        icalcomponent_add_property(event, icalproperty_new_color(css->c_str()));
    if (!own) return;
    addX(event, kHeights, std::to_string(v.y1) + " " + std::to_string(v.y2));
    addX(event, kColourCode, colourText(v.color));
}

void addMemoValues(icalcomponent* event, Date day, const std::string& text) {
    icalcomponent_add_property(event, icalproperty_new_dtstart(dateValue(day)));
    icalcomponent_add_property(event, icalproperty_new_summary(summaryOf(text).c_str()));
}

icaltimetype originalTime(const Series& s, Date original) {
    return s.kind == Kind::Memo ? dateValue(original) : floatingTimeOfY(original, s.entry.y1);
}

// The series' VEVENT; `own`: with what the diary keeps of it beyond RFC 5545.
icalcomponent* masterEvent(const Series& s, bool own) {
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(s.uid.c_str()));
    if (s.kind == Kind::Memo) {
        addMemoValues(event, s.start, s.memoText);
    } else {
        addEntryValues(event, s.start, s.entry, own);
    }
    icalcomponent_add_property(
        event, icalproperty_new_rrule(icalrecurrencetype_from_string(s.rule.c_str())));
    for (const Date d : s.exdates)
        icalcomponent_add_property(event, icalproperty_new_exdate(originalTime(s, d)));
    if (!own) return event;
    if (s.writtenThrough) addX(event, kThrough, compactDateText(*s.writtenThrough));
    for (const Written& w : s.written) addX(event, kWritten, writtenText(w));
    if (s.deleting) addX(event, kDeleting, "1");
    return event;
}

icalcomponent* exceptionEvent(const Series& s, const Exception& e, bool own) {
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(s.uid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_recurrenceid(originalTime(s, e.original)));
    if (s.kind == Kind::Memo) {
        addMemoValues(event, e.day, e.memoText);
    } else {
        addEntryValues(event, e.day, e.entry, own);
    }
    return event;
}

EntryValues entryValuesOfEvent(icalcomponent* event) {
    EntryValues v;
    const icaltimetype start = icalcomponent_get_dtstart(event);
    const icaltimetype end = icalcomponent_get_dtend(event);
    v.y1 = yOfTimeOfDay(start);
    v.y2 = icaltime_is_null_time(end) ? v.y1 : yOfTimeOfDay(end);
    v.text = textOfSummary(icalcomponent_get_summary(event));
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_COLOR_PROPERTY))
        v.color = colourCodeOfCssName(icalproperty_get_color(p));
    const auto x = xPropertiesOf(event);
    if (const auto it = x.find(kHeights); it != x.end()) {
        int y1 = 0, y2 = 0;
        if (std::sscanf(it->second.c_str(), "%d %d", &y1, &y2) != 2)
            throw damaged(std::string(kHeights) + " " + it->second);
        v.y1 = static_cast<std::int16_t>(y1);
        v.y2 = static_cast<std::int16_t>(y2);
    }
    if (const auto it = x.find(kColourCode); it != x.end()) v.color = std::stof(it->second);
    return v;
}

}  // namespace

std::string encodeSeries(const SeriesSet& set) {
    const Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    for (const Series& s : set.series) {
        icalcomponent_add_component(calendar.get(), masterEvent(s, true));
        for (const Exception& e : s.exceptions)
            icalcomponent_add_component(calendar.get(), exceptionEvent(s, e, true));
    }
    return takeIcalString(icalcomponent_as_ical_string_r(calendar.get()));
}

SeriesSet decodeSeries(std::string_view text) {
    const std::string owned(text);
    const Component calendar(icalparser_parse_string(owned.c_str()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT)
        throw damaged("VCALENDAR がありません");
    SeriesSet set;
    std::vector<icalcomponent*> exceptions;
    for (icalcomponent* e =
             icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         e; e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        const char* uid = icalcomponent_get_uid(e);
        const icaltimetype start = icalcomponent_get_dtstart(e);
        if (!uid || icaltime_is_null_time(start) || !icaltime_is_valid_time(start))
            throw damaged("UID か DTSTART のない VEVENT");
        if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY)) {
            exceptions.push_back(e);
            continue;
        }
        Series s;
        s.uid = uid;
        s.kind = start.is_date ? Kind::Memo : Kind::Entry;
        s.start = dateOf(start);
        icalproperty* rrule = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY);
        if (!rrule) throw damaged(s.uid + " に RRULE がありません");
        {
            icalrecurrencetype r = icalproperty_get_rrule(rrule);
            s.rule = takeIcalString(icalrecurrencetype_as_string_r(&r));
        }
        if (s.kind == Kind::Memo) {
            s.memoText = textOfSummary(icalcomponent_get_summary(e));
        } else {
            s.entry = entryValuesOfEvent(e);
        }
        for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(e, ICAL_EXDATE_PROPERTY))
            s.exdates.push_back(dateOf(icalproperty_get_exdate(p)));
        for (const auto& [name, value] : xPropertiesOf(e)) {
            if (name == kThrough) {
                const auto d = dateOfYmd(value);
                if (!d) throw damaged(std::string(kThrough) + " " + value);
                s.writtenThrough = *d;
            } else if (name == kWritten) {
                s.written.push_back(writtenOf(value));
            } else if (name == kDeleting) {
                s.deleting = true;
            }
        }
        set.series.push_back(std::move(s));
    }
    for (icalcomponent* e : exceptions) {
        Series* s = set.find(icalcomponent_get_uid(e));
        if (!s) throw damaged(std::string("RECURRENCE-ID だけの ") + icalcomponent_get_uid(e));
        Exception x;
        x.original = dateOf(icalcomponent_get_recurrenceid(e));
        x.day = dateOf(icalcomponent_get_dtstart(e));
        if (s->kind == Kind::Memo) {
            x.memoText = textOfSummary(icalcomponent_get_summary(e));
        } else {
            x.entry = entryValuesOfEvent(e);
        }
        s->exceptions.push_back(std::move(x));
    }
    return set;
}

std::string exportedEvents(const Series& s, std::int64_t stampUtc) {
    const icaltimetype stamp = icaltime_from_timet_with_zone(static_cast<time_t>(stampUtc), 0,
                                                             icaltimezone_get_utc_timezone());
    std::string text;
    const auto add = [&](icalcomponent* event) {
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
        text += takeIcalString(icalcomponent_as_ical_string_r(event));
        icalcomponent_free(event);
    };
    add(masterEvent(s, false));
    for (const Exception& e : s.exceptions) add(exceptionEvent(s, e, false));
    return text;
}

SeriesSet loadSeries(const fs::path& home) {
    const std::string text = storage::readOwnFile(seriesFilePath(home));
    if (text.empty()) return {};
    return decodeSeries(text);
}

void saveSeries(const fs::path& home, const SeriesSet& set) {
    storage::writeOwnFile(seriesFilePath(home), encodeSeries(set));
}

}  // namespace diary::series
