#pragma once

#include <functional>

#include "ical/icalendar.h"
#include "ical/qt_calendar_exchange.h"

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

// The open dialog (unless `file` names the calendar already), the checks of the file, the
// summary, and on OK the import under a progress dialog; `redraw` then shows the week again
// with what was added.
void importIcalendar(QWidget* window, AppContext& context, const QString& file,
                     const std::function<void()>& redraw);

// Tells that a calendar was refused: `headline` (none when empty) above the refusal's
// message, the library's technical detail behind the box's 「詳細」 button.
void tellRefusal(AppContext& context, QWidget* window, const QString& headline,
                 const BadCalendar& refusal);

// The two commands above, as the program's menu calls them.
class LinkedCalendarExchange final : public CalendarExchange {
  public:
    void exportCalendar(QWidget* window, AppContext& context) override {
        exportIcalendar(window, context);
    }
    void importCalendar(QWidget* window, AppContext& context, const QString& file,
                        const std::function<void()>& redraw) override {
        importIcalendar(window, context, file, redraw);
    }
};

}  // namespace diary::ical
