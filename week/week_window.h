#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/dates.h"
#include "context/display_choices.h"
#include "storage/holiday_file.h"
#include "storage/week_file.h"
#include "week/picked_entry.h"
#include "week/week_header.h"

class QLabel;
class QAction;
class QMenu;
class QTimer;

namespace diary {

struct AppContext;
class CanvasView;
class ToolButtonImage;
class WeekEntryArea;

// The weekly schedule window, the start-up window: the shell around the week's header
// (WeekHeader) and its entry area (WeekEntryArea) with the menus, the toolbar and the status
// bar; it shows a week in both, moves from week to week, keeps the window's place and size
// in the settings, prints the week and builds itself again at another display scale.
class WeekWindow : public QMainWindow, public DisplayChoiceWindow {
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
    // The date of day d of the shown week, d = 1 (Monday) .. 7.
    Date shownDate(int d) const;
    const std::filesystem::path& currentWeekFile() const { return currentWeekFile_; }
    const std::vector<storage::HolidayRecord>& holidayList() const { return holidayList_; }
    // Marks the shown week's holidays again from the holiday file as it is now (a step of
    // the history put it back), under the common error report. Week navigation keeps
    // matching the list read at start-up, and the editor's own writes show only there.
    void markHolidaysOfFile();

    bool choiceShown(DisplayChoice choice) const override;
    void setChoiceShown(DisplayChoice choice, bool shown) override;

    // Points at one entry of the shown week for a moment (WeekEntryArea::highlightEntry).
    void highlightEntry(std::int16_t x, std::int16_t y1, std::int16_t y2);
    // The dialog of a new span was cancelled: the span's marks are wiped.
    void cancelPick();
    // Draws the shown week's entries again from its file (after a change made elsewhere,
    // such as a step of the history taken back), under the common error report.
    void redrawEntries();

    // Builds the window again at the display scale of `percent` (one of
    // kDisplayScalePercents), showing the week, the hint and the clock it showed, at its
    // designed size at that scale. Sets the program's scale.
    void setDisplayScale(int percent);

    // The parts of the window. The header, the entry area and the controls are made anew
    // at another display scale (controlsRebuilt): a pointer to them lasts until then.
    WeekHeader* header() const { return header_; }
    WeekEntryArea* entryArea() const { return area_; }
    // The form's own surface (Form1Surface), in twips: the header's frame is drawn on it.
    CanvasView* formSurface() const { return surface_; }
    QWidget* toolbar() const { return toolbar_; }  // Picture2
    // Image1(0)..Image6(0): i = 1 print, 2 month memo, 3..6 previous month and week, next
    // week and month.
    ToolButtonImage* toolButton(int i) const;
    // Line7 and Line8, the toolbar's edge lines: i = 7 or 8.
    QWidget* toolbarLine(int i) const;
    QWidget* statusPanel() const { return statusPanel_; }  // Picture3
    QLabel* timeHint() const { return timeHint_; }         // Label1
    QLabel* clockLabel() const { return clock_; }          // Label2
    QTimer* clockTimer() const { return clockTimer_; }     // Timer1

    // Menu items.
    QMenu* fileMenu() const { return fileMenu_; }
    QAction* dataCopyAction() const { return dataCopyAction_; }
    QAction* holidaysAction() const { return holidaysAction_; }
    QAction* monthMemoAction() const { return monthMemoAction_; }
    // The toolbar's print of the compact layout, also in the menu for the keyboard.
    QAction* compactPrintAction() const { return compactPrintAction_; }
    QAction* quitAction() const { return quitAction_; }
    QAction* printAction() const { return printAction_; }
    QMenu* moveMenu() const { return moveMenu_; }
    QAction* previousMonthAction() const { return previousMonthAction_; }
    QAction* previousWeekAction() const { return previousWeekAction_; }
    QAction* nextMonthAction() const { return nextMonthAction_; }
    QAction* nextWeekAction() const { return nextWeekAction_; }
    QAction* goToDateAction() const { return goToDateAction_; }
    // 「表示(&V)」: what the windows show (the national holidays, 六曜, era years, the
    // display scale), filled by the commands that own those choices.
    QMenu* viewMenu() const { return viewMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }
    QAction* helpAction() const { return helpAction_; }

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
    // The surface with the header, the entry area, the toolbar and the status bar, at the
    // display scale of the moment; `choices` are what the header shows.
    void buildControls(const WeekHeader::Choices& choices);
    void applySettings();
    // The header's frame and weekday names, and the hour numbers.
    void drawGrid();
    // Steps 3 to 11 of ShowWeek (and the start-up form's extra steps when `startUpForm`).
    void showWeekDays(Date monday, const std::vector<storage::HolidayRecord>& holidays,
                      bool startUpForm);
    void clearWeek();
    // The 六曜 and the era year of the shown week under the common error report.
    void showKoyomi();
    void tick();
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
    // The holidays as the start-up read them, which the moves from week to week match.
    std::vector<storage::HolidayRecord> holidayList_;
    std::filesystem::path currentWeekFile_;
    // The Monday of the week shown; none before the start-up shows the first. The header
    // and the entry area display it.
    std::optional<Date> shownMonday_;
    // Set while the start-up's first week waits for its first frame to get its 六曜 (their
    // first use loads the calendar data and computes the year's new moons).
    bool koyomiPending_ = false;

    CanvasView* surface_ = nullptr;
    WeekHeader* header_ = nullptr;
    WeekEntryArea* area_ = nullptr;
    QWidget* toolbar_ = nullptr;
    std::array<ToolButtonImage*, 7> toolButtons_{};  // 1..6
    std::array<QWidget*, 2> toolbarLines_{};         // Line7, Line8
    QWidget* statusPanel_ = nullptr;
    QLabel* timeHint_ = nullptr;
    QLabel* clock_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    // Menu items.
    QMenu* fileMenu_ = nullptr;
    QAction* dataCopyAction_ = nullptr;
    QAction* holidaysAction_ = nullptr;
    QAction* monthMemoAction_ = nullptr;
    QAction* compactPrintAction_ = nullptr;
    QAction* quitAction_ = nullptr;
    QAction* printAction_ = nullptr;
    QMenu* moveMenu_ = nullptr;
    QAction* previousMonthAction_ = nullptr;
    QAction* previousWeekAction_ = nullptr;
    QAction* nextMonthAction_ = nullptr;
    QAction* nextWeekAction_ = nullptr;
    QAction* goToDateAction_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* helpAction_ = nullptr;
};

}  // namespace diary
