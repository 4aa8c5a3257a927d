#pragma once

#include <QFont>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/dates.h"
#include "printing/print_layout.h"
#include "storage/holiday_file.h"
#include "storage/week_file.h"
#include "store/record_change.h"
#include "week/entry_drag.h"
#include "week/key_cursor.h"
#include "week/picked_entry.h"

class QLabel;
class QAction;
class QHelpEvent;
class QMenu;
class QTimer;

namespace diary {

struct AppContext;
class CanvasView;
class ToolButtonImage;
class FlashMark;
class KeyCursorMark;
class DragOutline;

// The weekly schedule window: seven day columns over 8:00-21:00, the start-up window.
class WeekWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit WeekWindow(AppContext& context, QWidget* parent = nullptr);
    ~WeekWindow() override;

    AppContext& context() const { return context_; }

    // The start-up steps after the single-instance test: settings, header frame, weekday
    // names, hour numbers, toolbar lines, then the current week. Runs under the common
    // error report and stops at the step that failed. The caller shows the window.
    void startUp();

    // Shows the week that starts on `monday`, matching `holidays` (throws DiaryError; the
    // caller reports it in its own window).
    void ShowWeek(Date monday, const std::vector<storage::HolidayRecord>& holidays);
    // Moves the shown week by n days (-28, -7, 7, 28) with the start-up holiday list,
    // under the common error report.
    void moveDays(int days);

    // The shown week's Monday; error 13 when no week is shown yet.
    Date shownMonday() const;
    // The same, none before the start-up has shown a week.
    std::optional<Date> shownWeek() const { return shownMonday_; }
    // The 1st of the month shown (Label9 of the year Label8): the month of the shown week's
    // Thursday; none before the start-up has shown a week.
    std::optional<Date> shownMonth() const;
    // The date of LblDate(d), d = 1 (Monday) .. 7.
    Date shownDate(int d) const;
    const std::filesystem::path& currentWeekFile() const { return currentWeekFile_; }
    const std::vector<storage::HolidayRecord>& holidayList() const { return holidayList_; }

    // Whether the national holidays are marked beside the user's own list; at first the
    // user's stored choice (AppContext's user settings).
    bool nationalHolidaysShown() const { return nationalShown_; }
    // Shows or hides them and marks the shown week again at once, under the common error
    // report. The choice is kept by the caller.
    void setNationalHolidaysShown(bool shown);
    // Whether each day's 六曜 (with its old-calendar date as the tooltip) and the era year
    // beside the year are shown; at first the user's stored choices. The setters show or
    // hide them at once; the choice is kept by the caller.
    bool rokuyoShown() const { return rokuyoShown_; }
    void setRokuyoShown(bool shown);
    bool eraYearShown() const { return eraYearShown_; }
    void setEraYearShown(bool shown);

    // Points at one entry of the shown week for a moment (about two seconds): a marked band
    // over its day column from its top to its bottom, label included. The drawing of
    // Picture1 is not touched.
    void highlightEntry(std::int16_t x, std::int16_t y1, std::int16_t y2);

    // The dialog of a new span was cancelled: the span's marks are wiped (the end box
    // and the start mark inside the span).
    void cancelPick();

    // Controls. Arrays are indexed from 1 (Monday) as the windows name them; slot 0 unused.
    QWidget* Picture2 = nullptr;                    // toolbar
    std::array<ToolButtonImage*, 7> toolButtons{};  // Image1(0)..Image6(0) at 1..6
    QLabel* Label8 = nullptr;                       // year of the shown week
    QLabel* Label9 = nullptr;                       // month of the shown week
    std::array<QLabel*, 8> Label{};                 // day numbers
    std::array<QLabel*, 8> Shuku{};                 // holiday names
    std::array<QLabel*, 8> Rokuyou{};               // 六曜 of each day
    QLabel* Wareki = nullptr;                       // era year beside Label8
    std::array<QLabel*, 8> LblDate{};               // hidden: short-date text of each day
    CanvasView* Picture1 = nullptr;                 // the entry area, in view units
    std::array<CanvasView*, 8> Pict{};              // hour strips
    std::array<QWidget*, 9> Line{};                 // Line1..Line6 in Picture1, Line7/8 toolbar
    CanvasView* surface = nullptr;                  // the form's own drawing, in twips
    QWidget* Picture3 = nullptr;                    // status bar
    QLabel* Label1 = nullptr;                       // time hint
    QLabel* Label2 = nullptr;                       // clock
    QTimer* Timer1 = nullptr;

