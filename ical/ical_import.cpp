#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <tuple>

#include "base/diary_error.h"
#include "base/line_breaks.h"
#include "ical/icalendar.h"
#include "ical/libical_support.h"
#include "ical/series_edit.h"
#include "ical/series_file.h"
#include "ical/zone_names.h"
#include "platform/clock.h"
#include "series/series.h"
#include "storage/memo_file.h"
#include "text/cp932.h"
#include "week/week_geometry.h"

namespace diary::ical {
namespace fs = std::filesystem;

namespace {

// Expansion of recurring events stops here: a rule every minute for three years would
// otherwise fill the memory before the user sees the summary.
constexpr std::size_t kMaxOccurrences = 200000;

BadCalendar tooMany(std::size_t most) {
    return BadCalendar("繰り返しの予定が多すぎます（" + std::to_string(most) +
                       " 件まで）。展開する期間を短くしてください。");
}

// An all-day event longer than this fills no more days than a year.
constexpr int kMaxAllDayDays = 366;

std::string eventName(const std::string& summary) {
    return "「" + (summary.empty() ? std::string("（件名なし）") : summary) + "」";
}

// A time read from the calendar with the zone it belongs to; zone null for a floating
// time (local wherever it is read) and for a date.
struct ZonedTime {
    icaltimetype time = icaltime_null_time();
    icaltimezone* zone = nullptr;
};

// A moment in the computer's local time, to the second.
struct LocalTime {
    Date date;
    int secondsOfDay = 0;
    auto operator<=>(const LocalTime&) const = default;
};

std::int64_t absoluteSeconds(const ZonedTime& t) {
    // A floating time is counted as if it were UTC; only differences of it are used.
    return static_cast<std::int64_t>(
        icaltime_as_timet_with_zone(t.time, t.zone ? t.zone : icaltimezone_get_utc_timezone()));
}

LocalTime localOf(const icaltimetype& fields) {
    return {dateOf(fields), fields.hour * 3600 + fields.minute * 60 + fields.second};
}

// The local time of a calendar time `offsetSeconds` after it.
LocalTime localOf(const ZonedTime& t, std::int64_t offsetSeconds = 0) {
    if (t.time.is_date && offsetSeconds == 0) return {dateOf(t.time), 0};
    const std::int64_t at = absoluteSeconds(t) + offsetSeconds;
    if (t.zone == nullptr) {
        return localOf(icaltime_from_timet_with_zone(static_cast<time_t>(at), 0,
                                                     icaltimezone_get_utc_timezone()));
    }
    const LocalDateTime local = localDateTimeInReadZone(at);  // read by planImport
    return {local.date, local.hour * 3600 + local.minute * 60 + local.second};
}

}  // namespace

struct ParsedCalendar::Impl {
    struct Event {
        std::string uid;
        std::string summary;
        std::string description;
        int colourCode = 0;
        bool cancelled = false;
        ZonedTime start;
        std::int64_t durationSeconds = 0;  // timed events
        int days = 1;                      // all-day events
        std::vector<icalrecurrencetype> rules;
        std::vector<ZonedTime> rdates;
        std::vector<ZonedTime> exdates;
        std::optional<ZonedTime> recurrenceId;
        std::size_t skippedProperties = 0;  // left out: empty or unreadable
        bool allDay() const { return start.time.is_date != 0; }
        bool recurring() const { return !rules.empty() || !rdates.empty(); }
    };

