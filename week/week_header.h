#pragma once

#include <QFont>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "base/dates.h"
#include "storage/holiday_file.h"

class QLabel;

namespace diary {

class Canvas;

// The weekly window's header over the form's surface: the year and month of the shown
// week, each day's number, holiday name and 六曜, the era year beside the year, and the
// hidden short-date text of each day. The frame and the weekday names are drawn on the
// surface beneath it (drawFrame); the header itself paints nothing, so what lies under it
// shows between its labels and the mouse goes through to the surface.
class WeekHeader final : public QWidget {
    Q_OBJECT
  public:
    // What the header shows beside the days: the national holidays (beside the user's own
    // list), each day's 六曜 (its old-calendar date as the tooltip) and the era year.
    struct Choices {
        bool nationalHolidays = true;
        bool rokuyo = true;
        bool eraYear = true;
    };

    // Covers `surface` from its top to the entry area, at the display scale of the moment.
    // Above `toolbarBottom` (pixels) it lies under the toolbar, save the year and the month,
    // which stand over the toolbar's lower edge.
    WeekHeader(Choices choices, int toolbarBottom, QWidget* surface);

    // Draws the header's frame and the weekday names on `form`, the surface's own drawing
    // in twips; the weekday names are made as large as fits above the frame's lower rule.
    void drawFrame(Canvas& form);

    // Shows the days of the week that starts on `monday`: the year and month of its
    // Thursday and the day numbers. Its holidays follow by markHolidays, the 六曜 and the
    // era year by showKoyomi.
    void showDays(Date monday);
    // Marks the shown week's holidays of `holidays` (with the national ones when shown):
    // their names, and their day numbers bright red. Throws DiaryError.
    void markHolidays(const std::vector<storage::HolidayRecord>& holidays);
    // The day numbers of Monday to Saturday black again (Sunday's keeps its colour).
    void clearMarks();
    // Sunday's day number bright red, as the start-up sets it.
    void setSundayRed();
    // The 六曜 and the era year of the shown week, as far as they are shown. Their first use
    // loads the calendar data and computes the year's new moons.
    void showKoyomi();

    const Choices& choices() const { return choices_; }
    // Each shows or hides its part at once (throws DiaryError).
    void setNationalHolidaysShown(bool shown);
    void setRokuyoShown(bool shown);
    void setEraYearShown(bool shown);

    // The holiday list the shown week was matched with.
    const std::vector<storage::HolidayRecord>& shownHolidays() const { return shownHolidays_; }

    // The labels, d = 1 (Monday) .. 7; their objectNames are those of the design.
    QLabel* yearLabel() const { return year_; }        // Label8
    QLabel* monthLabel() const { return month_; }      // Label9
    QLabel* dayNumber(int d) const;                    // Label(d)
    QLabel* holidayName(int d) const;                  // Shuku(d)
    QLabel* rokuyo(int d) const;                       // Rokuyou(d)
    QLabel* dateText(int d) const;                     // LblDate(d), hidden
    QLabel* eraYearLabel() const { return eraYear_; }  // Wareki

  private:
    // The header's own region: below the toolbar, and the year's and the month's labels.
    void keepClearOfToolbar();
    void markShownHolidays();
    // Puts a holiday's name into Shuku(d) between the day number and the weekday name,
    // made smaller only when the room between them is too low for it.
    void placeHolidayName(int d, const QString& name);
    void placeRokuyou(int d);
    Date day(int d) const;

    Choices choices_;
    int toolbarBottom_ = 0;
    // The Monday of the week shown; none before the first.
    std::optional<Date> monday_;
    std::vector<storage::HolidayRecord> shownHolidays_;
    // The weekday names' font as drawFrame drew them, and the top of each name's ink
    // (pixels, 1 = Monday); unset before it.
    std::optional<QFont> weekdayFont_;
    std::array<int, 8> weekdayInkTop_{};

    QLabel* year_ = nullptr;
    QLabel* month_ = nullptr;
    QLabel* eraYear_ = nullptr;
    // Indexed from 1 (Monday); slot 0 unused.
    std::array<QLabel*, 8> numbers_{};
    std::array<QLabel*, 8> holidays_{};
    std::array<QLabel*, 8> rokuyo_{};
    std::array<QLabel*, 8> dates_{};
};

}  // namespace diary
