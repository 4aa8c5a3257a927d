#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <system_error>
#include <unordered_map>

#include "base/numbers.h"
#include "ical/icalendar.h"
#include "ical/libical_support.h"
#include "ical/series_file.h"
#include "ical/stored_files.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "storage/record_file.h"
#include "text/cp932.h"
#include "week/week_geometry.h"

namespace diary::ical {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCalendarName = "ルカノート";
constexpr const char* kProductId = "-//RukaNote//RukaNote//JA";
constexpr const char* kUidDomain = "@rukanote";

void addText(icalcomponent* event, icalproperty* property) {
    icalcomponent_add_property(event, property);
}

icalcomponent* newEvent(const std::string& uid, const icaltimetype& stamp) {
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    addText(event, icalproperty_new_uid(uid.c_str()));
    addText(event, icalproperty_new_dtstamp(stamp));
    return event;
}

// Serialises one event and frees it; the events are written one by one so that a diary
// of many years never stands in memory as one tree.
void appendEvent(std::string& out, icalcomponent* event) {
    out += takeIcalString(icalcomponent_as_ical_string_r(event));
    icalcomponent_free(event);
}

// Minutes from midnight of a stored y: t = (y - 1050) / 5 minutes after 7:00.
int minutesOfY(std::int16_t y) {
    const week::TimeOfDay t = week::timeOfY(y);
    return t.hour * 60 + t.minute;
}

std::string memoDescription(std::string_view stored) {
    std::string text = cp932::trimRight(stored);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

std::string firstLine(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    return cp932::trimRight(text.substr(0, end == std::string_view::npos ? text.size() : end));
}

// The year from which a holiday recurs in the export: the first year of the range, or
// for 29 February the first leap year from then on.
std::optional<Date> firstHolidayDate(int month, int day, int fromYear) {
    using namespace std::chrono;
    for (int y = fromYear; y < fromYear + 8 && y <= 9999; ++y) {
        const Date d{year{y}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
        if (d.ok()) return d;
    }
    return std::nullopt;
}

std::string uidOf(Date monday, std::string_view recordBytes, int occurrence);

class Exporter {
  public:
    Exporter(const fs::path& home, const ExportOptions& options, std::int64_t stampUtc)
        : home_(home),
          options_(options),
          stamp_(icaltime_from_timet_with_zone(static_cast<time_t>(stampUtc), 0,
                                               icaltimezone_get_utc_timezone())),
          stampUtc_(stampUtc) {}

    std::optional<ExportResult> run(const Progress& progress) {
        const StoredFiles stored = findStoredFiles(home_);
        std::vector<Date> weeks;
        for (Date monday : stored.mondays) {
            if (addDays(monday, 6) >= options_.range.first && monday <= options_.range.last)
                weeks.push_back(monday);
        }
        std::vector<StoredMonth> months;
        if (options_.memos) {
            for (const StoredMonth& m : stored.memoMonths) {
                const Date first = makeDate(m.year, m.month, 1);
                const Date last = makeDate(m.year, m.month, daysInMonth(m.year, m.month));
                if (last >= options_.range.first && first <= options_.range.last)
                    months.push_back(m);
            }
        }
        const std::size_t total = weeks.size() + months.size() + 1;
        std::size_t done = 0;
        auto step = [&] { return !progress || progress(++done, total); };

        result_.text = header();
        if (options_.holidays) addHolidays();
        series_ = series::loadSeries(home_);
        for (Date monday : weeks) {
            addWeek(monday);
            if (!step()) return std::nullopt;
        }
        addSeries();
        for (const StoredMonth& m : months) {
            addMonth(m);
            if (!step()) return std::nullopt;
        }
        result_.text += "END:VCALENDAR\r\n";
        if (progress) progress(total, total);
        return std::move(result_);
    }

  private:
    std::string header() const {
        Component calendar{icalcomponent_new(ICAL_VCALENDAR_COMPONENT)};
        addText(calendar.get(), icalproperty_new_version("2.0"));
        addText(calendar.get(), icalproperty_new_prodid(kProductId));
        addText(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
        addText(calendar.get(), icalproperty_new_name(kCalendarName));
        icalproperty* wrName = icalproperty_new_x(kCalendarName);
        icalproperty_set_x_name(wrName, "X-WR-CALNAME");
        addText(calendar.get(), wrName);
        std::string text = takeIcalString(icalcomponent_as_ical_string_r(calendar.get()));
        // The events follow the header; the closing line is written after them.
        const std::string end = "END:VCALENDAR\r\n";
        if (text.size() >= end.size() &&
            text.compare(text.size() - end.size(), end.size(), end) == 0)
            text.resize(text.size() - end.size());
        return text;
    }

    void addWeek(Date monday) {
        const auto raw =
            storage::readRecords(storage::weekFilePath(home_, monday),
                                 storage::ScheduleRecord::kSize, storage::IfMissing::ReadEmpty);
        std::unordered_map<std::string_view, int> seen;  // record bytes -> how many so far
        std::vector<storage::ScheduleRecord> records;
        records.reserve(raw.size());
        for (const std::string& bytes : raw)
            records.push_back(storage::ScheduleRecord::decode(bytes));
        // An occurrence of a series goes out with its series, as one event with its rule.
        const std::vector<std::string> owners =
            series::seriesOfWeekRecords(series_, monday, records);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const std::string& bytes = raw[i];
            const int occurrence = ++seen[bytes];
            if (!owners[i].empty()) continue;
            const storage::ScheduleRecord& record = records[i];
            const std::optional<int> column = week::columnOfX(record.x);
            if (!column) {
                ++result_.skippedEntries;
                continue;
            }
            const Date day = addDays(monday, *column - 1);
            if (day < options_.range.first || day > options_.range.last) continue;
            addEntry(day, record, uidOf(monday, bytes, occurrence));
        }
    }

    // The properties of an entry's event, made once and given new values for each entry:
    // a diary of many years would otherwise spend most of its export making and freeing
    // the same objects.
    struct EntryEvent {
        Component event{icalcomponent_new(ICAL_VEVENT_COMPONENT)};
        icalproperty* uid = nullptr;
        icalproperty* start = nullptr;
        icalproperty* end = nullptr;
        icalproperty* summary = nullptr;
        icalproperty* category = nullptr;
        icalproperty* colour = nullptr;
    };

    EntryEvent& entryEvent() {
        if (!entryEvent_.uid) {
            icalcomponent* e = entryEvent_.event.get();
            const icaltimetype zero = floatingTime(options_.range.first, 0);
            addText(e, entryEvent_.uid = icalproperty_new_uid("-"));
            addText(e, icalproperty_new_dtstamp(stamp_));
            addText(e, entryEvent_.start = icalproperty_new_dtstart(zero));
            addText(e, entryEvent_.end = icalproperty_new_dtend(zero));
            addText(e, entryEvent_.summary = icalproperty_new_summary(""));
            addText(e, entryEvent_.category = icalproperty_new_categories("-"));
            addText(e, entryEvent_.colour = icalproperty_new_color("-"));
        }
        return entryEvent_;
    }

    void addEntry(Date day, const storage::ScheduleRecord& record, const std::string& uid) {
        int start = minutesOfY(record.y1);
        int end = minutesOfY(record.y2);
        if (end < start) std::swap(start, end);
        const float code = record.color;
        const DiaryColour* colour = nullptr;
        for (const DiaryColour& c : kDiaryColours) {
            if (code == static_cast<float>(c.code)) colour = &c;
        }
        const std::string summary = cp932::trimRight(record.text);
        if (colour != nullptr) {
            EntryEvent& e = entryEvent();
            icalproperty_set_uid(e.uid, uid.c_str());
            icalproperty_set_dtstart(e.start, floatingTime(day, start));
            icalproperty_set_dtend(e.end, floatingTime(day, end));
            icalproperty_set_summary(e.summary, summary.c_str());
            icalproperty_set_categories(e.category, colour->category);
            icalproperty_set_color(e.colour, colour->cssName);
            result_.text += takeIcalString(icalcomponent_as_ical_string_r(e.event.get()));
        } else {
            // A code that the dialogs never write: its palette colour, no category.
            icalcomponent* event = newEvent(uid, stamp_);
            addText(event, icalproperty_new_dtstart(floatingTime(day, start)));
            addText(event, icalproperty_new_dtend(floatingTime(day, end)));
            addText(event, icalproperty_new_summary(summary.c_str()));
            if (code >= 0 && code <= 15 && code == static_cast<float>(static_cast<int>(code))) {
                if (auto css = cssNameOfPaletteCode(static_cast<int>(code)))
                    addText(event, icalproperty_new_color(css->c_str()));
            }
            appendEvent(result_.text, event);
        }
        ++result_.entries;
    }

    // The diary's repeating entries that start by the range's last day, and its yearly
    // memos when memos go out.
    void addSeries() {
        for (const series::Series& s : series_.series) {
            if ((s.kind == series::Kind::Memo && !options_.memos) || s.deleting ||
                s.start > options_.range.last)
                continue;
            result_.text += series::exportedEvents(s, stampUtc_);
            ++result_.series;
        }
    }

    void addMonth(const StoredMonth& m) {
        const auto records = storage::readMemos(storage::memoFilePath(home_, m.year, m.month));
        // A yearly memo goes out with its series; of the others the month window shows the
        // last record of a day.
        const std::vector<std::string> owners =
            series::seriesOfMonthRecords(series_, m.year, m.month, records);
        std::map<int, std::string> byDay;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const auto& r = records[i];
            if (owners[i].empty() && r.day >= 1 && r.day <= daysInMonth(m.year, m.month))
                byDay[r.day] = r.text;
        }
        for (const auto& [dayNumber, text] : byDay) {
            const Date day = makeDate(m.year, m.month, dayNumber);
            if (day < options_.range.first || day > options_.range.last) continue;
            const std::string description = memoDescription(text);
            if (description.find_first_not_of(" \r\n\t") == std::string::npos) continue;
            icalcomponent* event = newEvent("memo-" + compactDateText(day) + kUidDomain, stamp_);
            addText(event, icalproperty_new_dtstart(dateValue(day)));
            addText(event, icalproperty_new_dtend(dateValue(addDays(day, 1))));
            addText(event, icalproperty_new_summary(firstLine(description).c_str()));
            addText(event, icalproperty_new_description(description.c_str()));
            icalproperty* transp = icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT);
            addText(event, transp);
            appendEvent(result_.text, event);
            ++result_.memos;
        }
    }

    void addHolidays() {
        if (!fs::exists(storage::holidayFilePath(home_))) return;
        std::map<std::string, int> seen;
        for (const auto& record : storage::readHolidays(home_)) {
            const std::optional<Date> stored = tryFromOleDate(record.date);
            if (!stored) continue;
            const std::string key = record.encode().substr(8) + monthDayKey(*stored);
            const int occurrence = ++seen[key];
            const auto first =
                firstHolidayDate(monthOf(*stored), dayOf(*stored), yearOf(options_.range.first));
            if (!first) continue;
            char uid[96];
            std::snprintf(uid, sizeof uid, "holiday-%02d%02d-%016" PRIx64 "-%d%s", monthOf(*stored),
                          dayOf(*stored), stableHash(key), occurrence, kUidDomain);
            icalcomponent* event = newEvent(uid, stamp_);
            addText(event, icalproperty_new_dtstart(dateValue(*first)));
            addText(event, icalproperty_new_dtend(dateValue(addDays(*first, 1))));
            icalrecurrencetype yearly;
            icalrecurrencetype_clear(&yearly);
            yearly.freq = ICAL_YEARLY_RECURRENCE;
            addText(event, icalproperty_new_rrule(yearly));
            addText(event, icalproperty_new_summary(cp932::trimRight(record.name).c_str()));
            addText(event, icalproperty_new_categories("祝日"));
            addText(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
            appendEvent(result_.text, event);
            ++result_.holidays;
        }
    }

    const fs::path& home_;
    const ExportOptions& options_;
    icaltimetype stamp_;
    std::int64_t stampUtc_;
    series::SeriesSet series_;
    ExportResult result_;
    EntryEvent entryEvent_;
};

std::string uidOf(Date monday, std::string_view recordBytes, int occurrence) {
    char uid[96];
    std::snprintf(uid, sizeof uid, "%s-%016" PRIx64 "-%d%s", compactDateText(monday).c_str(),
                  stableHash(recordBytes), occurrence, kUidDomain);
    return uid;
}

}  // namespace

std::optional<DateRange> storedWeeksRange(const fs::path& home) {
    const StoredFiles stored = findStoredFiles(home);
    if (stored.mondays.empty()) return std::nullopt;
    return DateRange{stored.mondays.front(), addDays(stored.mondays.back(), 6)};
}

std::optional<ExportResult> exportCalendar(const fs::path& home, const ExportOptions& options,
                                           std::int64_t stampUtc, const Progress& progress) {
    return Exporter(home, options, stampUtc).run(progress);
}

}  // namespace diary::ical
