#pragma once

#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/dates.h"
#include "context/display_choices.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace diary {

struct AppContext;
class CanvasView;
class FlashMark;
class KeyCursorMark;
class ToolButtonImage;

// The month memo window "月間メモ": 31 day rows of a month (the day number and a one-line
// memo), Sundays and holidays in red, and small calendars of the months before and after.
// It takes turns with the weekly window: hidden, it keeps its month, marks and memo lines.
class MonthWindow : public QMainWindow, public DisplayChoiceWindow {
    Q_OBJECT
  public:
    // Shows the week that starts on a Monday in the weekly window, with a holiday list
    // (the weekly window's ShowWeek); it throws DiaryError on failure.
    using ShowWeekFn =
        std::function<void(Date monday, const std::vector<storage::HolidayRecord>& holidays)>;

    // Builds the window and runs its load with the weekly window's month: `month` is a day
    // of it, none when the weekly window shows no week (the load then fails with error 13).
    // `weekly` is the window this one takes turns with; this window never outlives it. The
    // window is not shown.
    MonthWindow(AppContext& context, QWidget& weekly, std::optional<Date> month,
                ShowWeekFn showWeek);
    ~MonthWindow() override;

    // Line step of the small calendars, in twips: the em of their 7.2 pt font, as the
    // fixed-pitch face they were made for spaces its lines. IPA Gothic's own line height
    // is taller and would push a sixth week row out of the picture.
    static constexpr double kCalendarLineStep = 144;
    // The client area below the menu bar, in twips: wide and high enough for the grid's
    // bottom edge and the small calendars' right edge.
    static constexpr int kClientWidthTw = 7776;
    static constexpr int kClientHeightTw = 4860;

    // The day (1..31) of the memo line pressed last; the daily memo dialog reads it.
    std::int16_t index1 = 0;

    // The date of day row d (d = 1..31) of the shown month; none for a day the month lacks.
    std::optional<Date> dayDate(int d) const;
    // The shown month's 1st; error 13 before a month is shown.
    Date firstOfMonth() const;

    AppContext& context() const;

    // Controls. Arrays are indexed by day 1..31 (slot 0 unused); the toolbar buttons
    // Image1(0)..Image3(0) stand at 1..3.
    QWidget* Picture1 = nullptr;  // toolbar
    QWidget* Line1 = nullptr;     // toolbar edge in the button-shadow colour
    QWidget* Line2 = nullptr;     // toolbar edge in the button-highlight colour
    std::array<ToolButtonImage*, 4> toolButtons{};
    QLabel* Label6 = nullptr;           // year of the shown month
    QLabel* Label4 = nullptr;           // month of the shown month, 1..12
    QLabel* Label2 = nullptr;           // month number of the previous month
    QLabel* Label3 = nullptr;           // month number of the next month
    std::array<QLabel*, 32> Label1{};   // day numbers; the tag property holds the date
    std::array<QLabel*, 32> Label5{};   // memo lines
    std::array<QLabel*, 32> Rokuyou{};  // 六曜 at the end of the memo lines
    QLabel* Wareki = nullptr;           // era year beside the year and month
    CanvasView* surface = nullptr;      // the form's own drawing (the grid), in twips
    CanvasView* Picture3 = nullptr;     // small calendar of the previous month
    CanvasView* Picture4 = nullptr;     // small calendar of the next month

    QMenu* fileMenu = nullptr;
    QAction* weekScheduleAction = nullptr;
    QAction* closeAction = nullptr;
    QMenu* moveMenu = nullptr;
    QAction* previousMonthAction = nullptr;
    QAction* nextMonthAction = nullptr;
    QMenu* viewMenu = nullptr;  // 「表示(&V)」, as in the weekly window
    QMenu* helpMenu = nullptr;
    QAction* helpAction = nullptr;

    // Entry points.
    void backToWeek();     // shows the weekly window where this one is and hides this one
    void previousMonth();  // one month back, under the common error report
    void nextMonth();      // one month forward, under the common error report
    // A left press on memo line d: opens the daily memo dialog modally (nothing for a day
    // without a date).
    void openMemo(int d);
    // A left click on day number d: shows that day's week in the (hidden) weekly window,
    // with the holiday file read afresh.
    void jumpToWeek(int d);

