// The repeating entries in the running program: their occurrences brought up to the
// horizon once the weekly window has drawn its first frame and again when a day passes,
// and the week drawn again when the series change.
#include <QTimer>

#include "app/after_first_frame.h"
#include "app/commands.h"
#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "platform/clock.h"
#include "store/qt_series_store.h"
#include "week/week_window.h"

namespace diary {

namespace {

// How often the horizon is looked at, so that it moves on as the days pass.
constexpr int kHorizonCheckMs = 60 * 60 * 1000;

void refreshSeries(WeekWindow& weekly, AppContext& context) {
    reportErrors(&weekly, context.boxes, [&context] { context.series->refresh(); });
}

}  // namespace

void addSeriesCommands(Commands& commands) {
    WeekWindow& weekly = commands.weekly();
    AppContext& context = commands.context();
    if (context.series == nullptr) return;
    // Queued: a change made while the week is being shown (its occurrences written) draws
    // the week again afterwards, not inside that drawing.
    QObject::connect(
        context.series, &SeriesStore::changed, &weekly,
        [&weekly] {
            reportErrors(&weekly, weekly.context().boxes, [&weekly] {
                weekly.ShowWeek(weekly.shownMonday(), weekly.holidayList());
            });
        },
        Qt::QueuedConnection);
    // What failed in the background is reported as any failure of the window is.
    QObject::connect(context.series, &SeriesStore::failed, &weekly,
                     [&weekly](int number, const QString& description) {
                         reportErrors(&weekly, weekly.context().boxes,
                                      [&] { throw DiaryError(number, description.toStdString()); });
                     });
    context.series->setHistory(context.history);
    new AfterFirstFrame(weekly, [&weekly, &context] { refreshSeries(weekly, context); });
    auto* timer = new QTimer(&weekly);
    timer->setInterval(kHorizonCheckMs);
    QObject::connect(timer, &QTimer::timeout, &weekly,
                     [&weekly, &context] { refreshSeries(weekly, context); });
    timer->start();
}

}  // namespace diary
