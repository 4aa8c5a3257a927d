// National holidays in the windows: the weekly window's day numbers and holiday labels,
// the month window's day numbers and small calendars, the menu item that shows and hides
// them in both windows at once, and the printed week, which shows none of them.
#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QSet>
#include <filesystem>

#include "app/commands.h"
#include "drawing/qt_canvas.h"
#include "holidays/qt_national_holiday_setting.h"
#include "memo/memo_world.h"
#include "memo/month_window.h"
#include "printing/qt_printer.h"
#include "printing/qt_week_print.h"
#include "storage/holiday_file.h"
#include "support_qt/pdf_tools.h"
#include "support_qt/text_colors.h"
#include "support_qt/week_world.h"

namespace diary {
namespace {

using testing::kBlack;
using testing::kRed;
using testing::MemoWorld;
using testing::WeekWorld;
using testing::ymd;

// The checkable menu item 「国民の祝日を表示」 of a window.
QAction* kokumin(const QWidget& window) {
    QAction* item = window.findChild<QAction*>(QStringLiteral("mnuFileKokumin"));
    EXPECT_NE(item, nullptr);
    return item;
}

// A month world whose weekly window is built anew after national holidays were switched
// on in the user's settings, so it starts with them shown.
void restartShown(MemoWorld& w) {
    keepNationalHolidaysShown(&w.world.userSettings, true);
    w.weekWindow = std::make_unique<WeekWindow>(w.world.context);
    w.commands = &wireCommands(*w.weekWindow);
    w.weekWindow->startUp();
    w.weekWindow->show();
}

// The day labels of the shown week as "name|red" per day, Monday first ("" for none).
QStringList weekMarks(const WeekWorld& w) {
    QStringList out;
    for (int d = 1; d <= 7; ++d) {
        const bool red = w.numberColor(d) == kRed;
        out << w.form->header()->holidayName(d)->text() +
                   (red ? QStringLiteral("|red") : QString());
    }
    return out;
}

// A weekly window with national holidays shown, started on today's week.
struct NationalWeek : WeekWorld {
    NationalWeek(int y, int m, int d) : WeekWorld(y, m, d) {
        keepNationalHolidaysShown(&world.userSettings, true);
        start();
    }
};

TEST(NationalHolidaysInTheWeek, NamesAndRedNumbers_AlsoAfterNavigation) {
    NationalWeek w(2026, 9, 16);  // week of Monday 14 September 2026: no holiday
    EXPECT_EQ(weekMarks(w), (QStringList{"", "", "", "", "", "", "|red"}));

    w.form->moveDays(7);  // 21 September: a Monday holiday, a day between, the equinox
    EXPECT_EQ(weekMarks(w),
              (QStringList{"敬老の日|red", "休日|red", "秋分の日|red", "", "", "", "|red"}));

    // 4 May 2026: the substitute for Sunday 3 May falls on Wednesday, after two holidays.
    w.form->ShowWeek(ymd(2026, 5, 4), w.form->holidayList());
    EXPECT_EQ(weekMarks(w),
              (QStringList{"みどりの日|red", "こどもの日|red", "休日|red", "", "", "", "|red"}));
    w.form->moveDays(-7);  // 27 April: Wednesday 29 April and Sunday 3 May
    EXPECT_EQ(weekMarks(w), (QStringList{"", "", "昭和の日|red", "", "", "", "憲法記念日|red"}));
    w.form->moveDays(28);  // 25 May: none again, the weekday numbers black
    EXPECT_EQ(weekMarks(w), (QStringList{"", "", "", "", "", "", "|red"}));
    // A Happy Monday holiday of another year, reached by moving a month at a time.
    w.form->ShowWeek(ymd(2000, 1, 3), w.form->holidayList());
    w.form->moveDays(7);
    EXPECT_EQ(w.form->header()->holidayName(1)->text(), QStringLiteral("成人の日"));
    EXPECT_EQ(w.numberColor(1), kRed);
}

TEST(NationalHolidaysInTheWeek, TheUsersOwnHolidayOnTheSameDayGivesItsName) {
    WeekWorld w(2026, 9, 16);
    keepNationalHolidaysShown(&w.world.userSettings, true);
    w.addHoliday(ymd(1999, 9, 21), "敬老会");  // a national holiday in 2026
    w.addHoliday(ymd(1999, 9, 25), "誕生日");  // a day of its own
    w.start();
    w.form->moveDays(7);
    EXPECT_EQ(weekMarks(w), (QStringList{"敬老会    |red", "休日|red", "秋分の日|red", "",
                                         "誕生日    |red", "", "|red"}));
    EXPECT_EQ(w.form->header()->holidayName(1)->toolTip(), QStringLiteral("敬老会"));

    // Hidden, the national days go and the user's list stays as it was.
    kokumin(*w.form)->trigger();
    EXPECT_EQ(weekMarks(w),
              (QStringList{"敬老会    |red", "", "", "", "誕生日    |red", "", "|red"}));
    EXPECT_EQ(std::filesystem::file_size(storage::holidayFilePath(w.home())), 2u * 18)
        << "national holidays are never written into the holiday file";
}

// A name wider than its label takes the room of its day column, and one wider than that
// is shortened at whole characters; the label's tooltip holds the whole name.
TEST(NationalHolidaysInTheWeek, LongNamesTakeTheirColumnOrAreShortened) {
    NationalWeek w(2019, 10, 16);  // 14 October 2019 and its two names
    QLabel* monday = w.form->header()->holidayName(1);
    const QString full = QStringLiteral("体育の日（スポーツの日）");
    EXPECT_EQ(monday->toolTip(), full);
    EXPECT_EQ(monday->text(), QStringLiteral("体育の日")) << "the part before the brackets";

    w.form->ShowWeek(ymd(2019, 4, 29), w.form->holidayList());
    QLabel* wednesday = w.form->header()->holidayName(3);  // 1 May 2019
    const QString enthronement = QStringLiteral("休日（祝日扱い）");
    EXPECT_EQ(wednesday->toolTip(), enthronement);
    const QFontMetrics metrics(wednesday->font());
    const QString shown = wednesday->text();
    EXPECT_TRUE(shown == enthronement || shown == QStringLiteral("休日") ||
                shown.endsWith(QChar(0x2026)))
        << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), wednesday->width()) << "shown whole";
    // Within the day's column: clear of the separators at 2120 and 3120 twips.
    EXPECT_GE(wednesday->x(), twipsToPixels(2120));
    EXPECT_LE(wednesday->x() + wednesday->width(), twipsToPixels(3120));
    // A short name keeps the label's own place.
    EXPECT_EQ(w.form->header()->holidayName(1)->text(), QStringLiteral("昭和の日"));
    EXPECT_EQ(w.form->header()->holidayName(1)->geometry().size(),
              w.form->header()->holidayName(4)->geometry().size());
}

