#pragma once

#include <functional>

class QWidget;

namespace diary {

class MessageBoxes;

// Runs a handler under the common error report: a DiaryError (or any other exception)
// stops the handler, and "エラー番号<n>\n<description>\n" is shown with the exclamation
// icon, OK and the default title, while the caption of `window` reads "予期せぬエラーの発生";
// once the message is closed the window's own caption comes back (unless the window was
// renamed meanwhile). Returns true when the handler ran to its end.
bool reportErrors(QWidget* window, MessageBoxes& boxes, const std::function<void()>& handler);

// The caption a window shows while its error report is open.
inline constexpr const char* kErrorCaption = "予期せぬエラーの発生";

}  // namespace diary
