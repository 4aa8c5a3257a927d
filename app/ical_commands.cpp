#include <QAction>
#include <QMenu>

#include "app/commands.h"
#include "context/qt_app_context.h"
#include "ical/qt_calendar_exchange.h"
#include "week/week_window.h"

namespace diary {

void addIcalCommands(Commands& commands) {
    WeekWindow& weekly = commands.weekly();
    AppContext& context = commands.context();
    if (context.calendars == nullptr) return;
    auto item = [&](const char* name, const char* caption) {
        auto* a = new QAction(QString::fromUtf8(caption), weekly.fileMenu);
        a->setObjectName(QLatin1String(name));
        weekly.fileMenu->insertAction(weekly.quitAction, a);
        return a;
    };
    QAction* exportItem = item("mnuFileKakidasi", "iCalendar形式で書き出す(&E)...");
    QAction* importItem = item("mnuFileYomikomi", "iCalendarを読み込む(&I)...");
    QObject::connect(exportItem, &QAction::triggered, &weekly,
                     [&weekly, &context] { context.calendars->exportCalendar(&weekly, context); });
    QObject::connect(importItem, &QAction::triggered, &weekly, [&weekly, &context] {
        context.calendars->importCalendar(&weekly, context, [&weekly] {
            weekly.ShowWeek(weekly.shownMonday(), weekly.holidayList());
        });
    });
}

}  // namespace diary
