#include "entry/entry_rules.h"

#include <cmath>
#include <utility>

#include "base/diary_error.h"
#include "base/numbers.h"
#include "week/week_geometry.h"

namespace diary::entry {

TimeTexts timeTextsOfY(double y) {
    // As typed, also before 7:00 (an imported early event), where the division's truncation
    // would give a negative minute.
    const week::TimeOfDay t = week::typedTime(y);
    return {std::to_string(t.hour), t.minute == 0 ? std::string("00") : std::to_string(t.minute)};
}

double yOfTimeFields(std::string_view hourText, std::string_view minuteText) {
    return week::yOfTimeValues(leadingNumber(hourText), leadingNumber(minuteText));
}

int dayOfColumnX(double x) {
    // The column's band, and then its blocks' own x.
    const std::optional<int> d = week::columnOfX(x);
    if (!d || x != week::columnX(*d)) throw DiaryError(err::SubscriptOutOfRange);
    return *d;
}

storage::ScheduleRecord makeEntryRecord(double columnX, double startY, double endY, float colorCode,
                                        std::string text, Date day) {
    if (startY > endY) std::swap(startY, endY);
    storage::ScheduleRecord r;
    r.x = roundToInt16(columnX);
    r.y1 = roundToInt16(startY);
    r.y2 = roundToInt16(endY);
    r.color = colorCode;
    r.text = std::move(text);
    r.date = toOleDate(day);
    return r;
}

int optionOfColorCode(float code) {
    for (int i = 0; i < 3; ++i) {
        if (code == kOptionColorCodes[i]) return i;
    }
    return -1;
}

}  // namespace diary::entry
