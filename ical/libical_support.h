#pragma once

#include <libical/ical.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/dates.h"

// What the readers and writers of iCalendar text in the program share over libical (the
// export, the import, the series file, the sync): owning handles, the diary's times as
// iCalendar values and back, and the diary's colours.
namespace diary::ical {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// The text libical hands out in a buffer of its own, taken over and freed.
std::string takeIcalString(char* buffer);

// The colour codes that the entry dialogs offer, with the names they show and the RFC
// 7986 COLOR (a CSS colour name) of the same palette colour: 0 black, 4 red (128,0,0)
// is "maroon", 1 blue (0,0,128) is "navy".
struct DiaryColour {
    int code;
    const char* category;
    const char* cssName;
};
inline constexpr DiaryColour kDiaryColours[] = {
    {0, "黒", "black"},
    {4, "赤", "maroon"},
    {1, "青", "navy"},
};

// The CSS colour name of palette colour 0..15; nullopt outside.
std::optional<std::string> cssNameOfPaletteCode(int code);

// A DATE value or a floating DATE-TIME of a local day and a time counted in minutes from
// its midnight (any number: times beyond the day roll into the next ones).
icaltimetype floatingTime(Date day, int minutesFromMidnight);
icaltimetype dateValue(Date day);

Date dateOf(const icaltimetype& t);

// The floating DATE-TIME of a record's height on its day (the time it was typed, within
// the day), and the height of a time's hour and minute: y = 1050 + 300 * (h - 7) + 5 * m.
icaltimetype floatingTimeOfY(Date day, std::int16_t y);
std::int16_t yOfTimeOfDay(const icaltimetype& t);

// The palette code of an RFC 7986 COLOR named as cssNameOfPaletteCode names it; 0 (black)
// for any other name.
float colourCodeOfCssName(std::string_view css);

}  // namespace diary::ical
