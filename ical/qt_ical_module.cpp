// The iCalendar module: the two commands of the exchange with other calendars, built apart
// from the program with the iCalendar library and loaded only at the first of them
// (qt_calendar_exchange.h), so that a start of the program maps no iCalendar library.
#include <QtGlobal>

#include "ical/qt_ical_commands.h"
#include "ical/series_engine.h"

extern "C" Q_DECL_EXPORT diary::CalendarExchange* rukanote_make_calendar_exchange() {
    return new diary::ical::LinkedCalendarExchange;
}

// The series' work over libical, for a diary that has repeating entries
// (store/qt_series_store.h).
extern "C" Q_DECL_EXPORT diary::series::Engine* rukanote_make_series_engine() {
    return diary::series::makeLinkedEngine().release();
}
