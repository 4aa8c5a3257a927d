// The pointer's tip over the week area: over an entry, its times and its whole text.
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "drawing/qt_canvas_view.h"
#include "storage/week_file.h"
#include "store/qt_series_store.h"
#include "week/entry_tip.h"
#include "week/span_pick.h"
#include "week/week_entry_area.h"

namespace diary {

bool WeekEntryArea::showEntryTip(const QHelpEvent& event) {
    const QPointF view = toView(event.pos());
    std::vector<storage::ScheduleRecord> records;
    try {
        // Read only: a hover never makes the week's file.
        records = storage::readWeek(weekFile_, storage::IfMissing::ReadEmpty);
    } catch (const DiaryError&) {
        // A file that cannot be read gives no tip; a click on the entry reports why.
        records.clear();
    }
    const std::size_t n = week::hitRecord(records, view.x(), view.y());
    if (n == 0) return false;
    const storage::ScheduleRecord& r = records[n - 1];
    // The tip stays while the pointer stays where a click finds the same entry: across
    // its column's band, over its box (a flat block a little above and below its line).
    const week::ViewRect box = week::entryPlace(r).box;
    const double left = week::columnLeft(*week::columnOfX(view.x()));
    const double reach = box.y1 == box.y2 ? week::kFlatHitReach : 0;
    const QRect place(toWidget(left, box.y1 - reach),
                      toWidget(left + week::kColumnWidth, box.y2 + reach));
    std::string tip = week::entryTipText(r);
    // An occurrence of a repeating entry names its rule on a line of its own.
    if (context_.series) {
        if (const auto o = context_.series->occurrenceOf(monday(), r))
            tip += "\n" + context_.series->ruleTextOf(o->uid);
    }
    const QString text =
        Qt::convertFromPlainText(QString::fromStdString(tip), Qt::WhiteSpaceNormal);
    QToolTip::showText(event.globalPos(), text, this, place);
    return true;
}

}  // namespace diary
