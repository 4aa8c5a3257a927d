#pragma once

class QWidget;

namespace diary {

// What a number field holds besides digits: nothing else (a time, a month, a count), or
// letters as well (a year typed with its era, "令和9", "H31").
enum class NumberInput { DigitsOnly, WithLetters };

// Makes `field` (a line edit, spin box, date or time edit) a number field:
// - what is typed or converted by an input method (and in a line edit whatever its text
//   becomes) reaches it in its compatibility form (NFKC), so full-width digits "１２" are
//   the digits "12": a Japanese input method stays on from field to field;
// - the input method is told that digits are wanted (Qt::ImhPreferNumbers, and
//   Qt::ImhDigitsOnly for digits alone), so that it switches to direct input there.
void makeNumberField(QWidget& field, NumberInput input = NumberInput::DigitsOnly);

}  // namespace diary
