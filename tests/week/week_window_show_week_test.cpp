// The start-up's week and what ShowWeek shows: dates, numbers, year and month,
// holidays, the week file and its entries.
#include <gtest/gtest.h>

#include <QLabel>
#include <filesystem>

#include "base/diary_error.h"
#include "support_qt/week_world.h"

namespace diary::testing {
namespace {

namespace fs = std::filesystem;

const QColor kBrightRed(255, 0, 0);

TEST(ShowWeekAtStartUp, ShowsTheWeekThatHoldsToday) {
    struct Case {
        const char* name;
        Date today;
        const char* dates;
        const char* numbers;
        const char* year;
        const char* month;
        const char* file;  // relative to the home
    };
    const Case cases[] = {
        {"Sunday: the week that ends that day", ymd(2003, 12, 28),
         "2003/12/22 2003/12/23 2003/12/24 2003/12/25 2003/12/26 2003/12/27 2003/12/28",
         "22 23 24 25 26 27 28", "2003", "12", "Data/2003/20031222.dat"},
        {"Monday: the week that starts that day", ymd(2003, 12, 29),
         "2003/12/29 2003/12/30 2003/12/31 2004/01/01 2004/01/02 2004/01/03 2004/01/04",
         "29 30 31 1 2 3 4", "2004", "1", "Data/2003/20031229.dat"},
        {"the Thursday names year and month", ymd(2004, 1, 4),
         "2003/12/29 2003/12/30 2003/12/31 2004/01/01 2004/01/02 2004/01/03 2004/01/04",
         "29 30 31 1 2 3 4", "2004", "1", "Data/2003/20031229.dat"},
        {"Thursday 1 May", ymd(2025, 4, 30),
         "2025/04/28 2025/04/29 2025/04/30 2025/05/01 2025/05/02 2025/05/03 2025/05/04",
         "28 29 30 1 2 3 4", "2025", "5", "Data/2025/20250428.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeekWorld w(int(c.today.year()), int(unsigned(c.today.month())),
                    int(unsigned(c.today.day())));
        WeekWindow& f = w.start();
        EXPECT_EQ(w.dates(), QString::fromUtf8(c.dates));
        EXPECT_EQ(w.dayNumbers(), QString::fromUtf8(c.numbers));
        EXPECT_EQ(f.header()->yearLabel()->text(), QString::fromUtf8(c.year));
        EXPECT_EQ(f.header()->monthLabel()->text(), QString::fromUtf8(c.month));
        EXPECT_EQ(f.currentWeekFile(), w.home() / c.file);
        EXPECT_EQ(f.shownMonday(), parseShortDate(f.header()->dateText(1)->text().toStdString()));
        EXPECT_TRUE(w.world.boxes.shown.empty());
    }
}

TEST(ShowWeekAtStartUp, MakesTheFoldersAndTheHolidayFileButNoWeekFile) {
    WeekWorld w(2003, 12, 31);
    WeekWindow& f = w.start();
    EXPECT_TRUE(fs::is_directory(w.home() / "Data" / "2003"));
    EXPECT_FALSE(fs::exists(f.currentWeekFile()));
    ASSERT_TRUE(fs::exists(w.home() / "shukujitu.dat"));
    EXPECT_EQ(fs::file_size(w.home() / "shukujitu.dat"), 0u);
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(f.header()->holidayName(d)->text(), QString());
}

TEST(ShowWeekAtStartUp, SundayIsRedAndWeekdaysKeepTheDefaultColour) {
    WeekWorld w(2003, 12, 31);
    WeekWindow& f = w.start();
    EXPECT_EQ(w.numberColor(7), kBrightRed);
    const QColor defaultText = QLabel().palette().color(QPalette::Text);
    for (int d = 1; d <= 6; ++d) EXPECT_EQ(w.numberColor(d), defaultText) << d;
    // ShowWeek sets weekdays black and leaves Sunday red.
    f.ShowWeek(ymd(2004, 1, 5), f.holidayList());
    for (int d = 1; d <= 6; ++d) EXPECT_EQ(w.numberColor(d), QColor(Qt::black)) << d;
    EXPECT_EQ(w.numberColor(7), kBrightRed);
}

TEST(ShowWeekHolidays, NamesAndRedNumbersWhateverTheYear) {
    WeekWorld w(2003, 12, 31);
    w.addHoliday(ymd(1999, 1, 1), "元日");  // another year: month and day count
    w.addHoliday(ymd(2003, 12, 31), "大晦日");
    w.addHoliday(ymd(2003, 12, 31), "年越し");  // the later one names the day
    w.addHoliday(ymd(2004, 1, 4), "日曜祝日");
    w.addHoliday(ymd(2003, 6, 1), "他の週");
    WeekWindow& f = w.start();
    ASSERT_EQ(f.holidayList().size(), 5u);
    // The names are shown as stored: ten characters with their blanks.
    EXPECT_EQ(f.header()->holidayName(4)->text(), QStringLiteral("元日      "));
    EXPECT_EQ(f.header()->holidayName(3)->text(), QStringLiteral("年越し    "));
    EXPECT_EQ(f.header()->holidayName(7)->text(), QStringLiteral("日曜祝日  "));
    for (int d : {1, 2, 5, 6}) EXPECT_EQ(f.header()->holidayName(d)->text(), QString()) << d;
    EXPECT_EQ(w.numberColor(3), kBrightRed);
    EXPECT_EQ(w.numberColor(4), kBrightRed);
    EXPECT_EQ(w.numberColor(7), kBrightRed);

    // The next week has none of them: its weekday numbers are black again, its names
    // empty, and Sunday stays red.
    f.moveDays(7);
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(f.header()->holidayName(d)->text(), QString()) << d;
    for (int d = 1; d <= 6; ++d) EXPECT_EQ(w.numberColor(d), QColor(Qt::black)) << d;
    EXPECT_EQ(w.numberColor(7), kBrightRed);
}

TEST(ShowWeekHolidays, NoFixedCapacityAndReadOnlyAtStartUp) {
    WeekWorld w(2003, 12, 31);
    for (int i = 0; i < 60; ++i) w.addHoliday(ymd(2003, 6, 1), "詰め物");
    w.addHoliday(ymd(2003, 12, 30), "六十一番目");
    WeekWindow& f = w.start();
    EXPECT_TRUE(w.world.boxes.shown.empty());
    EXPECT_EQ(f.header()->holidayName(2)->text(), QStringLiteral("六十一番目"));
    EXPECT_EQ(w.numberColor(2), kBrightRed);

    // Added after the start: navigation keeps matching the start-up list.
    w.addHoliday(ymd(2004, 1, 6), "後から");
    f.moveDays(7);
    EXPECT_EQ(f.header()->holidayName(2)->text(), QString());
}

TEST(ShowWeekHolidays, TwentyNinthOfFebruaryOnlyInLeapYears) {
    WeekWorld w(2004, 2, 25);
    w.addHoliday(ymd(2000, 2, 29), "閏日");
    WeekWindow& f = w.start();  // week 23..29 February 2004
    EXPECT_EQ(f.header()->holidayName(7)->text(), QStringLiteral("閏日      "));
    f.ShowWeek(ymd(2005, 2, 28), f.holidayList());  // 28 Feb .. 6 Mar 2005
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(f.header()->holidayName(d)->text(), QString()) << d;
}

// A damaged holiday file: a record whose date is no day marks nothing, the records
// around it still do, and a torn last record is left unread.
TEST(ShowWeekHolidays, DamagedHolidayFileShowsWhatCanBeRead) {
    WeekWorld w(2003, 12, 31);
    // 1 January (OLE 37987, any year counts) named "元日" (CP932 8C B3 93 FA) + 6 blanks;
    // then a NaN date; then 31 December 2003 (37986) "大晦日"; then 7 bytes of a record.
    const std::string blanks6(6, ' ');
    const std::string newYear =
        hexBytes("00 00 00 00 60 8C E2 40") + hexBytes("8C B3 93 FA") + blanks6;
    const std::string broken = hexBytes("00 00 00 00 00 00 F8 7F") + std::string(10, ' ');
    const std::string newYearsEve =
        hexBytes("00 00 00 00 40 8C E2 40") + hexBytes("91 E5 8A 41 93 FA") + std::string(4, ' ');
    ASSERT_EQ(newYear.size(), 18u);
    ASSERT_EQ(newYearsEve.size(), 18u);
    writeFileBytes(w.home() / "shukujitu.dat",
                   newYear + broken + newYearsEve + newYear.substr(0, 7));
    WeekWindow& f = w.start();
    EXPECT_TRUE(w.world.boxes.shown.empty());
    EXPECT_EQ(f.holidayList().size(), 3u);
    EXPECT_EQ(f.header()->holidayName(4)->text(), QStringLiteral("元日      "));
    EXPECT_EQ(f.header()->holidayName(3)->text(), QStringLiteral("大晦日    "));
    for (int d : {1, 2, 5, 6, 7}) EXPECT_EQ(f.header()->holidayName(d)->text(), QString()) << d;
}

// Colours of a block by its code: pixels inside the block and on its outline.
TEST(ShowWeekEntries, BlocksInTheColoursOfTheirCodes) {
    struct Case {
        const char* name;
        float code;
        QColor outline;
        QColor fill;
    };
    const Case cases[] = {
        {"black", 0, QColor(0, 0, 0), QColor(192, 192, 192)},
        {"red", 4, QColor(128, 0, 0), QColor(255, 192, 192)},
        {"blue", 1, QColor(0, 0, 128), QColor(128, 128, 255)},
        {"another palette code", 2, QColor(0, 128, 0), QColor(192, 192, 192)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeekWorld w(2003, 12, 31);
        const Date monday = ymd(2003, 12, 29);
        w.addEntry(monday, 3, 9, 0, 11, 0, c.code, "会議です");  // Wednesday 1650..2250
        w.start();
        const double x = week::columnX(3);
        EXPECT_EQ(w.areaPixel(x + 25, 1950), c.fill);
        EXPECT_EQ(w.areaPixel(x + 25, 1660), c.fill);
        EXPECT_EQ(w.areaPixel(x, 1950), c.outline);
        // The right edge below the label (which begins on it).
        EXPECT_EQ(w.areaPixel(x + 50, 1700), c.outline);
        EXPECT_EQ(w.areaPixel(x + 25, 1650), c.outline);
        EXPECT_EQ(w.areaPixel(x + 25, 2250), c.outline);
        // Around the block the area is white.
        EXPECT_EQ(w.areaPixel(x - 40, 1950), QColor(Qt::white));
        EXPECT_EQ(w.areaPixel(x + 25, 1600), QColor(Qt::white));
        // After drawing the area's fill is light grey again.
        EXPECT_EQ(w.form->entryArea()->canvas().fillColor(), QColor(192, 192, 192));
    }
}

TEST(ShowWeekEntries, LabelStandsRightOfTheBlockWithFiveCharacters) {
    WeekWorld w(2003, 12, 31);
    const Date monday = ymd(2003, 12, 29);
    w.addEntry(monday, 1, 10, 0, 12, 0, 4, "ABCDEFGHIJ");  // Monday 1950..2550
    WeekWindow& f = w.start();
    const double x = week::columnX(1);
    const double top = (1950 + 2550) / 2.0 - 70;
    Canvas& area = f.entryArea()->canvas();
    const QFont saved = area.font();
    area.setFontSize(7);
    const double five = area.textWidth(QStringLiteral("ABCDE"));
    area.setFont(saved);
    EXPECT_TRUE(w.anyDarkPixel(x + 70, top, x + 50 + five, top + 150));
    // Nothing beyond the fifth character, nothing above the label's top.
    EXPECT_FALSE(w.anyDarkPixel(x + 50 + five + 30, top, x + 50 + five + 400, top + 150));
    EXPECT_FALSE(w.anyDarkPixel(x + 70, top - 100, x + 400, top - 20));
}

TEST(ShowWeekEntries, LaterRecordsCoverEarlierOnesAndShowWeekClearsTheArea) {
    WeekWorld w(2003, 12, 31);
    const Date monday = ymd(2003, 12, 29);
    w.addEntry(monday, 2, 9, 0, 12, 0, 4, "");
    w.addEntry(monday, 2, 10, 0, 11, 0, 1, "");
    WeekWindow& f = w.start();
    const double x = week::columnX(2) + 25;
    EXPECT_EQ(w.areaPixel(x, week::yOfTime(9, 30)), QColor(255, 192, 192));
    EXPECT_EQ(w.areaPixel(x, week::yOfTime(10, 30)), QColor(128, 128, 255));

    f.moveDays(7);
    EXPECT_EQ(w.areaPixel(x, week::yOfTime(10, 30)), QColor(Qt::white));
    f.moveDays(-7);
    EXPECT_EQ(w.areaPixel(x, week::yOfTime(10, 30)), QColor(128, 128, 255));
}

TEST(ShowWeekEntries, NoFixedCapacity) {
    WeekWorld w(2003, 12, 31);
    const Date monday = ymd(2003, 12, 29);
    for (int i = 0; i < 120; ++i) w.addEntry(monday, 1, 8, 0, 8, 30, 0, "");
    w.addEntry(monday, 7, 15, 0, 16, 0, 4, "最後");  // record 121
    w.start();
    EXPECT_TRUE(w.world.boxes.shown.empty());
    EXPECT_EQ(w.areaPixel(week::columnX(7) + 25, week::yOfTime(15, 30)), QColor(255, 192, 192));
}

// A damaged colour code is drawn black on grey, and the records after it still are.
TEST(ShowWeekEntries, DamagedColourCodeAndLaterRecordsDrawn) {
    WeekWorld w(2003, 12, 31);
    const Date monday = ymd(2003, 12, 29);
    w.addEntry(monday, 1, 9, 0, 10, 0, 99, "壊れ");
    w.addEntry(monday, 2, 9, 0, 10, 0, 4, "次");
    w.start();
    EXPECT_TRUE(w.world.boxes.shown.empty());
    const double y = week::yOfTime(9, 30);
    EXPECT_EQ(w.areaPixel(week::columnX(1) + 25, y), QColor(192, 192, 192));
    EXPECT_EQ(w.areaPixel(week::columnX(1), y), QColor(0, 0, 0));
    EXPECT_EQ(w.areaPixel(week::columnX(2) + 25, y), QColor(255, 192, 192));
    EXPECT_EQ(w.areaPixel(week::columnX(2), y), QColor(128, 0, 0));
}

// A truncated file: its whole records are drawn, the torn tail is left unread.
TEST(ShowWeekEntries, TruncatedWeekFileShowsItsWholeRecords) {
    WeekWorld w(2003, 12, 31);
    const Date monday = ymd(2003, 12, 29);
    storage::makeWeekFolders(w.home(), monday);
    // x = 1330 (Tuesday), y1 = 1650, y2 = 1950, colour 4.0f, text "AB" + 38 blanks,
    // date 37984 (30 December 2003); then 20 bytes of a second record.
    std::string record = hexBytes("32 05 72 06 9E 07 00 00 80 40 41 42");
    record += std::string(38, ' ');
    record += hexBytes("00 00 00 00 20 8C E2 40");
    ASSERT_EQ(record.size(), 58u);
    writeFileBytes(storage::weekFilePath(w.home(), monday), record + record.substr(0, 20));
    w.start();
    EXPECT_TRUE(w.world.boxes.shown.empty());
    EXPECT_EQ(w.areaPixel(1330 + 25, 1800), QColor(255, 192, 192));
}

// A week file that cannot be read: the common error report, with what was set before.
TEST(ShowWeekEntries, UnreadableWeekFileIsReported) {
    WeekWorld w(2003, 12, 31);
    fs::create_directories(storage::weekFilePath(w.home(), ymd(2003, 12, 29)));  // a folder
    WeekWindow& f = w.start();
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    const auto& box = w.world.boxes.shown[0];
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("エラー番号")));
    EXPECT_TRUE(box.text.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.title, QString());
    EXPECT_TRUE(reportedIn(box, f));
    EXPECT_EQ(f.header()->dateText(1)->text(), QStringLiteral("2003/12/29"));
    EXPECT_EQ(f.header()->monthLabel()->text(), QStringLiteral("1"));
}

}  // namespace
}  // namespace diary::testing
