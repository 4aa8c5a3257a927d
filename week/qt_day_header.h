#pragma once

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>

class QLabel;

// The ink of the texts in the weekly header's day cells (the day number, the holiday name,
// the weekday name, the 六曜), so that each can be kept clear of the others. Boxes are in
// the pixels of the labels' parent.
namespace diary {

// The box of the ink of a one-line label's text where QLabel draws it: centred in the
// label and cut at its edges. Empty for a label without text.
QRect labelInk(const QLabel& label);
// The same for `text` in the label's font and place, whatever the label shows.
QRect labelInk(const QLabel& label, const QString& text);

// The box of the ink of `text` drawn in `font` with its top-left corner at `topLeft`.
QRect printedInk(const QFont& font, const QString& text, QPointF topLeft);

// Moves `label` up or down, as little as needed, so that its ink lies from `inkTop` to
// `inkBottom` (both included); true when it fits there, false when its ink is taller
// than that band (then it is left at its place).
bool keepInkBetween(QLabel& label, int inkTop, int inkBottom);

}  // namespace diary
