/*
 * Gives a test a weekly window over diary files it writes itself. The test builds a WeekWorld,
 * puts entries and holidays into its temporary home, and then calls start(), which makes the
 * window and runs its start-up over that home. The reading helpers judge the result by what the
 * window shows: label texts, a palette colour and the pixels of the entry area. They reach it
 * through `form`, which is null until start() has run, so none of them may be called earlier.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <filesystem>
#include <memory>
#include <string>

#include "app/commands.h"
#include "base/dates.h"
#include "drawing/qt_canvas_view.h"
#include "storage/holiday_file.h"
#include "storage/week_file.h"
#include "support/dates_errors.h"
#include "support_qt/qt_app.h"
#include "support_qt/qt_fakes.h"
#include "week/week_entry_area.h"
#include "week/week_geometry.h"
#include "week/week_window.h"

namespace diary::testing {

// A record of the week of `monday`: day d (1 = Monday) from h1:m1 to h2:m2 in the colour
// code `color`, its text as given.
inline storage::ScheduleRecord weekRecord(Date monday, int d, int h1, int m1, int h2, int m2,
                                          float color, const std::string& text) {
    storage::ScheduleRecord r;
    r.x = static_cast<std::int16_t>(week::columnX(d));
    r.y1 = static_cast<std::int16_t>(week::yOfTime(h1, m1));
    r.y2 = static_cast<std::int16_t>(week::yOfTime(h2, m2));
    r.color = color;
    r.text = text;
    // Day 1 is the Monday itself: d = 3 in the week of 29 December 2003 gives 31 December.
    r.date = toOleDate(addDays(monday, d - 1));
    return r;
}

// A weekly window in a temporary home with the clock pinned; files are put in place
// before start() runs the start-up.
struct WeekWorld {
    explicit WeekWorld(int y = 2003, int m = 12, int d = 31, int hour = 12, int minute = 0)
        : world(y, m, d, hour, minute) {
        qtApp();
    }
    const std::filesystem::path& home() const { return world.home.path(); }

    WeekWindow& start() {
        form = std::make_unique<WeekWindow>(world.context);
        // Wired before startUp(), so the commands are in place while the start-up runs. A second
        // start() replaces the window and leaves the reference from the first one dangling.
        wireCommands(*form);
        form->startUp();
        return *form;
    }

    void addEntry(Date monday, int d, int h1, int m1, int h2, int m2, float color,
                  const std::string& text) {
        storage::makeWeekFolders(home(), monday);
        storage::appendWeekRecord(storage::weekFilePath(home(), monday),
                                  weekRecord(monday, d, h1, m1, h2, m2, color, text));
    }

    void addHoliday(Date date, const std::string& name) {
        storage::appendHoliday(home(), storage::HolidayRecord{toOleDate(date), name});
    }

    QString dates() const {
        QString s;
        for (int i = 1; i <= 7; ++i)
            s += (i > 1 ? QStringLiteral(" ") : QString()) + form->header()->dateText(i)->text();
        return s;
    }
    QString dayNumbers() const {
        QString s;
        for (int i = 1; i <= 7; ++i)
            s += (i > 1 ? QStringLiteral(" ") : QString()) + form->header()->dayNumber(i)->text();
        return s;
    }
    QColor numberColor(int d) const {
        return form->header()->dayNumber(d)->palette().color(QPalette::WindowText);
    }
    QColor areaPixel(double x, double y) const { return form->entryArea()->colorAt(x, y); }

    // True when some pixel of the view-unit rectangle on Picture1 is dark (text).
    bool anyDarkPixel(double x1, double y1, double x2, double y2) const {
        const QPoint a = form->entryArea()->toWidget(x1, y1);
        const QPoint b = form->entryArea()->toWidget(x2, y2);
        const QImage& img = form->entryArea()->canvas().image();
        // The rectangle is cut to the image, with its last row and column included. (x1, y1) must
        // be the upper left corner: with the corners swapped the loops run zero times and the
        // answer is false.
        for (int py = std::max(0, a.y()); py <= std::min(img.height() - 1, b.y()); ++py) {
            for (int px = std::max(0, a.x()); px <= std::min(img.width() - 1, b.x()); ++px) {
                if (qGray(img.pixel(px, py)) < 100) return true;
            }
        }
        return false;
    }

    // Declared before `form` and so destroyed after it: the window is built on world.context.
    TestWorld world;
    std::unique_ptr<WeekWindow> form;
};

}  // namespace diary::testing
