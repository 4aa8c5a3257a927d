// The weekly window at another display scale: built again at the new size, showing what it
// showed.
#include <QCoreApplication>
#include <QLabel>
#include <optional>
#include <vector>

#include "base/palette.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "drawing/qt_canvas_view.h"
#include "drawing/qt_display_scale.h"
#include "drawing/qt_palette.h"
#include "week/week_window.h"

namespace diary {

void WeekWindow::setDisplayScale(int percent) {
    if (percent == displayScalePercent()) return;
    // Before the start-up has shown a week there is none to show again.
    const std::optional<Date> monday = shownMonday_;
    const QString hint = Label1->text();
    const QString clock = Label2->text();

    setDisplayScalePercent(percent);
    // The new application font reaches the menu bar by posted events: delivered now, the
    // bar's height below is that of the new font.
    QCoreApplication::sendPostedEvents();

    // The controls are made anew at the new scale; the old ones go with their surface.
    QWidget* old = takeCentralWidget();
    old->hide();
    old->deleteLater();
    entryMark_ = nullptr;
    keyCursor_ = nullptr;
    dragOutline_ = nullptr;
    drag_.reset();
    startMarked = false;
    buildControls();
    keepDesignedSize();
    Label1->setText(hint);
    Label2->setText(clock);
    reportErrors(this, context_.boxes, [&] {
        drawGrid();
        for (int i : {7, 8}) Line[i]->resize(width(), 1);
        if (!monday) return;
        setTextColor(Label[7], toQColor(kBrightRed));
        const std::vector<storage::HolidayRecord> holidays = shownHolidays_;
        showWeekDays(*monday, holidays, false);
    });
    emit controlsRebuilt();
}

}  // namespace diary