    Component root;
    std::vector<Event> events;
    std::vector<std::string> unreadable;  // the reason of each event that cannot be read
    std::size_t skippedProperties = 0;
};

namespace {

using Event = ParsedCalendar::Impl::Event;

// Whether the text is UTF-8 once its folds are undone (a fold may fall inside a
// multi-byte character), read in place.
bool isValidUnfoldedUtf8(std::string_view text) {
    std::size_t i = 0;
    // The next byte of the unfolded text, -1 at its end: a CR before an LF is dropped,
    // and so is an LF with the blank that continues its line.
    const auto next = [&]() -> int {
        while (i < text.size()) {
            const char c = text[i];
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            } else if (c == '\n' && i + 1 < text.size() &&
                       (text[i + 1] == ' ' || text[i + 1] == '\t')) {
                i += 2;
            } else {
                ++i;
                return static_cast<unsigned char>(c);
            }
        }
        return -1;
    };
    for (int c = next(); c >= 0; c = next()) {
        const int more = c < 0x80           ? 0
                         : (c >> 5) == 0x6  ? 1
                         : (c >> 4) == 0xE  ? 2
                         : (c >> 3) == 0x1E ? 3
                                            : -1;
        if (more < 0 || (more == 1 && c < 0xC2)) return false;
        for (int k = 0; k < more; ++k) {
            const int t = next();
            if (t < 0 || (t & 0xC0) != 0x80) return false;
        }
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

void checkText(std::string_view text) {
    if (text.size() > kMaxCalendarBytes) {
        throw BadCalendar("ファイルが大きすぎます。読み込めるのは " +
                          std::to_string(kMaxCalendarBytes / (1024 * 1024)) + " MB までです。");
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::string_view body = trimmed(text);
    if (text.find('\0') != std::string_view::npos || !isValidUnfoldedUtf8(text) ||
        !startsWithNoCase(body, "BEGIN:VCALENDAR")) {
        throw BadCalendar("iCalendar形式のファイルではありません。");
    }
    const std::size_t lastLine = body.find_last_of('\n');
    const std::string_view last =
        trimmed(lastLine == std::string_view::npos ? body : body.substr(lastLine + 1));
    if (!startsWithNoCase(last, "END:VCALENDAR")) {
        throw BadCalendar("ファイルが途中で切れています（END:VCALENDAR がありません）。");
    }
}

// libical's parse of the text, handed to it line by line from where it stands (no copy of
// the whole text), as its own parse of a string does.
icalcomponent* parseInPlace(std::string_view text) {
    const auto nextLine = [](char* out, std::size_t size, void* data) -> char* {
        auto& rest = *static_cast<std::string_view*>(data);
        if (rest.empty() || size < 2) return nullptr;
        const std::size_t end = rest.find('\n');
        const std::size_t n =
            std::min(end == std::string_view::npos ? rest.size() : end + 1, size - 1);
        std::memcpy(out, rest.data(), n);
        out[n] = '\0';
        rest.remove_prefix(n);
        return out;
    };
    std::string_view rest = text;
    icalparser* parser = icalparser_new();
    icalparser_set_gen_data(parser, &rest);
    const icalerrorstate state = icalerror_get_error_state(ICAL_MALFORMEDDATA_ERROR);
    icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, ICAL_ERROR_NONFATAL);
    icalcomponent* root = icalparser_parse(parser, nextLine);
    icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, state);
    icalparser_free(parser);
    return root;
}

class EventReader {
  public:
    explicit EventReader(icalcomponent* calendar) : calendar_(calendar) {}

