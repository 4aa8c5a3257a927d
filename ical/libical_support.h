#pragma once

#include <libical/ical.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/dates.h"

// What export and import share over libical: owning handles and the diary's colours.
namespace diary::ical::detail {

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

}  // namespace diary::ical::detail
