#include "holidays/qt_holiday_calendar.h"

#include <QCalendarWidget>
#include <QTextCharFormat>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "base/diary_error.h"
#include "drawing/qt_palette.h"
#include "holidays/national_holidays.h"
#include "storage/holiday_file.h"

namespace diary {
namespace {

// The month-day keys ("MM/dd") of the user's holidays; none when the file is not there.
std::set<std::string> userHolidayKeys(const std::filesystem::path& home) {
    std::set<std::string> keys;
    std::error_code ec;
    if (!std::filesystem::exists(storage::holidayFilePath(home), ec)) return keys;
    try {
        for (const storage::HolidayRecord& h : storage::readHolidays(home)) {
            if (std::optional<std::string> key = storage::holidayKey(h)) keys.insert(*key);
        }
    } catch (const DiaryError&) {
        keys.clear();
    }
    return keys;
}

QString monthDayKey(const QDate& d) {
    return QStringLiteral("%1/%2")
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// Marks the holidays of the month shown and the days of its neighbours that the page
// shows too.
void markPage(QCalendarWidget& calendar, const std::set<std::string>& userKeys, bool nationalShown,
              int year, int month) {
    calendar.setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat red;
    red.setForeground(toQColor(kBrightRed));
    const QDate first = QDate(year, month, 1).addMonths(-1);
    const QDate last = QDate(year, month, 1).addMonths(2).addDays(-1);
    if (!first.isValid() || !last.isValid()) return;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        if (userKeys.count(monthDayKey(d).toStdString())) calendar.setDateTextFormat(d, red);
    }
    if (!nationalShown) return;
    for (const holidays::NationalHoliday& h :
         holidays::nationalHolidaysBetween(makeDate(first.year(), first.month(), first.day()),
                                           makeDate(last.year(), last.month(), last.day()))) {
        calendar.setDateTextFormat(QDate(yearOf(h.date), monthOf(h.date), dayOf(h.date)), red);
    }
}

}  // namespace

void showAsDiaryCalendar(QCalendarWidget& calendar, const std::filesystem::path& home,
                         bool nationalShown) {
    calendar.setFirstDayOfWeek(Qt::Monday);
    QTextCharFormat sunday = calendar.weekdayTextFormat(Qt::Sunday);
    sunday.setForeground(toQColor(kBrightRed));
    calendar.setWeekdayTextFormat(Qt::Sunday, sunday);
    QTextCharFormat saturday = calendar.weekdayTextFormat(Qt::Saturday);
    saturday.setForeground(calendar.palette().color(QPalette::Text));
    calendar.setWeekdayTextFormat(Qt::Saturday, saturday);

    const std::set<std::string> keys = userHolidayKeys(home);
    markPage(calendar, keys, nationalShown, calendar.yearShown(), calendar.monthShown());
    QObject::connect(&calendar, &QCalendarWidget::currentPageChanged, &calendar,
                     [&calendar, keys, nationalShown](int year, int month) {
                         markPage(calendar, keys, nationalShown, year, month);
                     });
}

}  // namespace diary