    Event read(icalcomponent* c) {
        Event e;
        if (const char* s = icalcomponent_get_summary(c)) e.summary = s;
        if (const char* s = icalcomponent_get_description(c)) e.description = s;
        if (const char* s = icalcomponent_get_uid(c)) e.uid = s;
        e.skippedProperties = unreadableProperties(c, e.summary);
        e.cancelled = icalcomponent_get_status(c) == ICAL_STATUS_CANCELLED;
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_COLOR_PROPERTY)) {
            std::string css = icalproperty_get_color(p) ? icalproperty_get_color(p) : "";
            std::transform(css.begin(), css.end(), css.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            for (const DiaryColour& colour : kDiaryColours) {
                if (css == colour.cssName) e.colourCode = colour.code;
            }
        }

        icalproperty* dtstart = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        if (dtstart == nullptr) {
            throw BadCalendar("開始日時（DTSTART）のない予定があります：" + eventName(e.summary));
        }
        e.start = zoned(dtstart, icalproperty_get_dtstart(dtstart), e.summary);
        checkYear(e.start.time, e.summary);

        if (icalproperty* dtend = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)) {
            const ZonedTime end = zoned(dtend, icalproperty_get_dtend(dtend), e.summary);
            checkYear(end.time, e.summary);
            setLength(e, end);
        } else if (icalproperty* d = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
            const int seconds = icaldurationtype_as_int(icalproperty_get_duration(d));
            e.durationSeconds = std::max(0, seconds);
            e.days = std::clamp(seconds / 86400, 1, kMaxAllDayDays);
        }

        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            if (rule.freq == ICAL_NO_RECURRENCE) {
                throw BadCalendar("予定" + eventName(e.summary) +
                                  "の繰り返し（RRULE）を読み取れません。");
            }
            e.rules.push_back(rule);
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype v = icalproperty_get_rdate(p);
            const icaltimetype t = icaltime_is_null_time(v.time) ? v.period.start : v.time;
            e.rdates.push_back(zoned(p, t, e.summary));
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
            e.exdates.push_back(zoned(p, icalproperty_get_exdate(p), e.summary));
        }
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            e.recurrenceId = zoned(p, icalproperty_get_recurrenceid(p), e.summary);
        }
        return e;
    }

  private:
    // libical leaves out a property it cannot read (also one with an empty value, which
    // RFC 5545 allows) and puts an X-LIC-ERROR in its place. A property that decides when
    // the event happens refuses the event; any other is counted and the event is read
    // without it. Returns the count.
    static std::size_t unreadableProperties(icalcomponent* c, const std::string& summary) {
        std::size_t count = 0;
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
            icalparameter* type = icalproperty_get_first_parameter(p, ICAL_XLICERRORTYPE_PARAMETER);
            const icalparameter_xlicerrortype kind =
                type ? icalparameter_get_xlicerrortype(type) : ICAL_XLICERRORTYPE_NONE;
            if (kind != ICAL_XLICERRORTYPE_VALUEPARSEERROR &&
                kind != ICAL_XLICERRORTYPE_PROPERTYPARSEERROR)
                continue;
            const char* detail = icalproperty_get_xlicerror(p);
            if (decidesWhen(propertyNamedIn(detail ? detail : ""))) {
                throw BadCalendar("予定" + eventName(summary) + "に読み取れない行があります。\n" +
                                  (detail ? detail : ""));
            }
            ++count;
        }
        return count;
    }

    // The property that an X-LIC-ERROR text names: "... in DTSTART property. ..." or
    // "No value for SUMMARY property. ...".
    static std::string_view propertyNamedIn(std::string_view detail) {
        const std::size_t end = detail.find(" property");
        if (end == std::string_view::npos) return {};
        const std::size_t start = detail.rfind(' ', end - 1);
        return detail.substr(start == std::string_view::npos ? 0 : start + 1,
                             end - (start == std::string_view::npos ? 0 : start + 1));
    }

    static bool decidesWhen(std::string_view property) {
        for (std::string_view name : {"DTSTART", "RRULE", "RDATE", "EXDATE", "RECURRENCE-ID"}) {
            if (property == name) return true;
        }
        return false;
    }

    static void checkYear(const icaltimetype& t, const std::string& summary) {
        if (icaltime_is_null_time(t) || t.year < 1900 || t.year > 9998) {
            throw BadCalendar("予定" + eventName(summary) +
                              "の日付が扱える範囲（1900年〜9998年）を外れています。");
        }
    }

    static void setLength(Event& e, const ZonedTime& end) {
        if (e.allDay()) {
            const auto from = std::chrono::sys_days{dateOf(e.start.time)};
            const auto to = std::chrono::sys_days{dateOf(end.time)};
            e.days = std::clamp(static_cast<int>((to - from).count()), 1, kMaxAllDayDays);
        } else {
            e.durationSeconds =
                std::max<std::int64_t>(0, absoluteSeconds(end) - absoluteSeconds(e.start));
        }
    }

    ZonedTime zoned(icalproperty* p, icaltimetype t, const std::string& summary) {
        ZonedTime out{t, nullptr};
        if (t.is_date) return out;
        if (icaltime_is_utc(t)) {
            out.zone = icaltimezone_get_utc_timezone();
            return out;
        }
        icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
        if (tzid == nullptr) return out;  // floating: the computer's local time
        const char* name = icalparameter_get_tzid(tzid);
        out.zone = findZone(name ? name : "");
        if (out.zone == nullptr) {
            throw BadCalendar("予定" + eventName(summary) + "のタイムゾーン「" +
                              std::string(name ? name : "") + "」が分かりません。");
        }
        out.time.zone = out.zone;
        return out;
    }

    icaltimezone* findZone(const std::string& name) {
        if (auto it = zones_.find(name); it != zones_.end()) return it->second;
        icaltimezone* zone = icalcomponent_get_timezone(calendar_, name.c_str());
        if (zone == nullptr) zone = databaseZone(name);
        if (zone == nullptr && (name == "UTC" || name == "GMT" || name == "Etc/UTC"))
            zone = icaltimezone_get_utc_timezone();
        zones_[name] = zone;
        return zone;
    }

    icalcomponent* calendar_;
    std::map<std::string, icaltimezone*> zones_;
};

}  // namespace

