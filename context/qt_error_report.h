#pragma once

#include <functional>

class QWidget;

namespace diary {

class MessageBoxes;

// Runs a handler under the common error report: a DiaryError (or any other exception)
// stops the handler, sets the caption of `window` to "予期せぬエラーの発生" and shows
// "エラー番号<n>\n<description>\n" with the exclamation icon, OK and the default title.
// Returns true when the handler ran to its end.
bool reportErrors(QWidget* window, MessageBoxes& boxes, const std::function<void()>& handler);

// The caption a window takes after a report.
inline constexpr const char* kErrorCaption = "予期せぬエラーの発生";

}  // namespace diary
