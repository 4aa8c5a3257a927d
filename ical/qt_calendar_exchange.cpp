#include "ical/qt_calendar_exchange.h"

#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "platform/qt_modules.h"

namespace diary {

namespace {
const QString kModule = QStringLiteral("rukanote-ical");
}  // namespace

LoadedCalendarExchange::LoadedCalendarExchange(QStringList folders)
    : folders_(std::move(folders)) {}

LoadedCalendarExchange::~LoadedCalendarExchange() = default;

QString LoadedCalendarExchange::moduleFileName() {
    return diary::moduleFileName(kModule);
}

CalendarExchange& LoadedCalendarExchange::module() {
    if (!loaded_) {
        using Make = CalendarExchange* (*)();
        const auto make = reinterpret_cast<Make>(
            loadModuleFunction(folders_, kModule, "rukanote_make_calendar_exchange",
                               err::FileNotFound, QStringLiteral("iCalendar")));
        loaded_.reset(make());
    }
    return *loaded_;
}

bool LoadedCalendarExchange::available() const {
    return moduleFound(folders_, kModule);
}

void LoadedCalendarExchange::exportCalendar(QWidget* window, AppContext& context) {
    CalendarExchange* exchange = nullptr;
    if (reportErrors(window, context.boxes, [&] { exchange = &module(); })) {
        exchange->exportCalendar(window, context);
    }
}

void LoadedCalendarExchange::importCalendar(QWidget* window, AppContext& context,
                                            const QString& file,
                                            const std::function<void()>& redraw) {
    CalendarExchange* exchange = nullptr;
    if (reportErrors(window, context.boxes, [&] { exchange = &module(); })) {
        exchange->importCalendar(window, context, file, redraw);
    }
}

}  // namespace diary