    // Shows the month that holds `day`, as month navigation does (under the common error
    // report), and marks that day's memo line for a moment (about two seconds).
    void showMonthOf(Date day);

    // Sets the memo line of each record's day in file order, the later record of a day
    // winning; records of a day outside 1..31 are skipped; other lines keep their text.
    void showMemoRecords(const std::vector<storage::MemoRecord>& records);

    // The day under the keyboard's cursor (memo/month_window_keyboard.cpp) while it is shown;
    // none before the first key and after the mouse was used.
    std::optional<int> keyDay() const;

    // The name of the holiday on day `day` of the month `monthsAfter` (-1, 0 or 1) from the
    // one shown, as the window and its small calendars mark it; empty for none.
    QString holidayName(int monthsAfter, int day) const;

    // The 六曜 stand at the end of a day's memo line where the memo leaves room, their
    // old-calendar date in the day number's tooltip; the national holidays mark the shown
    // month and both small calendars. At first the national holidays follow the user's stored
    // choice and the others are shown.
    bool choiceShown(DisplayChoice choice) const override;
    void setChoiceShown(DisplayChoice choice, bool shown) override;

  signals:
    // The window was closed: it is unloaded and the next switch loads the month afresh.
    void unloaded();

  protected:
    void closeEvent(QCloseEvent* event) override;
    // The arrows move the day cursor, Enter opens its memo, Space shows its week, Esc
    // hides it.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A memo was written (through the diary's store): a day of the shown month shows its
    // line anew.
    void memoChanged(Date day);
    void buildMenus();
    void buildControls();
    void load(std::optional<Date> month);
    void moveMonth(int months);
    void goToMonth(Date first);  // navigation's steps for the month of `first`
    void setMonth(Date first);
    void monthFill();
    void drawGrid();
    void drawSmallCalendar(CanvasView* picture, QLabel* label, Date first,
                           const std::vector<storage::HolidayRecord>& holidays);
    void setNumberRed(int d, bool red);
    // The 六曜 of the shown month's days and its era year, as far as they are shown.
    void showKoyomi();
    // The red day numbers of the month of `first` and both small calendars, from the
    // Sundays, the national holidays (when shown) and the user's holidays.
    void markHolidayDays(Date first, const std::vector<storage::HolidayRecord>& holidays);
    // Names each day's memo line for a screen reader: the day, its 六曜, its holiday and
    // its memo without the padding ("12月5日(土) 大安 友人の誕生日").
    void nameDayRows();
    // By day (1..31), the names of the holidays of the month of `first`: the national ones
    // (when shown), then the user's, which win.
    std::array<QString, 32> holidayNamesOf(
        Date first, const std::vector<storage::HolidayRecord>& holidays) const;
    // The days of a month that holidays mark, the user's and (when shown) the national.
    std::vector<int> holidayDays(const std::vector<storage::HolidayRecord>& holidays, int year,
                                 int month) const;

    AppContext& context_;
    QWidget& weekly_;
    ShowWeekFn showWeek_;
    FlashMark* memoMark_ = nullptr;  // made at the first showMonthOf
    // The keyboard's day cursor: the day (1..31, 0 while hidden) and its mark.
    void showKeyCursor();
    void hideKeyCursor();
    int keyDay_ = 0;
    KeyCursorMark* dayCursor_ = nullptr;
    bool nationalShown_ = true;
    bool rokuyoShown_ = true;
    // By day, the names of the holidays of the month before the one shown, of that month and
    // of the month after.
    std::array<std::array<QString, 32>, 3> holidayNames_{};
    bool eraYearShown_ = true;
    // The 1st of the month shown; the captions Label6 and Label4 and the tags of the day
    // numbers display it.
    std::optional<Date> shownFirst_;
};

// Memo text as stored (line breaks as CR LF, as typed on Windows) <-> as Qt shows and
// edits it (line breaks as LF).
QString memoTextForDisplay(const std::string& storedText);
std::string memoTextForStorage(const QString& shownText);

}  // namespace diary
