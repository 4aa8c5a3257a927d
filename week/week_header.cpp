#include "week/week_header.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QRegion>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/diary_error.h"
#include "base/palette.h"
#include "drawing/qt_canvas.h"
#include "drawing/qt_palette.h"
#include "holidays/national_holidays.h"
#include "koyomi/era_year.h"
#include "koyomi/lunisolar.h"
#include "week/qt_area_painter.h"
#include "week/qt_day_header.h"
#include "week/qt_holiday_name.h"
#include "week/qt_week_faces.h"
#include "week/week_area.h"
#include "widgets/qt_dialog_place.h"

namespace diary {
namespace {

using week::faceFont;
using week::kPGothic;

// The header reaches from the surface's top to the entry area's, in twips.
constexpr int kHeaderBottomTw = 1120;

// A label of the drawn header: opaque paper white under the designed ink, whatever the
// desktop's palette (a dark or high-contrast one would take away one of the two).
void setPaperBackground(QLabel* label) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->setAutoFillBackground(true);
}

// Holiday labels Shuku(d): left edges in twips (d = 1 Monday), top, width and height; the
// day columns of the header between the frame (95, 7130) and the separators 1120 + 1000 k.
constexpr std::array<int, 8> kShukuX{0, 264, 1260, 2244, 3240, 4224, 5220, 6204};
constexpr int kShukuTop = 828;
constexpr int kShukuWidth = 792;
constexpr int kShukuHeight = 144;

QRect shukuHome(int d) {
    return twipsRect(kShukuX[static_cast<std::size_t>(d)], kShukuTop, kShukuWidth, kShukuHeight);
}
// The room a long name may take: its day column, clear of the lines around it.
QRect shukuRoom(int d) {
    const int left = d == 1 ? 95 : 1120 + 1000 * (d - 2);
    const int right = d == 7 ? 7130 : 1120 + 1000 * (d - 1);
    return twipsRect(left + 30, kShukuTop, right - left - 60, kShukuHeight);
}

// The holiday names and the 六曜 are as large as the hour numbers, the smallest text of the
// window; the weekday names are never made smaller than that.
constexpr double kHeaderTextPoints = 6;
constexpr double kShukuPoints = kHeaderTextPoints;
constexpr double kRokuyouPoints = kHeaderTextPoints;

// What stays clear between two texts of a day cell, in pixels: one logical pixel and the
// one that a text's smoothed edge may reach beyond its outline.
int clearance() {
    return std::max(1, twipsToPixels(15)) + 1;
}

QFont headerTextFont(double points) {
    return faceFont(kPGothic, points);
}

// The height of the hour numbers' ink: no header text is made smaller than that.
int smallestHolidayInk() {
    return printedInk(headerTextFont(kHeaderTextPoints), QStringLiteral("0123456789"), {}).height();
}

// The inside of day cell d of the header in pixels, left and right, clear of the frame
// (3 pixels wide) and the one-pixel separators by one pixel more.
std::pair<int, int> cellInside(int d) {
    const int left = d == 1 ? twipsToPixels(95) + 3 : twipsToPixels(1120 + 1000 * (d - 2)) + 2;
    const int right = d == 7 ? twipsToPixels(7130) - 3 : twipsToPixels(1120 + 1000 * (d - 1)) - 2;
    return {left, right};
}

// The same in twips, clear of the lines.
std::pair<double, double> cellInsideTwips(int d) {
    const double left = d == 1 ? 95 + 45 : 1120 + 1000 * (d - 2) + 15;
    const double right = d == 7 ? 7130 - 45 : 1120 + 1000 * (d - 1);
    return {left, right};
}

std::size_t at(int d) {
    if (d < 1 || d > 7) throw DiaryError(err::SubscriptOutOfRange);
    return static_cast<std::size_t>(d);
}

}  // namespace

