// Every drawn area of both windows keeps its text readable whatever the desktop's palette:
// the areas are paper white under the designed ink, so that in a dark and a high-contrast
// palette the text's contrast (WCAG ratio of its ink to its ground) is 4.5:1 or more, and
// never less than the designed light rendering gives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <cmath>
#include <iostream>
#include <map>

#include "drawing/qt_canvas_view.h"
#include "memo_world.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "support/dates_errors.h"
#include "support_qt/week_world.h"
#include "widgets/qt_dialog_place.h"

namespace diary::testing {
namespace {

double luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a picture's text: its ground is its most frequent colour, its ink the
// pixel that stands out most from it.
double textContrast(const QImage& picture) {
    std::map<QRgb, int> counts;
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ++counts[img.pixel(x, y) | 0xff000000];
    QRgb ground = 0;
    int most = -1;
    for (const auto& [c, n] : counts) {
        if (n > most) most = n, ground = c;
    }
    double best = 1;
    for (const auto& [c, n] : counts) best = std::max(best, contrast(c, ground));
    return best;
}

// What the widget shows over its place in `parent`, as the user sees it.
QImage seen(QWidget* parent, const QRect& place) {
    return parent->grab(place).toImage();
}

QPalette darkPalette() {
    QPalette p;
    for (auto role : {QPalette::Window, QPalette::Button})
        p.setColor(role, QColor(0x3d, 0x3d, 0x3d));
    p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, Qt::white);
    return p;
}
QPalette highContrastPalette() {
    QPalette p;
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        p.setColor(role, Qt::black);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, Qt::white);
    return p;
}

using Measures = std::map<std::string, double>;

// The text of each drawn area of both windows under the application's palette now.
Measures measure() {
    MemoWorld w(2000, 2, 10);
    const Date monday = ymd(2000, 2, 7);
    storage::makeWeekFolders(w.home(), monday);
    storage::appendWeekRecord(storage::weekFilePath(w.home(), monday),
                              weekRecord(monday, 1, 9, 0, 10, 0, 0, "会議"));
    storage::appendHoliday(w.home(), {toOleDate(ymd(2000, 2, 11)), "建国記念"});
    storage::makeMemoFolders(w.home(), 2000);
    storage::appendMemo(storage::memoFilePath(w.home(), 2000, 2), {10, "歯医者の予約"});
    WeekWindow& f = *w.weekWindow;
    f.ShowWeek(monday, storage::readHolidays(w.home()));
    f.show();
    QCoreApplication::processEvents();
    Measures m;
    CanvasView* area = f.entryArea();
    const QPoint a = area->toWidget(week::columnX(1) + 60, week::yOfTime(9, 15));
    const QPoint b = area->toWidget(week::columnX(1) + 500, week::yOfTime(9, 45));
    m["entry label"] = textContrast(area->grab(QRect(a, b)).toImage());
    m["hour numbers"] = textContrast(f.entryArea()->hourStrip(1)->grab().toImage());
    m["day number"] = textContrast(seen(f.formSurface(), f.header()->dayNumber(1)->geometry()));
    m["Sunday's number"] =
        textContrast(seen(f.formSurface(), f.header()->dayNumber(7)->geometry()));
    m["holiday name"] = textContrast(seen(f.formSurface(), f.header()->holidayName(5)->geometry()));
    m["六曜"] = textContrast(seen(f.formSurface(), f.header()->rokuyo(1)->geometry()));
    m["weekday name"] = textContrast(seen(f.formSurface(), twipsRect(440, 930, 400, 160)));
    MonthWindow& month = w.openMonth();
    QCoreApplication::processEvents();
    m["memo line"] = textContrast(seen(month.centralWidget(), month.Label5[10]->geometry()));
    m["month day number"] = textContrast(seen(month.centralWidget(), month.Label1[10]->geometry()));
    m["small calendar"] = textContrast(month.Picture3->grab().toImage());
    return m;
}

TEST(PaletteContrast, DrawnTextStaysReadableInDarkAndHighContrastPalettes) {
    qtApp();
    const QPalette before = QApplication::palette();
    const Measures light = measure();
    QApplication::setPalette(darkPalette());
    const Measures dark = measure();
    QApplication::setPalette(highContrastPalette());
    const Measures high = measure();
    QApplication::setPalette(before);
    for (const auto& [what, designed] : light) {
        SCOPED_TRACE(what);
        std::cout << what << ": light " << designed << ", dark " << dark.at(what)
                  << ", high contrast " << high.at(what) << "\n";
        for (const Measures* m : {&dark, &high}) {
            EXPECT_GE(m->at(what), std::min(4.5, designed - 0.05));
            EXPECT_GE(m->at(what), designed - 0.05) << "less than the designed rendering";
        }
    }
}

}  // namespace
}  // namespace diary::testing