// Day numbers of the month window that are red.
std::vector<int> redDays(const MonthWindow& f) {
    std::vector<int> out;
    for (int d = 1; d <= 31; ++d) {
        if (testing::textColor(f.Label1[static_cast<std::size_t>(d)]) == kRed) out.push_back(d);
    }
    return out;
}

// The x range (device pixels) of the pixels that differ between two images; {-1, -1} when
// they are equal.
std::pair<int, int> differingColumns(const QImage& a, const QImage& b) {
    std::pair<int, int> range{-1, -1};
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            if (range.first < 0 || x < range.first) range.first = x;
            range.second = std::max(range.second, x);
        }
    }
    return range;
}

// The menu item, in either window, shows and hides the national holidays in both at once
// and keeps the choice in the user's settings, not in the diary's folder.
TEST(NationalHolidaysMenuItem, SwitchesBothWindowsAtOnceAndIsKept) {
    MemoWorld w(2026, 9, 16);
    restartShown(w);
    WeekWindow& week = *w.weekWindow;
    ASSERT_TRUE(kokumin(week)->isCheckable());
    EXPECT_TRUE(kokumin(week)->isChecked());
    week.moveDays(7);                    // 21 September 2026
    MonthWindow& month = w.openMonth();  // September 2026, August and October beside it
    EXPECT_TRUE(kokumin(month)->isChecked());
    EXPECT_EQ(redDays(month), (std::vector<int>{6, 13, 20, 21, 22, 23, 27}));
    const QImage augustShown = month.Picture3->canvas().image();
    const QImage octoberShown = month.Picture4->canvas().image();

    kokumin(month)->trigger();  // off, from the month window
    EXPECT_FALSE(kokumin(month)->isChecked());
    EXPECT_FALSE(kokumin(week)->isChecked());
    EXPECT_EQ(redDays(month), (std::vector<int>{6, 13, 20, 27})) << "Sundays only";
    for (int d = 1; d <= 3; ++d) {
        EXPECT_EQ(week.header()->holidayName(d)->text(), QString()) << d;
        EXPECT_EQ(testing::textColor(week.header()->dayNumber(d)), kBlack) << d;
    }
    EXPECT_FALSE(nationalHolidaysShownSetting(&w.world.userSettings));

    // The small calendars lose exactly the holiday's cell: 11 August 2026 is a Tuesday,
    // 12 October a Monday (three text columns a weekday).
    const double column = month.Picture3->canvas().textWidth(QStringLiteral("0"));
    const auto tuesday = differingColumns(augustShown, month.Picture3->canvas().image());
    EXPECT_GE(tuesday.first,
              static_cast<int>(month.Picture3->canvas().toDevice(3 * column, 0).x()));
    EXPECT_LE(tuesday.second,
              static_cast<int>(month.Picture3->canvas().toDevice(6 * column, 0).x()));
    const auto mondayCells = differingColumns(octoberShown, month.Picture4->canvas().image());
    EXPECT_GE(mondayCells.first, 0) << "12 October is no longer red";
    EXPECT_LE(mondayCells.second,
              static_cast<int>(month.Picture4->canvas().toDevice(3 * column, 0).x()));

    kokumin(week)->trigger();  // on again, from the weekly window
    EXPECT_TRUE(kokumin(month)->isChecked());
    EXPECT_EQ(redDays(month), (std::vector<int>{6, 13, 20, 21, 22, 23, 27}));
    EXPECT_TRUE(month.Picture3->canvas().image() == augustShown);
    EXPECT_TRUE(month.Picture4->canvas().image() == octoberShown);
    EXPECT_EQ(week.header()->holidayName(1)->text(), QStringLiteral("敬老の日"));

    // Navigation in the month window marks the new months too.
    month.nextMonth();  // October 2026: スポーツの日 on Monday 12
    EXPECT_EQ(redDays(month), (std::vector<int>{4, 11, 12, 18, 25}));

    // The diary's folder holds only the diary's own files.
    for (const auto& entry : std::filesystem::directory_iterator(w.home())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "shukujitu.dat" || name == "Data" || name == "RukaNote.ini") << name;
    }
}