WeekHeader::WeekHeader(Choices choices, int toolbarBottom, QWidget* surface)
    : QWidget(surface), choices_(choices), toolbarBottom_(toolbarBottom) {
    setObjectName(QStringLiteral("WeekHeader"));
    setGeometry(0, 0, surface->width(), twipsToPixels(kHeaderBottomTw));
    // A move over the header between its labels goes on to the surface, as the header
    // had no widget of its own: the header takes it (a widget without tracking would drop
    // it) and leaves it unhandled.
    setMouseTracking(true);

    year_ = new QLabel(this);
    year_->setObjectName(QStringLiteral("Label8"));
    year_->setFont(faceFont("ＭＳ Ｐ明朝", 10.8));
    year_->setAlignment(Qt::AlignCenter);
    year_->move(twipsToPixels(3060), twipsToPixels(335));
    month_ = new QLabel(this);
    month_->setObjectName(QStringLiteral("Label9"));
    month_->setFont(faceFont("ＭＳ 明朝", 12, true));
    month_->setAlignment(Qt::AlignCenter);
    setTextColor(month_, toQColor(kBrightRed));
    month_->move(twipsToPixels(3600), twipsToPixels(315));

    static constexpr std::array<int, 8> kLabelX{0, 480, 1400, 2430, 3430, 4400, 5430, 6430};
    for (int d = 1; d <= 7; ++d) {
        const auto i = static_cast<std::size_t>(d);
        auto* label = new QLabel(this);
        label->setObjectName(arrayName("Label", d));
        label->setGeometry(twipsRect(kLabelX[i], 620, d == 2 ? 456 : 372, 230));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(faceFont(kPGothic, 12));
        setPaperBackground(label);
        numbers_[i] = label;

        auto* shuku = new QLabel(this);
        shuku->setObjectName(arrayName("Shuku", d));
        shuku->setGeometry(shukuHome(d));
        shuku->setAlignment(Qt::AlignCenter);
        shuku->setFont(headerTextFont(kShukuPoints));
        setTextColor(shuku, Qt::black);  // on the header's paper white
        // No background of its own over the white header box: the weekday names' tops
        // reach under the label's lower edge and stay in sight.
        holidays_[i] = shuku;

        auto* rokuyou = new QLabel(this);
        rokuyou->setObjectName(arrayName("Rokuyou", d));
        rokuyou->setFont(headerTextFont(kRokuyouPoints));
        setTextColor(rokuyou, Qt::black);  // on the header's paper white
        rokuyou->hide();
        rokuyo_[i] = rokuyou;

        auto* date = new QLabel(QStringLiteral("Label%1").arg(d), this);
        date->setObjectName(arrayName("LblDate", d));
        date->hide();
        dates_[i] = date;
    }
    // The era year stands left of the year, in its face, its base on the year's base line.
    eraYear_ = new QLabel(this);
    eraYear_->setObjectName(QStringLiteral("Wareki"));
    eraYear_->setFont(faceFont("ＭＳ Ｐ明朝", 9));
    eraYear_->hide();
    for (QLabel* l : {year_, month_}) {
        l->setAttribute(Qt::WA_NoMousePropagation);
        l->raise();
    }
    keepClearOfToolbar();
}

void WeekHeader::keepClearOfToolbar() {
    QRegion own(0, toolbarBottom_, width(), height() - toolbarBottom_);
    own += year_->geometry();
    own += month_->geometry();
    setMask(own);
}

QLabel* WeekHeader::dayNumber(int d) const {
    return numbers_[at(d)];
}
QLabel* WeekHeader::holidayName(int d) const {
    return holidays_[at(d)];
}
QLabel* WeekHeader::rokuyo(int d) const {
    return rokuyo_[at(d)];
}
QLabel* WeekHeader::dateText(int d) const {
    return dates_[at(d)];
}

Date WeekHeader::day(int d) const {
    if (!monday_) throw DiaryError(err::TypeMismatch);
    return addDays(*monday_, static_cast<int>(at(d)) - 1);
}

