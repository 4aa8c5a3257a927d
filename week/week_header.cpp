#include "week/week_header.h"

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

constexpr double kShukuPoints = 6;
constexpr double kRokuyouPoints = 6;
// The smallest a header text is made to fit: below it the type is no longer legible.
constexpr double kSmallestHeaderPoints = 4;

// The inside of day cell d of the header in pixels, left and right, clear of the frame
// (3 pixels wide) and the one-pixel separators by one pixel more.
std::pair<int, int> cellInside(int d) {
    const int left = d == 1 ? twipsToPixels(95) + 3 : twipsToPixels(1120 + 1000 * (d - 2)) + 2;
    const int right = d == 7 ? twipsToPixels(7130) - 3 : twipsToPixels(1120 + 1000 * (d - 1)) - 2;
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
        shuku->setFont(faceFont(kPGothic, 6));
        setTextColor(shuku, Qt::black);  // on the header's paper white
        // No background of its own over the white header box: the weekday names' tops
        // reach under the label's lower edge and stay in sight.
        holidays_[i] = shuku;

        auto* rokuyou = new QLabel(this);
        rokuyou->setObjectName(arrayName("Rokuyou", d));
        rokuyou->setFont(faceFont(kPGothic, kRokuyouPoints));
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
    // The stand-in face stands taller than the face the header was laid out for: the
    // weekday names are made smaller just enough that their base row stays a pixel above
    // the header's lower rule (their capitals have no descenders), in logical pixels, so
    // at any density.
    constexpr double kNamesTop = 940;
    constexpr double kBaseAtMost = 1095 - 15;
    // The size is the largest that fits, in quarter points down from the form's. Each size
    // tried makes a font of its own (a font-configuration match at start-up), so the search
    // starts where the ascent, which grows with the size, points and then steps to the
    // neighbours only.
    const QFont formFont = form.font();
    QFont names = formFont;
    const auto fits = [&](double points) {
        names.setPointSizeF(points);
        form.setFont(names);
        return kNamesTop + form.textAscent() <= kBaseAtMost;
    };
    constexpr double kStep = 0.25;
    constexpr double kSmallest = 5;
    const double full = formFont.pointSizeF();
    double size = full;
    if (!fits(full)) {
        const double estimate = full * (kBaseAtMost - kNamesTop) / form.textAscent();
        size = full - std::max(1.0, std::ceil((full - estimate) / kStep)) * kStep;
        size = std::max(size, kSmallest);
        if (fits(size)) {
            while (size + kStep < full && fits(size + kStep)) size += kStep;
        } else {
            while (size - kStep >= kSmallest && !fits(size - kStep)) size -= kStep;
            size = std::max(kSmallest, size - kStep);
        }
        names.setPointSizeF(size);
        form.setFont(names);
    }
    weekdayFont_ = names;
    form.setForeColor(Qt::black);  // the weekday names, on the header's paper white
    paintOps(form, week::headerFrameOps());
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
        for (const NationalHoliday& h : nationalHolidaysBetween(days[1], days[7])) {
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
    // Its ink stays below the day number's and above the weekday name's.
    const int top = labelInk(*numbers_[at(d)]).bottom() + 1;
    const int bottom =
        weekdayFont_
            ? printedInk(*weekdayFont_, QString::fromLatin1(week::kWeekdayNames[at(d) - 1]),
                         QPointF(twipsToPixels(440 + 1000 * (d - 1)), twipsToPixels(940)))
                      .top() -
                  1
            : shukuHome(d).bottom();
    for (double points = kShukuPoints;; points -= 0.25) {
        shuku.setFont(faceFont(kPGothic, points));
        showHolidayName(&shuku, name, shukuHome(d), shukuRoom(d));
        if (keepInkBetween(shuku, top, bottom) || points <= kSmallestHeaderPoints) return;
    }
}

void WeekHeader::showKoyomi() {
    if (!monday_) return;
    for (int d = 1; d <= 7; ++d) placeRokuyou(d);
    // The era year of the year and month beside it, which are the Thursday's.
    const std::string era = choices_.eraYear ? eraYearText(day(4)) : std::string();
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
    const std::string name = choices_.rokuyo ? rokuyoName(date) : std::string();
    if (name.empty()) {
        label.hide();
        label.clear();
        label.setToolTip({});
        return;
    }
    QString tip = QString::fromStdString(lunisolarDateText(date) + " " + name);
    if (lunisolarDateUncertain(date))
        tip += QStringLiteral("\n（この月の名は暦によって異なります：旧暦2033年問題）");
    label.setText(QString::fromStdString(name));
    label.setToolTip(tip);
    // In the cell's upper left corner, its ink's top level with the day number's; in the
    // right corner when the number leaves too little room on its left; made smaller only
    // when neither side has room enough.
    const QRect number = labelInk(*numbers_[at(d)]);
    const auto [inLeft, inRight] = cellInside(d);
    const int leftRoom = number.left() - 2 - inLeft;
    const int rightRoom = inRight - (number.right() + 2);
    for (double points = kRokuyouPoints;; points -= 0.25) {
        label.setFont(faceFont(kPGothic, points));
        label.adjustSize();
        const QRect ink = labelInk(label).translated(-label.x(), -label.y());
        const bool left =
            ink.width() <= leftRoom || (ink.width() > rightRoom && leftRoom >= rightRoom);
        if (ink.width() <= std::max(leftRoom, rightRoom) || points <= kSmallestHeaderPoints) {
            label.move(left ? inLeft - ink.left() : inRight - ink.right(),
                       number.top() - ink.top());
            break;
        }
    }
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
