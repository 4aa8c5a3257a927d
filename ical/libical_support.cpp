#include "ical/libical_support.h"

#include <algorithm>
#include <array>

#include "week/week_geometry.h"

namespace diary::ical {

std::string takeIcalString(char* buffer) {
    if (buffer == nullptr) return {};
    std::string text(buffer);
    icalmemory_free_buffer(buffer);
    return text;
}

namespace {

// The standard 16-colour palette by the CSS names of the same RGB values; 7 is
// (192,192,192), "silver".
constexpr std::array<const char*, 16> kPaletteNames{
    "black", "navy", "green", "teal", "maroon", "purple",  "olive",  "silver",
    "gray",  "blue", "lime",  "aqua", "red",    "fuchsia", "yellow", "white"};

}  // namespace

std::optional<std::string> cssNameOfPaletteCode(int code) {
    if (code < 0 || code > 15) return std::nullopt;
    return kPaletteNames[static_cast<std::size_t>(code)];
}

float colourCodeOfCssName(std::string_view css) {
    const auto it = std::find(kPaletteNames.begin(), kPaletteNames.end(), css);
    return it == kPaletteNames.end() ? 0.0f : static_cast<float>(it - kPaletteNames.begin());
}

icaltimetype floatingTime(Date day, int minutesFromMidnight) {
    icaltimetype t = icaltime_null_time();
    t.year = yearOf(day);
    t.month = monthOf(day);
    t.day = dayOf(day);
    t.is_date = 0;
    icaltime_adjust(&t, 0, 0, minutesFromMidnight, 0);
    return t;
}

icaltimetype dateValue(Date day) {
    icaltimetype t = icaltime_null_date();
    t.year = yearOf(day);
    t.month = monthOf(day);
    t.day = dayOf(day);
    // libical's null date has the time of day -1:-1:-1, which its recurrence iterator counts
    // with: a yearly rule without BYMONTHDAY from such a start gives the day before, from
    // the next year on. A date's time of day is midnight.
    t.hour = 0;
    t.minute = 0;
    t.second = 0;
    return t;
}

Date dateOf(const icaltimetype& t) {
    using namespace std::chrono;
    return Date{year{t.year}, month{static_cast<unsigned>(t.month)},
                day{static_cast<unsigned>(t.day)}};
}

icaltimetype floatingTimeOfY(Date day, std::int16_t y) {
    const week::TimeOfDay t = week::typedTime(y);
    return floatingTime(day, std::clamp(t.hour * 60 + t.minute, 0, 24 * 60 - 1));
}

std::int16_t yOfTimeOfDay(const icaltimetype& t) {
    return static_cast<std::int16_t>(week::yOfTime(t.hour, t.minute));
}

}  // namespace diary::ical