void WeekHeader::drawFrame(Canvas& form) {
    // Each day cell holds three bands one pixel clear of one another: the day number at its
    // designed place, under it the holiday name, and at the bottom the weekday name, whose
    // ink stays clear of the header's lower rule (the names' capitals have no descenders).
    // The weekday names take the largest size, in quarter points down from the form's, that
    // leaves the holiday band the height of a holiday name, but never less than the hour
    // numbers' size; they stand centred in their cells.
    // The base two pixels above the rule: one stays clear, one takes the round letters'
    // overshoot below the base and the smoothing of their edges.
    constexpr double kBaseTw = 1095 - 30;
    const double pixelsPerTwip = 1 / pixelsToTwips(1);
    const double base = kBaseTw * pixelsPerTwip;
    int numbersBottom = 0;
    for (int d = 1; d <= 7; ++d) {
        numbersBottom = std::max(numbersBottom,
                                 labelInk(*numbers_[at(d)], QStringLiteral("0123456789")).bottom());
    }
    const int namesInkTop = numbersBottom + 1 + clearance() + smallestHolidayInk() + clearance();

    const QString allNames = QStringLiteral("MONTUEWEDTHUFRISATSUN");
    const QFont formFont = form.font();
    QFont names = formFont;
    // The size is the largest that fits, in quarter points down from the form's. Each size
    // tried makes a font of its own (a font-configuration match at start-up), so the search
    // starts where the capitals' height, which grows with the size, points and then steps to
    // the neighbours only.
    const auto fits = [&](double points) {
        names.setPointSizeF(points);
        return base + QFontMetricsF(names).tightBoundingRect(allNames).top() >= namesInkTop;
    };
    constexpr double kStep = 0.25;
    const double smallest = headerTextFont(kHeaderTextPoints).pointSizeF();
    const double full = formFont.pointSizeF();
    double size = full;
    if (!fits(full)) {
        const double capitals = -QFontMetricsF(names).tightBoundingRect(allNames).top();
        const double estimate = full * (base - namesInkTop) / capitals;
        size = std::max(smallest, full - std::ceil((full - estimate) / kStep) * kStep);
        while (size + kStep < full && fits(size + kStep)) size += kStep;
        while (size - kStep >= smallest && !fits(size)) size -= kStep;
        names.setPointSizeF(size);
    }
    form.setFont(names);
    weekdayFont_ = names;
    const QFontMetricsF metrics(names);
    week::WeekdayNamePlaces places;
    places.top = kBaseTw - form.textAscent();
    for (int d = 1; d <= 7; ++d) {
        const auto [left, right] = cellInsideTwips(d);
        const QString name = QString::fromLatin1(week::kWeekdayNames[at(d) - 1]);
        places.left[at(d) - 1] = (left + right) / 2 - form.textWidth(name) / 2;
        weekdayInkTop_[at(d)] =
            static_cast<int>(std::floor(base + metrics.tightBoundingRect(name).top()));
    }
    form.setForeColor(Qt::black);  // the weekday names, on the header's paper white
    paintOps(form, week::headerFrameOps(places));
    form.setFont(formFont);
    form.setForeColor(Qt::black);
}

void WeekHeader::clearMarks() {
    for (int d = 1; d <= 6; ++d) setTextColor(numbers_[static_cast<std::size_t>(d)], Qt::black);
}

void WeekHeader::setSundayRed() {
    setTextColor(numbers_[7], toQColor(kBrightRed));
}

void WeekHeader::showDays(Date monday) {
    monday_ = monday;
    for (int d = 1; d <= 7; ++d)
        dates_[at(d)]->setText(QString::fromStdString(shortDateText(day(d))));
    // The year and month shown are those of the week's Thursday.
    year_->setText(QString::number(yearOf(day(4))));
    year_->adjustSize();
    month_->setText(QString::number(monthOf(day(4))));
    month_->adjustSize();
    keepClearOfToolbar();
    for (int d = 1; d <= 7; ++d) numbers_[at(d)]->setText(QString::number(dayOf(day(d))));
}

void WeekHeader::markHolidays(const std::vector<storage::HolidayRecord>& holidays) {
    shownHolidays_ = holidays;
    markShownHolidays();
}

void WeekHeader::markShownHolidays() {
    std::array<Date, 8> days{};
    for (int i = 1; i <= 7; ++i) days[at(i)] = day(i);
    std::array<QString, 8> names;
    std::array<bool, 8> marked{};
    if (choices_.nationalHolidays) {
        for (const holidays::NationalHoliday& h :
             holidays::nationalHolidaysBetween(days[1], days[7])) {
            const auto i = static_cast<std::size_t>(
                (std::chrono::sys_days{h.date} - std::chrono::sys_days{days[1]}).count() + 1);
            names[i] = QString::fromStdString(h.name);
            marked[i] = true;
        }
    }
    // The user's holidays recur on their month and day whatever year they hold; when
    // several fall on one day the last in the list names it, over a national holiday's
    // name. A damaged date that is no day marks none.
    std::vector<std::optional<std::string>> keys;
    keys.reserve(shownHolidays_.size());
    for (const storage::HolidayRecord& h : shownHolidays_) keys.push_back(storage::holidayKey(h));
    for (std::size_t i = 1; i <= 7; ++i) {
        const std::string key = monthDayKey(days[i]);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (keys[k] != key) continue;
            names[i] = QString::fromStdString(shownHolidays_[k].name);
            marked[i] = true;
        }
    }
    for (int i = 1; i <= 7; ++i) {
        placeHolidayName(i, names[at(i)]);
        if (marked[at(i)]) setTextColor(numbers_[at(i)], toQColor(kBrightRed));
    }
}

