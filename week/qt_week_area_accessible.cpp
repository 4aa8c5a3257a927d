#include "week/qt_week_area_accessible.h"

#include <QAccessible>
#include <QPointer>
#include <vector>

#include "base/dates.h"
#include "drawing/qt_canvas_view.h"
#include "storage/week_file.h"
#include "week/entry_tip.h"
#include "week/key_cursor.h"
#include "week/span_pick.h"
#include "week/week_entry_area.h"
#include "week/week_geometry.h"
#include "widgets/qt_accessible_items.h"

namespace diary {
namespace {

QString dayText(Date day) {
    return QString::fromStdString(monthDayWeekdayText(day));
}

QString clockText(double y) {
    const week::TimeOfDay t = week::typedTime(y);
    return QStringLiteral("%1:%2").arg(t.hour).arg(t.minute, 2, 10, QLatin1Char('0'));
}

class AccessibleWeekArea : public AccessibleItemsArea {
  public:
    explicit AccessibleWeekArea(WeekEntryArea* area)
        : AccessibleItemsArea(area, QAccessible::List, QStringLiteral("週の予定"),
                              QAccessible::ListItem),
          area_(area) {}

  protected:
    // The week's entries in file order, then the keyboard cursor's slot while it shows.
    std::vector<AccessibleItem> shownItems() const override {
        std::vector<AccessibleItem> items;
        if (!area_) return items;
        const WeekEntryArea* view = area_;
        const auto place = [view](double x1, double y1, double x2, double y2) {
            return QRect(view->toWidget(x1, y1), view->toWidget(x2, y2)).normalized();
        };
        const Date monday = area_->monday();
        std::vector<storage::ScheduleRecord> records;
        try {
            records = storage::readWeek(area_->weekFile(), storage::IfMissing::ReadEmpty);
        } catch (...) {
            // An unreadable week shows no entries to a reader either.
        }
        for (const storage::ScheduleRecord& r : records) {
            const std::optional<int> column = week::columnOfX(r.x);
            if (!column) continue;
            QString tip = QString::fromStdString(week::entryTipText(r));
            tip.replace(QLatin1Char('\n'), QLatin1Char(' '));
            const week::ViewRect box = week::entryPlace(r).box;
            // The block and its label, as far as the column reaches.
            items.push_back(
                {dayText(addDays(monday, *column - 1)) + QLatin1Char(' ') + tip.trimmed(),
                 place(box.x1, box.y1, box.x1 + week::kColumnWidth - 260, box.y2)});
        }
        if (const std::optional<week::KeySlot> k = area_->keySlot()) {
            const double left = week::columnLeft(k->day);
            items.push_back(
                {dayText(addDays(monday, k->day - 1)) + QLatin1Char(' ') + clockText(k->top),
                 place(left, k->top, left + week::kColumnWidth, k->bottom()), true});
        }
        return items;
    }

  private:
    QPointer<WeekEntryArea> area_;
};

QAccessibleInterface* weekAreaFactory(const QString&, QObject* object) {
    auto* area = qobject_cast<WeekEntryArea*>(object);
    return area ? new AccessibleWeekArea(area) : nullptr;
}

}  // namespace

void installWeekAreaAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(&weekAreaFactory);
        return true;
    }();
    (void)installed;
}

void keySlotMoved(WeekEntryArea& area) {
    if (!QAccessible::isActive()) return;
    auto* items = dynamic_cast<AccessibleWeekArea*>(QAccessible::queryAccessibleInterface(&area));
    if (!items) return;
    const int slot = items->focusedIndex();
    if (slot < 0) return;
    QAccessibleEvent focus(&area, QAccessible::Focus);
    focus.setChild(slot);
    QAccessible::updateAccessibility(&focus);
}

}  // namespace diary
