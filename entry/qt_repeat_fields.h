#pragma once

#include "base/dates.h"
#include "series/repeat_rule.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QSpinBox;
class QWidget;

namespace diary {

// The entry dialog's repeat row: 「繰り返し(&R)」 with the choices for the picked day, and
// 「終わり(&U)」: 「なし」, a last day (a date field with a calendar popup) or a number of
// times. 「なし」 is the default: the entry is a single one.
struct RepeatFields {
    QLabel* repeatLabel = nullptr;
    QComboBox* repeat = nullptr;  // "Repeat": the items of kRepeatChoices, in that order
    QLabel* endLabel = nullptr;
    QComboBox* end = nullptr;    // "RepeatEnd": 「なし」「日付」「回数」
    QDateEdit* until = nullptr;  // "RepeatUntil", shown for 「日付」
    QSpinBox* count = nullptr;   // "RepeatCount", shown for 「回数」
    int width = 0;               // twips: the dialog's width that the rows take

    series::RuleChoice choice() const;
    // Shows a series' choice, for an occurrence of it, to be changed there.
    void show(const series::RuleChoice& choice);
    // For a series whose rule the fields cannot show (made by another calendar): they
    // show 「なし」 and cannot be changed.
    void disable();
};

// The two rows at `top` twips of the dialog, for an entry on `day`.
RepeatFields makeRepeatFields(QWidget* parent, Date day, int top);

// The height in twips the two rows add to the dialog.
inline constexpr int kRepeatRowsHeight = 720;

}  // namespace diary