ParsedCalendar::ParsedCalendar(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ParsedCalendar::ParsedCalendar(ParsedCalendar&&) noexcept = default;
ParsedCalendar& ParsedCalendar::operator=(ParsedCalendar&&) noexcept = default;
ParsedCalendar::~ParsedCalendar() = default;

std::size_t ParsedCalendar::eventCount() const {
    return impl_->events.size();
}

ParsedCalendar ParsedCalendar::parse(std::string_view text) {
    checkText(text);
    auto impl = std::make_unique<Impl>();
    impl->root.reset(parseInPlace(text));
    if (!impl->root) throw BadCalendar("iCalendar形式のファイルではありません。");

    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(impl->root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(impl->root.get());
    } else {
        for (icalcomponent* c =
                 icalcomponent_get_first_component(impl->root.get(), ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(impl->root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(c);
    }
    if (calendars.empty()) throw BadCalendar("iCalendar形式のファイルではありません。");
    for (icalcomponent* calendar : calendars) {
        EventReader reader(calendar);
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             c; c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            // One event that cannot be read leaves the others to be imported.
            try {
                impl->events.push_back(reader.read(c));
                impl->skippedProperties += impl->events.back().skippedProperties;
            } catch (const BadCalendar& e) {
                impl->unreadable.emplace_back(e.what());
            }
        }
    }
    // With nothing to import the file is refused for the reason of its first event.
    if (impl->events.empty() && !impl->unreadable.empty())
        throw BadCalendar(impl->unreadable.front());
    return ParsedCalendar(std::move(impl));
}

std::string readCalendarFile(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) throw fileError(ec, file);
    if (size > kMaxCalendarBytes) {
        throw BadCalendar("ファイルが大きすぎます。読み込めるのは " +
                          std::to_string(kMaxCalendarBytes / (1024 * 1024)) + " MB までです。");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw fileError(errno, file);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw fileError(errno, file);
    return text;
}

DateRange defaultExpansionRange(Date today) {
    return {addMonths(today, -12), addMonths(today, 24)};
}

namespace {

// The entries and memos that the diary holds, read once per file while a plan is made.
// Without a home it is an empty diary: nothing is read.
class DiaryView {
  public:
    explicit DiaryView(const fs::path* home) : home_(home) {}

    // How many records of the week have these bytes from x to the end of the text.
    std::map<std::string, int>& entriesOf(Date monday) {
        auto [it, fresh] = weeks_.try_emplace(monday);
        if (fresh && home_) {
            for (const auto& r : storage::readWeek(storage::weekFilePath(*home_, monday),
                                                   storage::IfMissing::ReadEmpty))
                ++it->second[entryKey(r)];
        }
        return it->second;
    }

    // The memo text of each day of a month as the month window shows it (last record).
    std::map<int, std::string>& memosOf(int year, int month) {
        auto [it, fresh] = months_.try_emplace(std::make_pair(year, month));
        if (fresh && home_) {
            for (const auto& r : storage::readMemos(storage::memoFilePath(*home_, year, month)))
                it->second[r.day] = r.text;
        }
        return it->second;
    }

    static std::string entryKey(const storage::ScheduleRecord& r) {
        // Day (x), times and text; colour and the stored date do not make an entry another.
        return r.encode().substr(0, 6) + r.encode().substr(10, storage::ScheduleRecord::kTextBytes);
    }

  private:
    const fs::path* home_;
    std::map<Date, std::map<std::string, int>> weeks_;
    std::map<std::pair<int, int>, std::map<int, std::string>> months_;
};

std::string memoTextOf(const Event& e);

// The heights of a timed event's start and end on the local day it starts, the end of
// the next midnight as 24:00; nullopt for an event that runs past midnight.
std::optional<std::pair<std::int16_t, std::int16_t>> heightsOf(const Event& e,
                                                               const ZonedTime& start) {
    const LocalTime at = localOf(start);
    const LocalTime end = localOf(start, e.durationSeconds);
    int endMinutes = end.secondsOfDay / 60;
    if (end.date != at.date) {
        if (end.date != addDays(at.date, 1) || end.secondsOfDay != 0) return std::nullopt;
        endMinutes = 24 * 60;
    }
    const int startMinutes = at.secondsOfDay / 60;
    return std::pair{static_cast<std::int16_t>(week::yOfTime(startMinutes / 60, startMinutes % 60)),
                     static_cast<std::int16_t>(week::yOfTime(endMinutes / 60, endMinutes % 60))};
}

std::string entryTextOf(const Event& e) {
    return cp932::trimRight(cp932::decode(
        cp932::toField(withCrLfBreaks(e.summary), storage::ScheduleRecord::kTextBytes)));
}

// Whether a rule gives at most one start a day: by days, weeks, months or years, at the
// time of day of its start.
bool dailyAtMost(const icalrecurrencetype& rule) {
    const bool byDays = rule.freq == ICAL_DAILY_RECURRENCE || rule.freq == ICAL_WEEKLY_RECURRENCE ||
                        rule.freq == ICAL_MONTHLY_RECURRENCE || rule.freq == ICAL_YEARLY_RECURRENCE;
    return byDays && rule.by_hour[0] == ICAL_RECURRENCE_ARRAY_MAX &&
           rule.by_minute[0] == ICAL_RECURRENCE_ARRAY_MAX &&
           rule.by_second[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// The diary's series of a recurring event and its exceptions (events of its UID with a
// RECURRENCE-ID), when the diary can hold it as one: one RRULE that gives at most one
// start a day and no RDATE; a timed event within its day or an all-day event of one day
// (a memo series); a start in another time zone only when its local day is the zone's
// day, so that the rule's days are the diary's. nullopt for any other.
std::optional<series::Series> seriesOf(const Event& master,
                                       const std::vector<const Event*>& exceptions) {
    if (master.recurrenceId || master.cancelled || master.rules.size() != 1 ||
        !master.rdates.empty() || !dailyAtMost(master.rules.front()) || master.uid.empty())
        return std::nullopt;
    const bool memo = master.allDay();
    if (memo ? master.days != 1 : localOf(master.start).date != dateOf(master.start.time))
        return std::nullopt;
    series::Series s;
    s.uid = master.uid;
    s.kind = memo ? series::Kind::Memo : series::Kind::Entry;
    s.start = localOf(master.start).date;
    {
        icalrecurrencetype rule = master.rules.front();
        s.rule = takeIcalString(icalrecurrencetype_as_string_r(&rule));
    }
    // The values of the series or of one occurrence (its day for an exception): false
    // when the diary cannot show it.
    const auto valuesOf = [memo](const Event& e, series::EntryValues& entry, std::string& text) {
        if (e.allDay() != memo || (memo && e.days != 1)) return false;
        if (memo) {
            text = cp932::trimRight(memoTextOf(e));
            return true;
        }
        const auto heights = heightsOf(e, e.start);
        if (!heights) return false;
        entry = {heights->first, heights->second, static_cast<float>(e.colourCode), entryTextOf(e)};
        return true;
    };
    if (!valuesOf(master, s.entry, s.memoText)) return std::nullopt;
    for (const ZonedTime& x : master.exdates) s.exdates.push_back(localOf(x).date);
    for (const Event* e : exceptions) {
        const Date original = localOf(*e->recurrenceId).date;
        if (e->cancelled) {
            s.exdates.push_back(original);
            continue;
        }
        series::Exception x{original, localOf(e->start).date, {}, {}};
        if (!valuesOf(*e, x.entry, x.memoText)) return std::nullopt;
        s.exceptions.push_back(std::move(x));
    }
    std::sort(s.exdates.begin(), s.exdates.end());
    s.exdates.erase(std::unique(s.exdates.begin(), s.exdates.end()), s.exdates.end());
    return s;
}

std::string memoTextOf(const Event& e) {
    std::string text = e.summary;
    // A memo that the diary wrote out whole has its first line as the summary.
    if (!e.description.empty() && e.description.rfind(e.summary, 0) == 0) text = e.description;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') out += '\r';
        out += text[i];
    }
    return cp932::decode(cp932::toField(out, storage::MemoRecord::kTextBytes));
}

// The RECURRENCE-ID value that names an occurrence: its original start as iCalendar text
// in the event's own time (a date for an all-day event, "Z" at the end for UTC).
std::string recurrenceIdText(const icaltimetype& t) {
    return takeIcalString(icaltime_as_ical_string_r(t));
}

class Planner {
  public:
    // Without a home the plan is made for an empty diary. At most `maxOccurrences` starts
    // of recurring events are taken.
    Planner(const ParsedCalendar::Impl& calendar, const fs::path* home, DateRange range,
            std::size_t maxOccurrences = kMaxOccurrences)
        : calendar_(calendar), diary_(home), range_(range), maxOccurrences_(maxOccurrences) {}

    // The occurrence each planned entry and memo is of, in the plan's order: empty for a
    // single event, else the RECURRENCE-ID of the occurrence.
    const std::vector<std::string>& entryOccurrences() const { return entryOccurrences_; }
    const std::vector<std::string>& memoOccurrences() const { return memoOccurrences_; }

    // The recurring events the diary can hold as its series become series of the plan (with
    // the events that change their occurrences), instead of records of their occurrences;
    // one whose UID a series of the diary has is already there. Without it every
    // recurring event is expanded.
    void keepSeries(const series::SeriesSet& diary) {
        std::map<std::string, std::vector<const Event*>> exceptions;
        for (const Event& e : calendar_.events) {
            if (e.recurrenceId) exceptions[e.uid].push_back(&e);
        }
        for (const Event& e : calendar_.events) {
            if (e.recurrenceId || !e.recurring() || seriesUids_.count(e.uid)) continue;
            std::optional<series::Series> s = seriesOf(e, exceptions[e.uid]);
            if (!s) continue;
            seriesUids_.insert(e.uid);
            if (diary.find(e.uid)) {
                ++plan_.skippedDuplicate;
            } else {
                plan_.series.push_back(std::move(*s));
            }
        }
    }

    std::optional<ImportPlan> run(const Progress& progress) {
        plan_.unreadable = calendar_.unreadable;
        plan_.skippedProperties = calendar_.skippedProperties;
        for (const Event& e : calendar_.events) {
            if (e.recurrenceId) overridden_.insert({e.uid, localOf(*e.recurrenceId)});
        }
        const std::size_t total = calendar_.events.size();
        std::size_t done = 0;
        for (const Event& e : calendar_.events) {
            if (!seriesUids_.count(e.uid)) take(e);
            ++done;
            if (progress && (done % 256 == 0 || done == total) && !progress(done, total))
                return std::nullopt;
        }
        return std::move(plan_);
    }

  private:
    void take(const Event& e) {
        for (const ZonedTime& start : occurrences(e)) {
            const LocalTime at = localOf(start);
            if (!e.recurrenceId && overridden_.count({e.uid, at})) continue;
            if (!taken_.insert({e.uid, at}).second) continue;  // the same occurrence twice
            if (e.cancelled) {
                ++plan_.skippedCancelled;
                continue;
            }
            const std::string occurrence = e.recurrenceId  ? recurrenceIdText(e.recurrenceId->time)
                                           : e.recurring() ? recurrenceIdText(start.time)
                                                           : std::string();
            if (e.allDay()) {
                takeAllDay(e, at.date);
            } else {
                takeTimed(e, start, at);
            }
            entryOccurrences_.resize(plan_.entries.size(), occurrence);
            memoOccurrences_.resize(plan_.memos.size(), occurrence);
        }
    }

    // Every start of the event: its DTSTART, and for a recurring one the starts of its
    // rules and RDATEs within the expansion span, without its EXDATEs.
    std::vector<ZonedTime> occurrences(const Event& e) {
        std::vector<ZonedTime> out;
        if (!e.recurring()) {
            out.push_back(e.start);
            return out;
        }
        auto inRange = [&](const ZonedTime& t) {
            const Date d = localOf(t).date;
            return d >= range_.first && d <= range_.last;
        };
        std::set<LocalTime> excluded;
        std::set<Date> excludedDays;
        for (const ZonedTime& x : e.exdates) {
            if (x.time.is_date && !e.allDay()) {
                excludedDays.insert(dateOf(x.time));
            } else {
                excluded.insert(localOf(x));
            }
        }
        auto add = [&](const ZonedTime& t) {
            if (!inRange(t)) return;
            const LocalTime at = localOf(t);
            if (excluded.count(at) || excludedDays.count(at.date)) return;
            out.push_back(t);
            if (++occurrences_ > maxOccurrences_) throw tooMany(maxOccurrences_);
        };
        add(e.start);
        // The iteration runs in the event's own wall-clock time, which differs from the
        // local one by less than a day.
        const icaltimetype from = dateValue(addDays(range_.first, -1));
        const icaltimetype to = dateValue(addDays(range_.last, 2));
        for (const icalrecurrencetype& rule : e.rules) {
            // Freed on every way out, also when too many occurrences throw.
            const std::unique_ptr<icalrecur_iterator, void (*)(icalrecur_iterator*)> owner(
                icalrecur_iterator_new(rule, e.start.time), icalrecur_iterator_free);
            icalrecur_iterator* it = owner.get();
            if (it == nullptr) continue;
            if (rule.count == 0 && icaltime_compare_date_only(e.start.time, from) < 0) {
                icaltimetype skipTo = e.start.time;
                skipTo.year = from.year;
                skipTo.month = from.month;
                skipTo.day = from.day;
                icalrecur_iterator_set_start(it, skipTo);
            }
            std::size_t steps = 0;
            for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
                 t = icalrecur_iterator_next(it)) {
                if (icaltime_compare_date_only(t, to) > 0) break;
                // A rule with COUNT runs from its start, before the span, one step at a
                // time: one every second for years would never end.
                if (++steps > 2 * maxOccurrences_) throw tooMany(maxOccurrences_);
                t.zone = e.start.zone;
                add({t, e.start.zone});
            }
        }
        for (const ZonedTime& r : e.rdates) add(r);
        // One start given by a rule and again by an RDATE is one occurrence.
        std::sort(out.begin(), out.end(),
                  [](const ZonedTime& a, const ZonedTime& b) { return localOf(a) < localOf(b); });
        out.erase(std::unique(out.begin(), out.end(),
                              [](const ZonedTime& a, const ZonedTime& b) {
                                  return localOf(a) == localOf(b);
                              }),
                  out.end());
        return out;
    }

    void takeTimed(const Event& e, const ZonedTime& start, const LocalTime& at) {
        // Ending at the next midnight is ending at 24:00 of the day.
        const auto heights = heightsOf(e, start);
        if (!heights) {
            ++plan_.skippedMidnight;
            return;
        }
        const Date day = at.date;
        storage::ScheduleRecord r;
        r.x = static_cast<std::int16_t>(
            week::columnX(weekdaySunday1(day) == 1 ? 7 : weekdaySunday1(day) - 1));
        r.y1 = heights->first;
        r.y2 = heights->second;
        r.color = static_cast<float>(e.colourCode);
        r.text = cp932::decode(
            cp932::toField(withCrLfBreaks(e.summary), storage::ScheduleRecord::kTextBytes));
        r.date = toOleDate(day);
        const Date monday = mondayOf(day);
        int& inDiary = diary_.entriesOf(monday)[DiaryView::entryKey(r)];
        if (inDiary > 0) {
            --inDiary;
            ++plan_.skippedDuplicate;
            return;
        }
        plan_.entries.push_back({monday, std::move(r)});
    }

    void takeAllDay(const Event& e, Date first) {
        const std::string text = memoTextOf(e);
        for (int i = 0; i < e.days; ++i) {
            const Date day = addDays(first, i);
            std::string& memo = diary_.memosOf(yearOf(day), monthOf(day))[dayOf(day)];
            if (cp932::trimRight(memo).find_first_not_of(" \r\n") == std::string::npos) {
                memo = text;
                plan_.memos.push_back({day, text});
            } else if (cp932::trimRight(memo) == cp932::trimRight(text)) {
                ++plan_.skippedDuplicate;
            } else {
                ++plan_.skippedAllDay;
            }
        }
    }

    const ParsedCalendar::Impl& calendar_;
    DiaryView diary_;
    DateRange range_;
    ImportPlan plan_;
    std::set<std::pair<std::string, LocalTime>> overridden_;
    std::set<std::pair<std::string, LocalTime>> taken_;
    std::size_t occurrences_ = 0;
    std::size_t maxOccurrences_;
    std::set<std::string> seriesUids_;  // the events kept as series
    std::vector<std::string> entryOccurrences_;
    std::vector<std::string> memoOccurrences_;
};

}  // namespace

std::optional<ImportPlan> planImport(const ParsedCalendar& calendar, const fs::path& home,
                                     DateRange expansion, const Progress& progress) {
    readLocalTimeZone();
    Planner planner(calendar.impl(), &home, expansion);
    planner.keepSeries(series::loadSeries(home));
    return planner.run(progress);
}

std::optional<series::Series> seriesOfEvent(std::string_view text) {
    const ParsedCalendar calendar = ParsedCalendar::parse(text);
    const auto& events = calendar.impl().events;
    if (!calendar.impl().unreadable.empty()) return std::nullopt;
    readLocalTimeZone();
    const Event* master = nullptr;
    std::vector<const Event*> exceptions;
    for (const Event& e : events) {
        if (e.recurrenceId) {
            exceptions.push_back(&e);
        } else if (master) {
            return std::nullopt;  // two events in one resource
        } else {
            master = &e;
        }
    }
    if (!master) return std::nullopt;
    for (const Event* e : exceptions) {
        if (e->uid != master->uid) return std::nullopt;
    }
    return seriesOf(*master, exceptions);
}

std::vector<EventRecord> recordsOfEvent(std::string_view text, DateRange expansion,
                                        std::size_t maxOccurrences) {
    const ParsedCalendar calendar = ParsedCalendar::parse(text);
    // The records of an event are all of its own or none: one that cannot be read beside
    // its exceptions refuses the whole.
    if (!calendar.impl().unreadable.empty()) throw BadCalendar(calendar.impl().unreadable.front());
    readLocalTimeZone();
    Planner planner(calendar.impl(), nullptr, expansion, maxOccurrences);
    const ImportPlan plan = *planner.run({});
    std::vector<EventRecord> out;
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
        const storage::ScheduleRecord& r = plan.entries[i].record;
        out.push_back({EventRecord::Kind::Entry, fromOleDate(r.date), r.encode(),
                       planner.entryOccurrences()[i]});
    }
    for (std::size_t i = 0; i < plan.memos.size(); ++i) {
        out.push_back({EventRecord::Kind::Memo, plan.memos[i].day, plan.memos[i].text,
                       planner.memoOccurrences()[i]});
    }
    return out;
}

namespace {

// The folders that an import wrote into, flushed once each when it ends (also when it
// stops or fails), so that the files and folders it made survive a power loss: a flush
// per file would cost one per file for the same folder.
class FolderFlushes {
  public:
    explicit FolderFlushes(const fs::path& home) : home_(home) {}
    ~FolderFlushes() {
        if (folders_.empty()) return;
        for (const fs::path& folder : folders_) storage::flushFolder(folder);
        storage::flushFolder(home_ / "Data");
        storage::flushFolder(home_);
    }
    FolderFlushes(const FolderFlushes&) = delete;
    FolderFlushes& operator=(const FolderFlushes&) = delete;

    // Makes the year folder (and Data) once per import.
    void makeYearFolder(int year) {
        if (!folders_.insert(home_ / "Data" / std::to_string(year)).second) return;
        storage::makeMemoFolders(home_, year);
    }

  private:
    const fs::path& home_;
    std::set<fs::path> folders_;
};

}  // namespace

void applyImportedSeries(store::DiaryFiles& files, const ImportPlan& plan, Date through) {
    if (plan.series.empty()) return;
    series::SeriesSet set = series::loadSeries(files.home());
    for (const series::Series& s : plan.series) {
        if (set.find(s.uid)) continue;
        set = series::commit(files, set, series::addSeries(set, s, std::max(through, s.start)));
    }
}

bool applyImport(store::DiaryFiles& files, const ImportPlan& plan, const Progress& progress) {
    std::map<Date, std::vector<storage::ScheduleRecord>> weeks;
    for (const PlannedEntry& e : plan.entries) weeks[e.monday].push_back(e.record);
    std::map<std::pair<int, int>, std::vector<store::DayMemo>> months;
    for (const PlannedMemo& m : plan.memos) {
        months[{yearOf(m.day), monthOf(m.day)}].push_back({m.day, m.text});
    }

    // Each file is written once, with one write and one flush.
    FolderFlushes folders(files.home());
    const std::size_t total = weeks.size() + months.size();
    std::size_t done = 0;
    for (const auto& [monday, records] : weeks) {
        folders.makeYearFolder(yearOf(monday));
        files.addEntries(monday, records);
        if (progress && !progress(++done, total)) return false;
    }
    for (const auto& [month, memos] : months) {
        folders.makeYearFolder(month.first);
        files.setMemos(memos);
        if (progress && !progress(++done, total)) return false;
    }
    return true;
}

}  // namespace diary::ical
