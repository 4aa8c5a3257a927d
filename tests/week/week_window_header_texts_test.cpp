// The weekly header's texts, read from the drawn pixels: the day number, the holiday name,
// the weekday name and the 六曜 of a day never cover one another, with the longest
// national holiday names; the 六曜's tooltip and the era year beside the year.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>

#include "drawing/qt_canvas.h"
#include "holidays/qt_national_holiday_setting.h"
#include "support_qt/dark_box.h"
#include "support_qt/week_world.h"
#include "week/week_header.h"

namespace diary {
namespace {

using testing::WeekWorld;
using testing::ymd;

// The box of the pixels that differ between two grabs of the same place.
QRect differing(const QImage& a, const QImage& b, QPoint origin) {
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
        }
    }
    return box.translated(origin);
}

struct DayInk {
    QRect number, holiday, rokuyou, weekday;
};

// The header cell of day d (1 = Monday) in the form's pixels, inside its lines (the frame
// 3 pixels wide at 100 %, the borders 1, both as wide as the scale makes them).
QRect cellOf(int d) {
    const int frame = twipsToPixels(45);
    const int line = twipsToPixels(30);
    const int left =
        d == 1 ? twipsToPixels(95) + frame : twipsToPixels(1120 + 1000 * (d - 2)) + line;
    const int right =
        d == 7 ? twipsToPixels(7130) - frame : twipsToPixels(1120 + 1000 * (d - 1)) - line;
    return QRect(QPoint(left, twipsToPixels(580) + frame),
                 QPoint(right, twipsToPixels(1095) - line));
}

// The ink of each text of day d: a label's is what changes when its text is taken away;
// the weekday name's is what is not white in the cell with the labels hidden.
DayInk inkOf(WeekWindow& f, int d) {
    const QRect cell = cellOf(d);
    auto grab = [&] { return f.formSurface()->grab(cell).toImage(); };
    auto labelInk = [&](QLabel* label) {
        const QImage with = grab();
        const QString text = label->text();
        label->setText(QString());
        const QImage without = grab();
        label->setText(text);
        return differing(with, without, cell.topLeft());
    };
    DayInk ink;
    ink.number = labelInk(f.header()->dayNumber(d));
    ink.holiday = labelInk(f.header()->holidayName(d));
    ink.rokuyou = labelInk(f.header()->rokuyo(d));
    QLabel* labels[] = {f.header()->dayNumber(d), f.header()->holidayName(d),
                        f.header()->rokuyo(d)};
    std::vector<bool> wasHidden;
    for (QLabel* l : labels) {
        wasHidden.push_back(l->isHidden());
        l->hide();
    }
    const QImage bare = grab();
    for (int y = 0; y < bare.height(); ++y) {
        for (int x = 0; x < bare.width(); ++x) {
            if (bare.pixel(x, y) != qRgb(255, 255, 255)) ink.weekday |= QRect(x, y, 1, 1);
        }
    }
    ink.weekday.translate(cell.topLeft());
    for (std::size_t i = 0; i < std::size(labels); ++i) labels[i]->setHidden(wasHidden[i]);
    return ink;
}

std::string boxText(const QRect& r) {
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " .. " +
           std::to_string(r.right()) + "," + std::to_string(r.bottom());
}

// The height of the ink of the first hour number of `strip` (every number has the same):
// its dark pixels above the middle between the first two numbers (at 800 and 1100).
int stripInkHeight(CanvasView& strip) {
    const Canvas& c = strip.canvas();
    const int middle = strip.toWidget(c.scaleLeft(), c.scaleTop() + 400).y();
    return testing::darkBox(strip.grab(QRect(0, 0, strip.width(), middle)).toImage()).height();
}

// Weeks with the longest national holiday names, and 元日 on a Friday, on every weekday
// between them, at 100 % and 200 %: no text of a day touches another (a pixel stays clear
// between any two), and each is at least as high as the hour numbers.
TEST(WeeklyHeaderTexts, NoTextTouchesAnother) {
    WeekWorld w(2019, 4, 30);
    keepNationalHolidaysShown(&w.world.userSettings, true);
    w.start();
    const Date mondays[] = {
        ymd(2019, 4, 29),  // 昭和の日, 休日（祝日扱い）, 憲法記念日, みどりの日, こどもの日
        ymd(2019, 10, 21),  // 即位礼正殿の儀
        ymd(2023, 11, 20),  // 勤労感謝の日
        ymd(2020, 7, 20),   // 海の日, スポーツの日
        ymd(2026, 2, 9),    // 建国記念の日
        ymd(1993, 6, 7),    // 結婚の儀
        ymd(2026, 11, 2),   // 文化の日
        ymd(2026, 12, 28),  // 元日 on Friday
    };
    for (const int percent : {100, 200}) {
        SCOPED_TRACE(percent);
        w.form->setDisplayScale(percent);
        WeekHeader& header = *w.form->header();
        CanvasView& strip = *w.form->entryArea()->hourStrip(2);
        const int hourInk = stripInkHeight(strip);
        int holidays = 0;
        for (const Date monday : mondays) {
            w.form->ShowWeek(monday, w.form->holidayList());
            for (int d = 1; d <= 7; ++d) {
                const DayInk ink = inkOf(*w.form, d);
                const std::string where = shortDateText(addDays(monday, d - 1));
                ASSERT_FALSE(ink.number.isEmpty()) << where;
                ASSERT_FALSE(ink.rokuyou.isEmpty()) << where;
                ASSERT_FALSE(ink.weekday.isEmpty()) << where;
                EXPECT_GE(ink.weekday.height(), hourInk) << where << ": the weekday name";
                EXPECT_GE(ink.rokuyou.height(), hourInk) << where << ": the 六曜";
                if (!header.holidayName(d)->text().isEmpty()) {
                    ++holidays;
                    ASSERT_FALSE(ink.holiday.isEmpty()) << where;
                    EXPECT_GE(ink.holiday.height(), hourInk) << where << ": the holiday name";
                }
                const std::pair<const char*, QRect> boxes[] = {{"number", ink.number},
                                                               {"holiday", ink.holiday},
                                                               {"rokuyou", ink.rokuyou},
                                                               {"weekday", ink.weekday}};
                for (std::size_t i = 0; i < std::size(boxes); ++i) {
                    for (std::size_t j = i + 1; j < std::size(boxes); ++j) {
                        if (boxes[i].second.isEmpty() || boxes[j].second.isEmpty()) continue;
                        EXPECT_FALSE(
                            boxes[i].second.adjusted(-1, -1, 1, 1).intersects(boxes[j].second))
                            << where << ": " << boxes[i].first << " " << boxText(boxes[i].second)
                            << " touches " << boxes[j].first << " " << boxText(boxes[j].second);
                    }
                }
            }
        }
        EXPECT_EQ(holidays, 15);
    }
}

