#pragma once

class QAbstractButton;
class QWidget;

namespace diary {

// Ctrl+Enter (either Enter key), from any control of `dialog`, clicks `button`: in dialogs
// whose text box takes Enter as a line break and that have no default button.
void clickOnCtrlEnter(QWidget& dialog, QAbstractButton& button);

// Only Space alone presses a focused button of `dialog` (the buttons it holds now). Space
// with a modifier is the input method's switch (Ctrl+Space) or a slip of the hand, and
// pressing 「入力」 by it would store an empty entry.
void pressButtonsBySpaceAlone(QWidget& dialog);

}  // namespace diary
