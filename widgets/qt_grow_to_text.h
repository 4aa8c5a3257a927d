#pragma once

class QWidget;

namespace diary {

// Lets the buttons and labels of a dialog of fixed size grow to their text where the
// designed size would cut it (a large desktop font: 「キャンセル」 shown as 「ャンセ」): each
// grows to the right and down by what it lacks, the controls right of it in its row and
// below it in its column move along, and the dialog grows to hold them. With texts that
// fit, nothing moves.
void growToText(QWidget& dialog);

}  // namespace diary
