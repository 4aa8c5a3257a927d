#pragma once

#include <QRect>
#include <QString>

class QLabel;

namespace diary {

// Puts a holiday's name into a day's holiday label (an empty name clears it). The label
// stands at `home`, its own place. A name wider than that widens the label, centred where it
// stands, within `room` (the day's column); a name wider than the room is shortened, first
// to its part before a bracketed addition "（…）", else cut after whole characters with
// "…". The whole name is the label's tooltip.
void showHolidayName(QLabel* label, const QString& name, const QRect& home, const QRect& room);

}  // namespace diary
