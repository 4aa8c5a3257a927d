#include "memo/qt_small_calendar_accessible.h"

#include <QAccessible>
#include <QPointer>

#include "base/dates.h"
#include "drawing/qt_canvas.h"
#include "drawing/qt_canvas_view.h"
#include "memo/month_window.h"
#include "memo/small_calendar.h"
#include "widgets/qt_accessible_items.h"

namespace diary {
namespace {

class AccessibleSmallCalendar : public AccessibleItemsTable {
  public:
    // `monthsAfter`: -1 for the calendar of the month before the one shown, 1 for after.
    // Its columns are the weekdays, Monday first; its rows the weeks.
    AccessibleSmallCalendar(CanvasView* view, MonthWindow* month, int monthsAfter)
        : AccessibleItemsTable(view, QString(), 7), month_(month), monthsAfter_(monthsAfter) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !month_) return AccessibleItemsTable::text(t);
        const Date first = shownFirst();
        return QStringLiteral("%1年%2月").arg(yearOf(first)).arg(monthOf(first));
    }

  protected:
    // The days as the calendar prints them: three text columns each, Monday first, the
    // header's line above the first week.
    std::vector<AccessibleItem> shownItems() const override {
        std::vector<AccessibleItem> items;
        if (!month_) return items;
        auto* view = static_cast<CanvasView*>(widget());
        const Date first = shownFirst();
        const int y = yearOf(first), m = monthOf(first);
        const double cell = view->canvas().textWidth(QStringLiteral("0"));
        const double step = MonthWindow::kCalendarLineStep;
        const int lead = (memo::firstColumn(y, m) - 1) / 3;  // cells before the 1st
        for (int day = 1; day <= memo::calendarMonthLength(y, m); ++day) {
            const int at = lead + day - 1;
            const double x = 3 * (at % 7) * cell, top = 30 + (1 + at / 7) * step;
            QString name = QString::fromStdString(monthDayWeekdayText(addDays(first, day - 1)));
            if (const QString holiday = month_->holidayName(monthsAfter_, day); !holiday.isEmpty())
                name += QLatin1Char(' ') + holiday;
            items.push_back({name,
                             QRect(view->toWidget(x, top), view->toWidget(x + 3 * cell, top + step))
                                 .normalized(),
                             false, at / 7, at % 7});
        }
        return items;
    }

  private:
    Date shownFirst() const { return addMonths(month_->firstOfMonth(), monthsAfter_); }

    QPointer<MonthWindow> month_;
    int monthsAfter_;
};

QAccessibleInterface* smallCalendarFactory(const QString&, QObject* object) {
    auto* view = qobject_cast<CanvasView*>(object);
    if (!view) return nullptr;
    const bool before = view->objectName() == QLatin1String("Picture3");
    if (!before && view->objectName() != QLatin1String("Picture4")) return nullptr;
    auto* month = qobject_cast<MonthWindow*>(view->window());
    return month ? new AccessibleSmallCalendar(view, month, before ? -1 : 1) : nullptr;
}

}  // namespace

void installSmallCalendarAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(&smallCalendarFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace diary