TEST(NationalHolidaysMenuItem, ShownWithoutAStoredChoice_HiddenChoiceKeptForTheNextStart) {
    testing::TempHome config;
    const QString file = QString::fromStdString((config.path() / "user.ini").string());
    {
        QSettings fresh(file, QSettings::IniFormat);
        EXPECT_TRUE(nationalHolidaysShownSetting(&fresh)) << "nothing stored: shown";
        EXPECT_TRUE(nationalHolidaysShownSetting(nullptr)) << "no settings: shown";
        WeekWorld w(2026, 1, 14);  // the week of 成人の日, 12 January 2026
        w.world.context.userSettings = &fresh;
        w.start();
        EXPECT_TRUE(kokumin(*w.form)->isChecked());
        EXPECT_EQ(w.form->header()->holidayName(1)->text(), QStringLiteral("成人の日"));
        kokumin(*w.form)->trigger();
    }
    QSettings again(file, QSettings::IniFormat);
    WeekWorld next(2026, 1, 14);
    next.world.context.userSettings = &again;
    next.start();
    EXPECT_FALSE(kokumin(*next.form)->isChecked());
    EXPECT_EQ(next.form->header()->holidayName(1)->text(), QString());
    EXPECT_EQ(next.numberColor(1), kBlack);
}

TEST(NationalHolidaysInTheMonth, TheJumpToAWeekMarksItsNationalHolidays) {
    MemoWorld w(2026, 9, 2);
    restartShown(w);
    MonthWindow& month = w.openMonth();  // September 2026
    month.jumpToWeek(23);
    EXPECT_EQ(w.weekWindow->header()->holidayName(3)->text(), QStringLiteral("秋分の日"));
    EXPECT_EQ(testing::textColor(w.weekWindow->header()->dayNumber(3)), kRed);
}

TEST(NationalHolidaysInPrint, ThePrintedWeekStaysBlackWithoutNames) {
    if (!testing::havePopplerTools()) GTEST_SKIP() << "pdftotext/pdftoppm not installed";
    WeekWorld w(2026, 9, 23);  // 敬老の日, 休日 and 秋分の日 on Monday to Wednesday
    keepNationalHolidaysShown(&w.world.userSettings, true);
    const QString pdfPath = QString::fromStdString((w.world.userConfig.path() / "p.pdf").string());
    PdfFilePrinter pdf(pdfPath);
    w.world.context.printer = &pdf;
    w.start();
    ASSERT_EQ(w.form->header()->holidayName(1)->text(), QStringLiteral("敬老の日"));
    printWeek(*w.form, PrintLayout::Compact);
    ASSERT_TRUE(std::filesystem::exists(pdfPath.toStdString()));
    const QSet<QString> words = testing::pdfWords(pdfPath);
    EXPECT_TRUE(words.contains(QStringLiteral("21")) && words.contains(QStringLiteral("MON")));
    for (const char* name : {"敬老の日", "休日", "秋分の日"}) {
        EXPECT_FALSE(words.contains(QString::fromUtf8(name))) << name;
    }
    const QImage page = testing::pdfRaster(pdfPath, 100, false);
    ASSERT_FALSE(page.isNull());
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb px = page.pixel(x, y);
            coloured += std::abs(qRed(px) - qGreen(px)) > 8 || std::abs(qGreen(px) - qBlue(px)) > 8;
        }
    }
    EXPECT_EQ(coloured, 0) << "the holidays' numbers print black";
}

}  // namespace
}  // namespace diary