TEST(WeeklyHeaderTexts, RokuyouTooltipGivesTheOldCalendarDate) {
    WeekWorld w(2012, 4, 22);
    w.start();
    w.form->ShowWeek(ymd(2012, 4, 16), w.form->holidayList());
    EXPECT_EQ(w.form->header()->rokuyo(7)->text(), QStringLiteral("仏滅"));  // Sunday 22 April
    EXPECT_EQ(w.form->header()->rokuyo(7)->toolTip(), QStringLiteral("旧暦 閏3月2日 仏滅"));

    // Days whose month the almanacs name differently say so.
    w.form->ShowWeek(ymd(2033, 11, 21), w.form->holidayList());
    EXPECT_TRUE(
        w.form->header()->rokuyo(3)->toolTip().startsWith(QStringLiteral("旧暦 11月2日 赤口\n")))
        << w.form->header()->rokuyo(3)->toolTip().toStdString();
    EXPECT_TRUE(w.form->header()->rokuyo(3)->toolTip().contains(QStringLiteral("2033年問題")));
    // Outside the old calendar's range there is none.
    w.form->ShowWeek(ymd(2101, 1, 3), w.form->holidayList());
    EXPECT_TRUE(w.form->header()->rokuyo(1)->isHidden());
    EXPECT_TRUE(w.form->header()->rokuyo(7)->text().isEmpty() ||
                w.form->header()->rokuyo(7)->isHidden());
}

// The era year stands left of the year, on its base line, and names the year and month
// beside it, the Thursday's; the year and month labels keep their designed places.
TEST(WeeklyHeaderTexts, EraYearBesideTheYear) {
    WeekWorld w(2019, 4, 30);
    w.start();
    w.form->ShowWeek(ymd(2019, 4, 22), w.form->holidayList());
    EXPECT_EQ(w.form->header()->eraYearLabel()->text(), QStringLiteral("平成31年"));
    EXPECT_FALSE(w.form->header()->eraYearLabel()->isHidden());
    EXPECT_EQ(w.form->header()->yearLabel()->pos(),
              QPoint(twipsToPixels(3060), twipsToPixels(335)));
    EXPECT_EQ(w.form->header()->monthLabel()->pos(),
              QPoint(twipsToPixels(3600), twipsToPixels(315)));
    EXPECT_LT(w.form->header()->eraYearLabel()->geometry().right(),
              w.form->header()->yearLabel()->x());
    EXPECT_GT(w.form->header()->eraYearLabel()->x(), twipsToPixels(156 + 312 * 6))
        << "clear of the toolbar";

    struct {
        Date monday;
        const char *year, *month, *era;
    } weeks[] = {
        {ymd(2019, 4, 29), "2019", "5", "令和元年"},   // Thursday 2 May, the new era's first days
        {ymd(2030, 12, 30), "2031", "1", "令和13年"},  // Thursday 2 January 2031
        {ymd(2018, 12, 31), "2019", "1", "平成31年"},
        {ymd(1912, 7, 29), "1912", "8", "大正元年"},  // Thursday 1 August 1912
    };
    for (const auto& c : weeks) {
        SCOPED_TRACE(c.era);
        w.form->ShowWeek(c.monday, w.form->holidayList());
        EXPECT_EQ(w.form->header()->yearLabel()->text(), QString::fromUtf8(c.year));
        EXPECT_EQ(w.form->header()->monthLabel()->text(), QString::fromUtf8(c.month));
        EXPECT_EQ(w.form->header()->eraYearLabel()->text(), QString::fromUtf8(c.era));
    }
}

// The start-up's first week gets its 六曜 after its first frame, not before.
TEST(WeeklyHeaderTexts, StartUpShowsThemAfterTheFirstFrame) {
    WeekWorld w(2026, 12, 20);
    w.start();
    EXPECT_TRUE(w.form->header()->rokuyo(1)->isHidden());
    w.form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.form->header()->rokuyo(1)->isHidden(); }, 2000));
    EXPECT_FALSE(w.form->header()->rokuyo(1)->text().isEmpty());
    EXPECT_EQ(w.form->header()->eraYearLabel()->text(), QStringLiteral("令和8年"));
}

}  // namespace
}  // namespace diary
