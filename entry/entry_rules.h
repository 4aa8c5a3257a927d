#pragma once

#include <string>
#include <string_view>

#include "base/dates.h"
#include "storage/week_file.h"

// What the entry dialogs compute from their fields, without the fields themselves.
namespace diary::entry {

// The two texts a time field pair starts with for a height y (view units): the hour as
// a plain number ("7", "13"), the minute as a plain number except that 0 is "00"; a y
// above 7:00 gives its time as it is ("6", "30").
struct TimeTexts {
    std::string hour;
    std::string minute;
};
TimeTexts timeTextsOfY(double y);

// The height of the time in an hour and a minute field: each field's value is the number
// its text begins with (0 when none), y = 300 * (hour - 7) + 1050 + 5 * minute.
double yOfTimeFields(std::string_view hourText, std::string_view minuteText);

// Day d (1 = Monday .. 7) of a column x 330 .. 6330; error 9 for any other x.
int dayOfColumnX(double x);

// The record of an entry: the later of the two heights becomes the bottom; both are
// rounded to 16 bits, halves to even (error 6 beyond). The text is stored as given and
// cut or padded to 40 bytes when written.
storage::ScheduleRecord makeEntryRecord(double columnX, double startY, double endY, float colorCode,
                                        std::string text, Date day);

// Colour codes of the dialogs' three options, index 0 .. 2: black, red, blue.
inline constexpr float kOptionColorCodes[3] = {0.0f, 4.0f, 1.0f};
// The option of a stored colour code, -1 when none of the three has it.
int optionOfColorCode(float code);

}  // namespace diary::entry