    // Menu items.
    QMenu* fileMenu = nullptr;
    QAction* dataCopyAction = nullptr;
    QAction* holidaysAction = nullptr;
    QAction* monthMemoAction = nullptr;
    // The toolbar's print of the compact layout, also in the menu for the keyboard.
    QAction* compactPrintAction = nullptr;
    QAction* quitAction = nullptr;
    QAction* printAction = nullptr;
    QMenu* moveMenu = nullptr;
    QAction* previousMonthAction = nullptr;
    QAction* previousWeekAction = nullptr;
    QAction* nextMonthAction = nullptr;
    QAction* nextWeekAction = nullptr;
    QAction* goToDateAction = nullptr;
    // 「表示(&V)」: what the windows show (the national holidays, 六曜, era years, the
    // display scale), filled by the commands that own those choices.
    QMenu* viewMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* helpAction = nullptr;

    // Mouse down on Picture1 at a view-unit point: left = span picking, others = hit test.
    void picture1MouseDown(Qt::MouseButton button, QPointF view);
    // A key pressed in Picture1 (week/week_window_keyboard.cpp): the arrows and PageUp/PageDown
    // move the keyboard's cursor, Enter picks at it or opens the entry under it, Space
    // picks, the menu key opens the entry, Tab and Shift+Tab go from entry to entry.
    // False for a key it leaves alone.
    bool picture1KeyPress(int key, Qt::KeyboardModifiers modifiers);
    // The keyboard cursor's slot while it is shown; none before the first key and after
    // the mouse was used.
    std::optional<week::KeySlot> keySlot() const;
    // Builds the window again at the display scale of `percent` (one of
    // kDisplayScalePercents), showing the week, the hint and the clock it showed, at its
    // designed size at that scale. Sets the program's scale.
    void setDisplayScale(int percent);

    // Draws the shown week's entries again from its file (after a change made elsewhere,
    // such as a step of the history taken back), under the common error report.
    void redrawEntries();
    // Whether an entry is being dragged (pressed and moved beyond the drag distance).
    bool draggingEntry() const { return drag_ && drag_->moving; }

    // Prints the shown week on the default printer after asking.
    void printWeek(PrintLayout layout);

    // Pick state of span picking: on between the first and the second click, with the
    // snapped y of the first click.
    bool startMarked = false;
    double startY = 0;

  signals:
    // A span was picked for a new entry, or a stored entry was hit (`pick.record` set):
    // its dialog is to be shown modally with its top-left corner at `at` (view units of
    // Picture1).
    void entryPicked(const diary::PickedEntry& pick, QPointF at);
    // The window is closing and the program ends: every other window is to be unloaded.
    void shuttingDown();
    // The controls were made anew (another display scale): what was wired to them is to be
    // wired again.
    void controlsRebuilt();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenus();
    void buildControls();
    void applySettings();
    void drawGrid();
    // Clears Picture1 and sets the day numbers of Monday to Saturday black (the first two
    // steps of ShowWeek; Sunday's number keeps its colour).
    void clearWeekArea();
    // What the store wrote: the entry handed to a dialog is shown at once over its place
    // (week/picked_redraw.h); any other change of the shown week draws its entries again.
    void showWritten(const store::Changes& changes);
    void weekChanged(Date monday);
    // Draws the week's records on Picture1 (an occurrence of a series with its mark).
    void paintEntries(const std::vector<storage::ScheduleRecord>& records);
    // Steps 3 to 11 of ShowWeek (and the start-up form's extra steps when `startUpForm`).
    void showWeekDays(Date monday, const std::vector<storage::HolidayRecord>& holidays,
                      bool startUpForm);
    // Mouse move over the form's own surface: ends a started pick.
    void formSurfaceMouseMove();
    // Esc after a first click: the start is forgotten and its mark wiped.
    void cancelPendingStart();
    // The holiday pass of the shown week: national holidays (when shown), then the list
    // the week was shown with, whose names win.
    void markHolidays();
    // Puts a holiday's name into Shuku(d) between the day number and the weekday name,
    // made smaller only when the room between them is too low for it.
    void placeHolidayName(int d, const QString& name);
    // The 六曜 and the era year of the shown week, as far as they are shown. The first
    // week of the start-up gets them after its first frame (their first use loads the
    // calendar data and computes the year's new moons).
    void showKoyomi();
    void placeRokuyou(int d);
    void tick();
    void showTimeHint(QPointF view);
    // The tip of the entry under a tip request over Picture1: false when none is there,
    // so that the area's own tip shows.
    bool showEntryTip(const QHelpEvent& event);
    void followWidth();

