#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/commands.h"
#include "base/dates.h"
#include "drawing/qt_canvas_view.h"
#include "entry/entry_dialog.h"
#include "storage/week_file.h"
#include "support_qt/qt_app.h"
#include "support_qt/qt_fakes.h"
#include "support_qt/week_world.h"
#include "week/week_entry_area.h"
#include "week/week_geometry.h"
#include "week/week_window.h"

namespace diary::testing {

// Colours of the weekly area that the entry dialogs' tests look at: the blank area, the fills
// of a black, a red and a blue entry, and the red entry's outline.
inline const QColor kWhite(255, 255, 255);
inline const QColor kLightGrey(192, 192, 192);
inline const QColor kLightRed(255, 192, 192);
inline const QColor kDarkRed(128, 0, 0);
inline const QColor kLightBlue(128, 128, 255);

// The weekly window of Wednesday 31 December 2003 (the week of Monday 29 December,
// stored in Data/2003/20031229.dat), started and shown in a temporary home.
struct EntryWorld {
    static Date monday() { return makeDate(2003, 12, 29); }

    EntryWorld() { qtApp(); }
    ~EntryWorld() {
        if (form) form->hide();
    }
    const std::filesystem::path& home() const { return world.home.path(); }
    std::filesystem::path weekFile() const { return storage::weekFilePath(home(), monday()); }
    std::filesystem::path yearFolder() const { return home() / "Data" / "2003"; }

    WeekWindow& start() {
        form = std::make_unique<WeekWindow>(world.context);
        // Recorded before the commands open the dialog, so a dialog's driver sees it too.
        QObject::connect(form.get(), &WeekWindow::entryPicked,
                         [this](const PickedEntry& pick, QPointF) { lastPick = pick; });
        wireCommands(*form);
        form->startUp();
        form->move(120, 80);
        form->show();
        QApplication::setActiveWindow(form.get());
        (void)QTest::qWaitForWindowExposed(form.get());
        return *form;
    }

    // A record of day d (1 = Monday) from h1:m1 to h2:m2, written before or after start().
    static storage::ScheduleRecord record(int d, int h1, int m1, int h2, int m2, float color,
                                          const std::string& text) {
        return weekRecord(monday(), d, h1, m1, h2, m2, color, text);
    }
    void store(const storage::ScheduleRecord& r) {
        storage::makeWeekFolders(home(), monday());
        storage::appendWeekRecord(weekFile(), r);
    }

    // The widget pixel of a view point of Picture1 and the view point that a press there
    // reports (the pixel's top-left corner).
    QPoint pixelOf(double x, double y) const { return form->entryArea()->toWidget(x, y); }
    QPointF viewAt(QPoint pixel) const { return form->entryArea()->toView(QPointF(pixel)); }

    // A mouse click on Picture1 at a view point, as the user makes it.
    void click(Qt::MouseButton button, double x, double y) {
        QTest::mouseClick(form->entryArea(), button, Qt::NoModifier, pixelOf(x, y));
    }
    void clickTime(Qt::MouseButton button, int d, int hour, int minute) {
        click(button, week::columnX(d) + 25, week::yOfTime(hour, minute));
    }

    QColor pixel(double x, double y) const { return form->entryArea()->colorAt(x, y); }
    // True when some pixel of the view rectangle is dark (text or an outline).
    bool anyDarkPixel(double x1, double y1, double x2, double y2) const {
        const QPoint a = pixelOf(x1, y1);
        const QPoint b = pixelOf(x2, y2);
        const QImage& img = form->entryArea()->canvas().image();
        for (int py = std::max(0, a.y()); py <= std::min(img.height() - 1, b.y()); ++py) {
            for (int px = std::max(0, a.x()); px <= std::min(img.width() - 1, b.x()); ++px) {
                if (qGray(img.pixel(px, py)) < 100) return true;
            }
        }
        return false;
    }
    QImage area() const { return form->entryArea()->canvas().image().copy(); }
    std::string fileBytes() const { return readFileBytes(weekFile()); }

    TestWorld world;
    std::unique_ptr<WeekWindow> form;
    PickedEntry lastPick;  // what the weekly window handed over last
};

// The entry dialog that opened, when it is the window `name` ("Form2": a new span,
// "Form3": a stored entry); else null, with a failure.
inline EntryDialog* entryDialogOf(QWidget* w, const char* name) {
    auto* f = qobject_cast<EntryDialog*>(w);
    const bool right = f && f->objectName() == QLatin1String(name);
    EXPECT_TRUE(right) << "the dialog that opened is not " << name;
    return right ? f : nullptr;
}

// The four time fields of an entry dialog as one text ("9,00,10,30").
inline QString times(const EntryDialog* f) {
    return f->startHour->text() + "," + f->startMinute->text() + "," + f->endHour->text() + "," +
           f->endMinute->text();
}

// Runs `drive` on the modal dialog that the next action opens (from inside its exec()),
// then closes the dialog if `drive` left it open. `opened` tells whether one opened.
class ModalDriver {
  public:
    explicit ModalDriver(std::function<void(QWidget*)> drive) : drive_(std::move(drive)) {
        QTimer::singleShot(0, [this] { run(); });
    }
    ~ModalDriver() { settle(); }
    // Lets the timer fire when the action opened no dialog.
    void settle() {
        for (int i = 0; i < 5 && !ran_; ++i) QCoreApplication::processEvents();
    }
    bool opened() {
        settle();
        return dialog_ != nullptr;
    }
    // The objectName of the window that opened ("Form2", "Form3").
    QString windowName() {
        settle();
        return windowName_;
    }

  private:
    void run() {
        ran_ = true;
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        dialog_ = w;
        windowName_ = w->objectName();
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w);
        drive_(w);
        if (w->isVisible()) w->close();
    }

    std::function<void(QWidget*)> drive_;
    bool ran_ = false;
    QWidget* dialog_ = nullptr;
    QString windowName_;
};

// Opens the new entry dialog on Tuesday 9:00-10:00 and runs `drive` in it.
inline bool pickNew(EntryWorld& w, const std::function<void(EntryDialog*)>& drive) {
    ModalDriver driver([&](QWidget* d) {
        EntryDialog* f = entryDialogOf(d, "Form2");
        ASSERT_NE(f, nullptr);
        drive(f);
    });
    w.clickTime(Qt::LeftButton, 2, 9, 0);
    w.clickTime(Qt::LeftButton, 2, 10, 0);
    return driver.opened();
}

// Opens the change dialog of Tuesday's stored entry and runs `drive` in it.
inline bool openStored(EntryWorld& w, const std::function<void(EntryDialog*)>& drive) {
    ModalDriver driver([&](QWidget* d) {
        EntryDialog* f = entryDialogOf(d, "Form3");
        ASSERT_NE(f, nullptr);
        drive(f);
    });
    w.click(Qt::RightButton, 1400, week::yOfTime(9, 30));
    return driver.opened();
}

}  // namespace diary::testing
