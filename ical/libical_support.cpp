#include "ical/libical_support.h"

#include <array>

namespace diary::ical::detail {

std::string takeIcalString(char* buffer) {
    if (buffer == nullptr) return {};
    std::string text(buffer);
    icalmemory_free_buffer(buffer);
    return text;
}

std::optional<std::string> cssNameOfPaletteCode(int code) {
    // The standard 16-colour palette by the CSS names of the same RGB values; 7 is
    // (192,192,192), "silver".
    static constexpr std::array<const char*, 16> kNames{
        "black", "navy", "green", "teal", "maroon", "purple",  "olive",  "silver",
        "gray",  "blue", "lime",  "aqua", "red",    "fuchsia", "yellow", "white"};
    if (code < 0 || code > 15) return std::nullopt;
    return kNames[static_cast<std::size_t>(code)];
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
    return t;
}

Date dateOf(const icaltimetype& t) {
    using namespace std::chrono;
    return Date{year{t.year}, month{static_cast<unsigned>(t.month)},
                day{static_cast<unsigned>(t.day)}};
}

}  // namespace diary::ical::detail
