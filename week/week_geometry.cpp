/*
 * Converts between clock times, day columns and view positions, and builds the texts and colours
 * shown with them. The functions keep no state, so they can be called in any order. Five units
 * make a minute, with 7:00 at y = 1050.
 */
#include "week/week_geometry.h"

#include <cmath>

#include "base/numbers.h"

namespace diary::week {

int yOfTime(int hour, int minute) {
    return 1050 + 300 * (hour - 7) + 5 * minute;
}

double yOfTimeValues(double hour, double minute) {
    return 300 * (hour - 7) + 1050 + 5 * minute;
}

TimeOfDay timeOfY(double y) {
    const auto t = static_cast<long long>(std::trunc((y - 1050) / 5));
    return {static_cast<int>(t / 60 + 7), static_cast<int>(t % 60)};
}

// Counting from midnight and flooring the hour keeps the minute in 0..59: y = 900 gives 420 - 30 =
// 390, hour 6, minute 30.
TimeOfDay typedTime(double y) {
    const int minutes = 7 * 60 + static_cast<int>(std::floor((y - 1050) / 5.0));
    const int hour = static_cast<int>(std::floor(minutes / 60.0));
    return {hour, minutes - 60 * hour};
}

int columnX(int d) {
    return 330 + 1000 * (d - 1);
}

double columnLeft(int d) {
    return kViewLeft + kColumnWidth * (d - 1);
}

ViewRect blockRect(double x, double y1, double y2) {
    return {x, y1, x + kBlockWidth, y2};
}

ViewPoint labelPlace(double x, double y1, double y2) {
    return {x + kBlockWidth, (y1 + y2) / 2 - 70};
}

std::string timeHintText(double y) {
    const long long k = roundHalfAwayFromZero(y / 50);
    // Exact, since 50k - 1050 is a multiple of 50: y = 1120 gives k = 22, t = 10, so 7:10.
    const long long t = (50 * k - 1050) / 5;
    const long long minute = t % 60;
    const long long hour = t / 60 + 7;
    return "その時間は" + std::to_string(hour) + ":" +
           (minute == 0 ? std::string("00") : std::to_string(minute)) + "です";
}

std::string clockText(int month, int day, int hour, int minute) {
    return std::to_string(month) + "月" + std::to_string(day) + "日" + std::to_string(hour) + "時" +
           std::to_string(minute) + "分";
}

BlockColors blockColors(float code) {
    // The stored code is a float; the palette takes it rounded (halves to even), while
    // the light fills belong to the exact codes 0, 1 and 4 only.
    std::optional<Rgb> outline;
    // Keeps NaN and huge values from the int cast; 15.5 still passes and rounds to 16.
    if (std::isfinite(code) && code > -1 && code < 16) {
        outline = paletteColor(static_cast<int>(std::nearbyint(code)));
    }
    if (!outline) return {kBlack, kLightGrey, true};
    Rgb fill = kLightGrey;
    // Compares the unrounded code: 4.2 takes outline 4 but stays grey inside.
    if (code == 4) fill = kLightRed;
    if (code == 1) fill = kLightBlue;
    return {*outline, fill, false};
}

}  // namespace diary::week
