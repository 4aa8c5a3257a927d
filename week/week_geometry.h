#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/palette.h"

// The week area's coordinate rules, shared by drawing, picking, hit test, time hint and
// printing. All positions are view units of Picture1: x runs from 120 to 7120 and y from
// 1100 to 5300, one unit about one twip. Day columns d are 1 = Monday .. 7 = Sunday.
namespace diary::week {

inline constexpr double kViewLeft = 120;
inline constexpr double kViewTop = 1100;
inline constexpr double kViewWidth = 7000;
inline constexpr double kViewHeight = 4200;
inline constexpr double kColumnWidth = 1000;
inline constexpr double kBlockWidth = 50;

struct TimeOfDay {
    int hour = 0;    // 7 at y = 1050; not limited to 0..23 outside the area
    int minute = 0;  // 0..59 for y >= 1050
    bool operator==(const TimeOfDay&) const = default;
};

// y of the time h:m: 1050 + 300 * (h - 7) + 5 * m (8:00 -> 1350, 21:00 -> 5250).
int yOfTime(int hour, int minute);
// The same for values that need not be whole, as typed in a time field: (7.5, 0) -> 1200.
double yOfTimeValues(double hour, double minute);
// The time of a y: t = (y - 1050) / 5 with the fraction dropped, minute = t mod 60,
// hour = t div 60 + 7 (division truncating toward zero).
TimeOfDay timeOfY(double y);
// The time that was typed for a y: the exact inverse of y = 1050 + 300 * (h - 7) + 5 * m,
// rounding down, so 6:30 (y = 900) reads 6:30 and not the 7:-30 that truncation gives;
// the same as timeOfY from 7:00 (y = 1050) on.
TimeOfDay typedTime(double y);

// x of column d's entry blocks: 330 + 1000 * (d - 1).
int columnX(int d);
// Left edge of column d's band: 120 + 1000 * (d - 1); the band is 1000 units wide.
double columnLeft(int d);
// The column whose band holds x (1..7); nullopt left of 120 or from 7120 on. Inline, since
// reading a diary asks it for every record.
inline std::optional<int> columnOfX(double x) {
    if (!(x >= kViewLeft) || x >= kViewLeft + 7 * kColumnWidth) return std::nullopt;
    // From the left edge on, the quotient is not negative, so cutting it is its floor.
    return static_cast<int>((x - kViewLeft) / kColumnWidth) + 1;
}

struct ViewRect {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool contains(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    bool operator==(const ViewRect&) const = default;
};
struct ViewPoint {
    double x = 0, y = 0;
    bool operator==(const ViewPoint&) const = default;
};

// An entry's block: (x, y1) to (x + 50, y2).
ViewRect blockRect(double x, double y1, double y2);
// The top-left corner of an entry's label: (x + 50, (y1 + y2) / 2 - 70), halves kept.
ViewPoint labelPlace(double x, double y1, double y2);

// The time hint of the status bar for a pointer at y, to the nearest ten minutes:
// "その時間は8:00です" (UTF-8). y / 50 is rounded with halves away from zero.
std::string timeHintText(double y);
// The status-bar clock: "5月3日9時5分" (UTF-8), no leading zeros.
std::string clockText(int month, int day, int hour, int minute);

// How an entry of a colour code is drawn. A code of a damaged record that names no
// palette colour (NaN, outside 0..15) is drawn with a black outline and grey fill.
struct BlockColors {
    Rgb outline;
    Rgb fill;
    bool damaged = false;
    bool operator==(const BlockColors&) const = default;
};
BlockColors blockColors(float code);

}  // namespace diary::week
