// The search over the whole diary: the item "検索(&F)..." (Ctrl+F) of the Move menu in the
// weekly and in the month window. A picked entry is shown in its week in the weekly window,
// a picked memo in its month in the month window; each is marked there for a moment.
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "app/commands.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "memo/month_window.h"
#include "search/search_dialog.h"
#include "storage/holiday_file.h"
#include "week/week_window.h"
#include "widgets/qt_dialog_place.h"

namespace diary {
namespace {

// The last query and its current row, kept on the commands object for the next opening
// of the dialog in either window, for as long as the program runs.
const char* const kLastQuery = "searchLastQuery";
const char* const kLastRow = "searchLastRow";

void addSearchItem(Commands& commands, QMenu* moveMenu, QWidget& window) {
    moveMenu->addSeparator();
    QAction* item = moveMenu->addAction(QStringLiteral("検索(&F)..."));
    item->setObjectName(QStringLiteral("mnuIdoukensaku"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    QObject::connect(item, &QAction::triggered, &commands,
                     [&commands, &window] { openSearch(commands, window); });
}

}  // namespace

void openSearch(Commands& commands, QWidget& window) {
    SearchDialog dialog(commands.context(), &window);
    dialog.restore(commands.property(kLastQuery).toString(), commands.property(kLastRow).toInt());
    // Beside the window, not over it: the month or week it shows stays readable.
    placeBeside(dialog, window);
    const int answer = dialog.exec();
    commands.setProperty(kLastQuery, dialog.query());
    commands.setProperty(kLastRow, dialog.currentRow());
    if (answer != QDialog::Accepted || !dialog.picked()) return;
    const search::Hit hit = *dialog.picked();
    WeekWindow& weekly = commands.weekly();
    if (hit.kind == search::HitKind::Entry) {
        // As the go-to-date dialog does: the week with the holidays read afresh.
        const bool shown = reportErrors(&window, commands.context().boxes, [&] {
            weekly.ShowWeek(hit.week, storage::readHolidays(commands.context().home));
        });
        if (!shown) return;
        if (MonthWindow* month = commands.monthWindow(); month && month->isVisible())
            month->backToWeek();
        weekly.highlightEntry(hit.x, hit.y1, hit.y2);
        return;
    }
    MonthWindow* month = commands.monthWindow();
    if (!month || !month->isVisible()) {
        commands.showMonthWindow();
        month = commands.monthWindow();
    }
    if (month) month->showMonthOf(hit.date);
}

void addSearchCommands(Commands& commands) {
    addSearchItem(commands, commands.weekly().moveMenu(), commands.weekly());
}

void addSearchCommands(Commands& commands, MonthWindow& month) {
    addSearchItem(commands, month.moveMenu, month);
}

}  // namespace diary
