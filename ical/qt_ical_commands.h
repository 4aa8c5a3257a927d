#pragma once

#include <functional>

class QWidget;

namespace diary {
struct AppContext;
}

// The commands 「iCalendar形式で書き出す」 and 「iCalendarを読み込む」 of the weekly window's
// ファイル menu, from the first dialog to the last message.
namespace diary::ical {

// The export dialog, the save dialog, the export under a progress dialog, and the file
// written in one step (a failed write leaves no half file).
void exportIcalendar(QWidget* window, AppContext& context);

// The open dialog, the checks of the file, the summary, and on OK the import under a
// progress dialog; `redraw` then shows the week again with what was added.
void importIcalendar(QWidget* window, AppContext& context, const std::function<void()>& redraw);

}  // namespace diary::ical