    AppContext& context_;
    // One value of the settings as the start-up gave it to the window: in twips as
    // stored (the client extent for a size) and in the pixels it became. While the window
    // still has those pixels at shutdown, the twips are written back unchanged, so that
    // pixel rounding does not move a window that did not move (Top =100 stays 100).
    struct AppliedSetting {
        int twips = 0;
        int pixels = 0;
    };
    std::optional<AppliedSetting> appliedTop_;
    std::optional<AppliedSetting> appliedLeft_;
    // The client extents that the settings file gave, in twips as the Windows program
    // reads them (the built-in ones when missing, held between the built-in ones and the
    // screen's): written back at shutdown as they came, so that the file means to that
    // program what it meant. The window itself keeps its designed size (keepDesignedSize).
    int storedClientWidthTw_ = 0;
    int storedClientHeightTw_ = 0;
    // Fixes the window at its designed client area at the display scale, below its menu bar.
    void keepDesignedSize();
    std::vector<storage::HolidayRecord> holidayList_;
    std::filesystem::path currentWeekFile_;
    // The Monday of the week shown; none before the start-up shows the first. LblDate(1) to
    // LblDate(7) display its days.
    std::optional<Date> shownMonday_;
    // The pick handed to an entry dialog, while that dialog is open.
    std::optional<PickedEntry> handedOver_;
    // Hands a pick to its dialog (entryPicked), remembering it while the dialog is open.
    void handOver(const PickedEntry& pick, QPointF at);
    // The holiday list the shown week was matched with, to mark it again.
    std::vector<storage::HolidayRecord> shownHolidays_;
    bool nationalShown_ = true;
    bool rokuyoShown_ = true;
    bool eraYearShown_ = true;
    // Set while the start-up's first week waits for its first frame to get its 六曜.
    bool koyomiPending_ = false;
    // The weekday names' font as the start-up drew them; unset when the start-up stopped
    // before them.
    std::optional<QFont> weekdayFont_;
    FlashMark* entryMark_ = nullptr;  // made at the first highlightEntry
    // Span picking: the column of the click being handled.
    double pickColumn_ = 0;
    // The last pick, as handed over: xx3 column x, yy5 top y, yy2 bottom y (view units),
    // color1 colour code; its record number and text travel in the pick alone.
    double xx3 = 0;
    double yy5 = 0;
    std::int16_t yy2 = 0;
    float color1 = 0;

    // The keyboard in the week area (week/week_window_keyboard.cpp).
    void setUpKeyboard();
    void showKeyCursor();
    void hideKeyCursor();
    // The y in the cursor's slot at which the hit test finds an entry, if one shows there.
    std::optional<double> entryProbe();
    void pickAtKeySlot();
    void openEntryAtKeySlot();
    void tabToEntry(bool backwards);
    KeyCursorMark* keyCursor_ = nullptr;  // made at the first key
    week::KeySlot keySlot_;
    bool keySlotPlaced_ = false;  // placed by a key (else it first goes to today's 9:00)
    // The entry Tab reached last (its place in the Tab order of that week), while the
    // cursor stays on its slot.
    struct TabPlace {
        std::filesystem::path week;
        std::size_t rank = 0;
        week::KeySlot slot;
    };
    std::optional<TabPlace> tabPlace_;
    QPointF lastMouse_{-1, -1};

    // Moving and resizing entries with the mouse and the keyboard (week/week_window_drag.cpp).
    void setUpDrag();
    // A press in the entry area: a left press on an entry waits to see whether it becomes a
    // drag; any other press is picking or the hit test at once.
    void entryAreaPress(Qt::MouseButton button, QPointF view);
    void entryAreaMove(QPointF view);
    void entryAreaRelease(Qt::MouseButton button, QPointF view);
    // Ends a drag without storing it (Esc): the week shows as it was.
    void cancelDrag();
    void endDrag();
    void showDragOutline(const storage::ScheduleRecord& outline);
    // Alt with an arrow on the entry Tab reached: moves it or its end (week::EntryNudge).
    bool nudgeEntryAtKeySlot(int key, Qt::KeyboardModifiers modifiers);
    // Writes record n of the shown week, whose bytes were `from`, at the place and day of
    // `to`, when the file still holds `from` there, as one step of the history; the week is
    // drawn again. Nothing is written when the place and the day are those stored.
    void storeEntryChange(std::size_t n, const std::string& from, const storage::ScheduleRecord& to,
                          bool resized);
    struct Drag {
        week::DragGrab grab;
        storage::ScheduleRecord record;  // as read when pressed
        std::string stored;              // its bytes
        Date monday;
        QPointF press;        // view units
        QPoint pressPixel;    // Picture1's pixels
        bool moving = false;  // beyond the drag distance
    };
    std::optional<Drag> drag_;
    DragOutline* dragOutline_ = nullptr;
};

}  // namespace diary
