// The date pickers' calendars read like the diary's weeks: from Monday, Sundays and the
// holidays red, Saturdays plain.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QTextCharFormat>

#include "holidays/qt_holiday_calendar.h"
#include "storage/holiday_file.h"
#include "support/dates_errors.h"
#include "support/fakes.h"
#include "support_qt/qt_app.h"
#include "support_qt/text_colors.h"

namespace diary {
namespace {

using testing::kRed;

bool red(const QCalendarWidget& c, int y, int m, int d) {
    return c.dateTextFormat(QDate(y, m, d)).foreground().color() == kRed;
}

TEST(DiaryCalendar, StartsOnMondayWithSundaysRedAndSaturdaysPlain) {
    testing::qtApp();
    testing::TempHome home;
    QCalendarWidget calendar;
    showAsDiaryCalendar(calendar, home.path(), true);
    EXPECT_EQ(calendar.firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(calendar.weekdayTextFormat(Qt::Sunday).foreground().color(), kRed);
    EXPECT_NE(calendar.weekdayTextFormat(Qt::Saturday).foreground().color(), kRed);
    EXPECT_NE(calendar.weekdayTextFormat(Qt::Monday).foreground().color(), kRed);
    EXPECT_FALSE(std::filesystem::exists(storage::holidayFilePath(home.path())))
        << "a date picker made the holiday file";
}

TEST(DiaryCalendar, MarksTheUsersAndNationalHolidaysOfEachMonthTurnedTo) {
    testing::qtApp();
    testing::TempHome home;
    // The user's holidays recur on their month and day whatever year they were kept in.
    storage::appendHoliday(home.path(), {toOleDate(testing::ymd(1999, 5, 10)), "記念日"});
    storage::appendHoliday(home.path(), {toOleDate(testing::ymd(2001, 12, 24)), "前夜"});
    const struct {
        bool national;
        bool may3, may10, may11, dec23, dec24;
    } cases[] = {
        {true, true, true, false, true, true},
        {false, false, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.national ? "national shown" : "national hidden");
        QCalendarWidget calendar;
        calendar.setSelectedDate(QDate(2004, 5, 1));
        showAsDiaryCalendar(calendar, home.path(), c.national);
        EXPECT_EQ(red(calendar, 2004, 5, 3), c.may3) << "憲法記念日";
        EXPECT_EQ(red(calendar, 2004, 5, 10), c.may10);
        EXPECT_EQ(red(calendar, 2004, 5, 11), c.may11);
        calendar.setCurrentPage(2004, 12);
        EXPECT_EQ(red(calendar, 2004, 12, 23), c.dec23) << "天皇誕生日 of 2004";
        EXPECT_EQ(red(calendar, 2004, 12, 24), c.dec24);
        EXPECT_FALSE(red(calendar, 2004, 5, 10)) << "the former page's marks stay";
    }
}

TEST(DiaryCalendar, AHolidayFileThatCannotBeReadMarksOnlyNationalHolidays) {
    testing::qtApp();
    testing::TempHome home;
    // A folder where the file should be: it cannot be read.
    std::filesystem::create_directory(storage::holidayFilePath(home.path()));
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2004, 1, 15));
    showAsDiaryCalendar(calendar, home.path(), true);
    EXPECT_TRUE(red(calendar, 2004, 1, 1));
    EXPECT_FALSE(red(calendar, 2004, 1, 15));
}

}  // namespace
}  // namespace diary
