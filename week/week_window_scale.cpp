// The weekly window at another display scale: built again at the new size, showing what it
// showed.
#include <QCoreApplication>
#include <QLabel>
#include <optional>
#include <vector>

#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "drawing/qt_canvas_view.h"
#include "drawing/qt_display_scale.h"
#include "store/diary_store.h"
#include "week/week_entry_area.h"
#include "week/week_window.h"

namespace diary {

void WeekWindow::setDisplayScale(int percent) {
    if (percent == displayScalePercent()) return;
    // Before the start-up has shown a week there is none to show again.
    const std::optional<Date> monday = shownMonday_;
    const QString hint = timeHint_->text();
    const QString clock = clock_->text();
    const WeekHeader::Choices choices = header_->choices();
    // The old parts are shown once more until they go: what the store writes meanwhile is
    // for the new ones.
    WeekEntryArea* oldArea = area_;
    const WeekHeader* oldHeader = header_;
    if (context_.store) QObject::disconnect(context_.store, nullptr, oldArea, nullptr);

    setDisplayScalePercent(percent);
    // The new application font reaches the menu bar by posted events: delivered now, the
    // bar's height below is that of the new font.
    QCoreApplication::sendPostedEvents();

    // The controls are made anew at the new scale; the old ones go with their surface.
    QWidget* old = takeCentralWidget();
    old->hide();
    old->deleteLater();
    buildControls(choices);
    // The keyboard's cursor goes on from where it stood; a pending start or a drag ends
    // with the old area.
    area_->takeKeyPlace(*oldArea);
    keepDesignedSize();
    timeHint_->setText(hint);
    clock_->setText(clock);
    reportErrors(this, context_.boxes, [&] {
        drawGrid();
        for (QWidget* line : toolbarLines_) line->resize(width(), 1);
        if (!monday) return;
        header_->setSundayRed();
        const std::vector<storage::HolidayRecord> holidays = oldHeader->shownHolidays();
        showWeekDays(*monday, holidays, false);
    });
    emit controlsRebuilt();
}

}  // namespace diary
