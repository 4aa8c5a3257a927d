#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <optional>

#include "app/commands.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "ical/qt_calendar_exchange.h"
#include "store/qt_undo_history.h"
#include "store/undo_step.h"
#include "week/week_window.h"

namespace diary {

void addIcalCommands(Commands& commands) {
    WeekWindow& weekly = commands.weekly();
    AppContext& context = commands.context();
    if (context.calendars == nullptr || !context.calendars->available()) return;
    auto item = [&](const char* name, const char* caption) {
        auto* a = new QAction(QString::fromUtf8(caption), weekly.fileMenu());
        a->setObjectName(QLatin1String(name));
        weekly.fileMenu()->insertAction(weekly.quitAction(), a);
        return a;
    };
    QAction* exportItem = item("mnuFileKakidasi", "iCalendar形式で書き出す(&E)...");
    QAction* importItem = item("mnuFileYomikomi", "iCalendarを読み込む(&I)...");
    QObject::connect(exportItem, &QAction::triggered, &weekly,
                     [&weekly, &context] { context.calendars->exportCalendar(&weekly, context); });
    QObject::connect(importItem, &QAction::triggered, &commands,
                     [&commands] { importCalendarFile(commands, QString()); });
}

void importCalendarFile(Commands& commands, const QString& file) {
    WeekWindow& weekly = commands.weekly();
    AppContext& context = commands.context();
    if (context.calendars == nullptr || !context.calendars->available()) return;
    // The whole import is one step of the history, whatever files it writes.
    std::optional<UndoHistory::Group> group;
    std::optional<UndoHistory::Recording> recording;
    if (context.history && context.store) {
        group.emplace(*context.history, QString::fromStdString(importStepName()));
        recording.emplace(*context.history, *context.store, [](const store::Change& c) {
            return c.file != store::FileKind::Holidays;
        });
    }
    context.calendars->importCalendar(&weekly, context, file, [&weekly] {
        weekly.ShowWeek(weekly.shownMonday(), weekly.holidayList());
    });
}

QString calendarFileArgument(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--home")) {
            ++i;  // its folder
            continue;
        }
        if (a.startsWith(QLatin1Char('-'))) continue;
        return QFileInfo(a).absoluteFilePath();
    }
    return QString();
}

}  // namespace diary