void WeekHeader::placeHolidayName(int d, const QString& name) {
    QLabel& shuku = *holidays_[at(d)];
    // Its ink clear of the day number's above and the weekday name's below; made smaller
    // only when that band is too low for it, and never to less than the hour numbers'.
    const int top =
        labelInk(*numbers_[at(d)], QStringLiteral("0123456789")).bottom() + 1 + clearance();
    const int bottom =
        weekdayFont_ ? weekdayInkTop_[at(d)] - 1 - clearance() : shukuHome(d).bottom();
    for (double points = kShukuPoints;; points -= 0.25) {
        shuku.setFont(headerTextFont(points));
        showHolidayName(&shuku, name, shukuHome(d), shukuRoom(d));
        // As tall as its line, so that no ink is cut at the label's edges.
        const int line = QFontMetrics(shuku.font()).height();
        if (shuku.height() < line)
            shuku.setGeometry(shuku.x(), shuku.y() - (line - shuku.height()) / 2, shuku.width(),
                              line);
        if (keepInkBetween(shuku, top, bottom)) return;
        if (labelInk(shuku).height() <= smallestHolidayInk()) return;
    }
}

void WeekHeader::showKoyomi() {
    if (!monday_) return;
    for (int d = 1; d <= 7; ++d) placeRokuyou(d);
    // The era year of the year and month beside it, which are the Thursday's.
    const std::string era = choices_.eraYear ? koyomi::eraYearText(day(4)) : std::string();
    if (era.empty()) {
        eraYear_->hide();
        return;
    }
    eraYear_->setText(QString::fromStdString(era));
    eraYear_->adjustSize();
    const QFontMetrics year(year_->font());
    const QFontMetrics own(eraYear_->font());
    eraYear_->move(
        year_->x() - twipsToPixels(60) - eraYear_->width(),
        year_->y() + (year_->height() - year.height()) / 2 + year.ascent() - own.ascent());
    eraYear_->show();
}

void WeekHeader::placeRokuyou(int d) {
    QLabel& label = *rokuyo_[at(d)];
    const Date date = day(d);
    const std::string name = choices_.rokuyo ? koyomi::rokuyoName(date) : std::string();
    if (name.empty()) {
        label.hide();
        label.clear();
        label.setToolTip({});
        return;
    }
    QString tip = QString::fromStdString(koyomi::lunisolarDateText(date) + " " + name);
    if (koyomi::lunisolarDateUncertain(date))
        tip += QStringLiteral("\n（この月の名は暦によって異なります：旧暦2033年問題）");
    label.setText(QString::fromStdString(name));
    label.setToolTip(tip);
    // In the cell's upper left corner, its ink's top level with the day number's; in the
    // right corner when the number leaves too little room on its left.
    const QRect number = labelInk(*numbers_[at(d)]);
    const auto [inLeft, inRight] = cellInside(d);
    const int leftRoom = number.left() - 2 - inLeft;
    const int rightRoom = inRight - (number.right() + 2);
    label.setFont(headerTextFont(kRokuyouPoints));
    label.adjustSize();
    const QRect ink = labelInk(label).translated(-label.x(), -label.y());
    const bool left = ink.width() <= leftRoom || leftRoom >= rightRoom;
    label.move(left ? inLeft - ink.left() : inRight - ink.right(), number.top() - ink.top());
    label.show();
}

void WeekHeader::setRokuyoShown(bool shown) {
    choices_.rokuyo = shown;
    showKoyomi();
}

void WeekHeader::setEraYearShown(bool shown) {
    choices_.eraYear = shown;
    showKoyomi();
}

void WeekHeader::setNationalHolidaysShown(bool shown) {
    choices_.nationalHolidays = shown;
    // Before a week is shown there is nothing to mark.
    if (!monday_) return;
    clearMarks();
    markShownHolidays();
}

}  // namespace diary

#include "moc_week_header.cpp"
