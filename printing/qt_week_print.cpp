#include "printing/qt_week_print.h"

#include <QLabel>

#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "context/qt_message_boxes.h"
#include "printing/print_layout.h"
#include "printing/qt_printer.h"
#include "storage/week_file.h"
#include "week/qt_area_painter.h"
#include "week/week_window.h"

namespace diary {

void printWeek(WeekWindow& window, PrintLayout layout) {
    AppContext& ctx = window.context();
    if (ctx.boxes.show(&window, QStringLiteral("印刷を実行します"), QStringLiteral("印刷"),
                       MsgIcon::None, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    reportErrors(&window, ctx.boxes, [&] {
        if (!ctx.printer) throw DiaryError(err::PrinterError, noPrinterDescription().toStdString());
        // The day numbers, the month and the year of the shown week, as its captions show
        // them; empty before a week is shown.
        printing::PrintCaptions captions;
        if (const std::optional<Date> month = window.shownMonth()) {
            for (int d = 1; d <= 7; ++d)
                captions.dayNumbers[static_cast<std::size_t>(d - 1)] =
                    std::to_string(dayOf(window.shownDate(d)));
            captions.month = std::to_string(monthOf(*month));
            captions.year = std::to_string(yearOf(*month));
        }

        const QString title =
            QStringLiteral("ルカノート %1年%2月")
                .arg(QString::fromStdString(captions.year), QString::fromStdString(captions.month));
        // A failure from here on drops the job (its destructor aborts it): no partial page
        // reaches the printer.
        std::unique_ptr<PrintJob> job = ctx.printer->begin(title);
        paintOps(job->page(), printing::printFrameOps(layout, captions));
        // A week without a file (or a year without a folder, as when a week of next year is
        // printed to plan ahead) prints as the empty week; printing makes no file.
        const std::vector<storage::ScheduleRecord> records =
            storage::readWeek(window.currentWeekFile(), storage::IfMissing::ReadEmpty);
        paintOps(job->page(), printing::printEntryOps(layout, records));
        job->end();
    });
}

}  // namespace diary
