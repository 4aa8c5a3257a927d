/*
 * Builds a window that shows one month as 31 rows of day number and memo line and fills it from
 * the holiday and memo files. Each month change runs setMonth, which stores the 1st in
 * shownFirst_, and then monthFill, which marks holidays first and sets memo lines after. Filling
 * ends in showKoyomi and nameDayRows, which read the labels and names set before them, so that
 * order matters. Marking only adds red and memo filling skips days without text, so navigation
 * first resets the rows. The window and the weekly one take turns: backToWeek hides this one,
 * closing it destroys it.
 */
#include "memo/month_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <utility>

#include "base/diary_error.h"
#include "base/numbers.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "drawing/qt_canvas.h"
#include "drawing/qt_canvas_view.h"
#include "drawing/qt_flash_mark.h"
#include "drawing/qt_fonts.h"
#include "drawing/qt_palette.h"
#include "drawing/tool_button_image.h"
#include "drawing/toolbar_pictures.h"
#include "holidays/national_holidays.h"
#include "holidays/qt_national_holiday_setting.h"
#include "koyomi/era_year.h"
#include "koyomi/lunisolar.h"
#include "memo/memo_dialog.h"
#include "memo/month_drawing.h"
#include "memo/month_fill.h"
#include "memo/qt_month_grid_accessible.h"
#include "memo/qt_small_calendar_accessible.h"
#include "memo/small_calendar.h"
#include "store/diary_store.h"
#include "store/qt_series_store.h"
#include "store/qt_undo_history.h"
#include "text/cp932.h"
#include "week/qt_area_painter.h"
#include "widgets/qt_dialog_place.h"
#include "widgets/qt_whole_text_label.h"
#include "widgets/qt_window_place.h"

namespace diary {
namespace {

// The layout is given in twips, 1440 to the inch, so 7776 twips are 5.4 inches; twipsToPixels and
// twipsRect turn the values into pixels where widgets are placed.
constexpr int kClientWidth = MonthWindow::kClientWidthTw;
constexpr int kClientHeight = MonthWindow::kClientHeightTw;
constexpr int kToolbarHeight = 372;
constexpr int kButtonSize = 300;

// Row tops (twips) of days 1..16 and 17..31.
constexpr int kLeftRowTops[16] = {780,  1029, 1278, 1527, 1776, 2025, 2274, 2523,
                                  2772, 3021, 3270, 3519, 3768, 4017, 4266, 4524};
// Indexed by d - 17, so day 17 stands at 768 and day 31 at 4272. The steps are uneven (mostly 252,
// twice 240), so a row's top cannot be worked out from the first one and a fixed height.
constexpr int kRightRowTops[15] = {768,  1020, 1272, 1524, 1764, 2016, 2268, 2520,
                                   2772, 3024, 3264, 3516, 3768, 4020, 4272};

QFont face(const char* family, double points) {
    return windowsFont(QString::fromUtf8(family), points);
}

// Returns the label it was given, so a call can wrap the creation of a label of another class. It
// sets the alignment to top left; a caller that wants another one must set it afterwards.
QLabel* placeLabel(QLabel* l, const QString& name, QRect place, const QFont& font) {
    l->setObjectName(name);
    l->setGeometry(place);
    l->setFont(font);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QLabel* makeLabel(QWidget* parent, const QString& name, QRect place, const QFont& font) {
    return placeLabel(new QLabel(parent), name, place, font);
}

}  // namespace

// Replaces only whole CR LF pairs: "a\r\nb" becomes "a\nb", while a CR or LF that stands alone
// stays as it is.
QString memoTextForDisplay(const std::string& storedText) {
    QString t = QString::fromStdString(storedText);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

std::string memoTextForStorage(const QString& shownText) {
    QString t = shownText;
    // Pairs already in the text are folded to LF first. Without this step the next one would turn
    // "\r\n" into "\r\r\n".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t.toStdString();
}

MonthWindow::MonthWindow(AppContext& context, QWidget& weekly, std::optional<Date> month,
                         ShowWeekFn showWeek)
    : QMainWindow(nullptr),
      context_(context),
      weekly_(weekly),
      showWeek_(std::move(showWeek)),
      nationalShown_(nationalHolidaysShownSetting(context.userSettings)) {
    installSmallCalendarAccessible();
    installMonthGridAccessible();
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("月間メモ"));
    setWindowIcon(programIcon());
    // Closing this window brings the weekly window back; it never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    buildMenus();
    buildControls();
    // The weekly window owns the program's lifetime; this window never outlives it.
    connect(&weekly_, &QObject::destroyed, this, [this] { delete this; });
    if (context.store)
        connect(context.store, &DiaryStore::memoChanged, this, &MonthWindow::memoChanged);
    // Comes last because load writes into the labels, the toolbar edges and the canvases that
    // buildControls makes.
    load(month);
}

MonthWindow::~MonthWindow() = default;

AppContext& MonthWindow::context() const {
    return context_;
}

void MonthWindow::buildMenus() {
    auto action = [this](QMenu* menu, const char* name, const char* caption, const char* key) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        // A null key leaves the action without a shortcut, as for the close action.
        if (key) a->setShortcut(QKeySequence(QString::fromUtf8(key)));
        return a;
    };
    fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    fileMenu->setObjectName(QStringLiteral("mnuFile"));
    weekScheduleAction = action(fileMenu, "mnuFileschedule", "週間スケジュールへ(&D)", "Ctrl+D");
    closeAction = action(fileMenu, "mnuFiletojiru", "閉じる(&X)", nullptr);
    moveMenu = menuBar()->addMenu(QStringLiteral("移動(&M)"));
    moveMenu->setObjectName(QStringLiteral("mnuIdou"));
    previousMonthAction = action(moveMenu, "munIdousengetu", "先月へ移動(&A)", "Ctrl+A");
    nextMonthAction = action(moveMenu, "mnuIdouraigetu", "来月へ移動(&B)", "Ctrl+B");
    viewMenu = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    viewMenu->setObjectName(QStringLiteral("mnuHyouji"));
    helpMenu = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    helpMenu->setObjectName(QStringLiteral("mnuHelp"));
    helpAction = action(helpMenu, "mnuHelphlp", "ヘルプ(&C)", "Ctrl+C");

    connect(weekScheduleAction, &QAction::triggered, this, &MonthWindow::backToWeek);
    // Closing goes through closeEvent and so gives the window up, while the week action above only
    // hides it with its month kept.
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    connect(previousMonthAction, &QAction::triggered, this, &MonthWindow::previousMonth);
    connect(nextMonthAction, &QAction::triggered, this, &MonthWindow::nextMonth);
}

void MonthWindow::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    const QSize clientSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
    // The window keeps its designed size, as the weekly window does: its layout is drawn
    // for that one size, and the zoom gives the larger ones.
    client->setFixedSize(clientSize);
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The form's own drawing lies under every control.
    surface = new CanvasView(clientSize, palette().color(QPalette::Window), client);
    surface->setObjectName(QStringLiteral("surface"));
    // The scale is taken from the rounded pixel size, not from the designed twips, so that one
    // twip on the canvas matches one twip of the widgets placed over it.
    surface->canvas().setScale(0, 0, pixelsToTwips(clientSize.width()),
                               pixelsToTwips(clientSize.height()));
    surface->setMouseTracking(false);

    Picture1 = new QWidget(client);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, clientSize.width(), twipsToPixels(kToolbarHeight));
    Picture1->setAutoFillBackground(true);
    auto edge = [this](const char* name, int y, QPalette::ColorRole role) {
        auto* line = new QWidget(Picture1);
        line->setObjectName(QString::fromUtf8(name));
        // The edge is a single pixel at first; load stretches it to the width of the client area.
        line->setGeometry(0, twipsToPixels(y), 1, 1);
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, palette().color(role));
        line->setPalette(pal);
        return line;
    };
    Line1 = edge("Line1", 0, QPalette::Dark);
    Line2 = edge("Line2", 15, QPalette::Light);

    struct Button {
        const char* name;
        int x;
        ToolPicture picture;
        const char* tip;
    };
    const Button buttons[] = {
        {"Image1(0)", 108, ToolPicture::ProgramIcon, "週スケジュールを見る"},
        {"Image2(0)", 408, ToolPicture::DoubleArrowLeft, "先月を見る"},
        {"Image3(0)", 708, ToolPicture::DoubleArrowRight, "来月を見る"},
    };
    const QSize buttonSize(twipsToPixels(kButtonSize), twipsToPixels(kButtonSize));
    for (std::size_t i = 0; i < 3; ++i) {
        const Button& b = buttons[i];
        auto* image = new ToolButtonImage(toolbarPicture(b.picture, false, buttonSize),
                                          toolbarPicture(b.picture, true, buttonSize), Picture1);
        image->setObjectName(QString::fromUtf8(b.name));
        // The x positions lie 300 twips apart, which is the button size, so the buttons touch. Top
        // 60 plus 300 ends at 360, inside the toolbar's 372.
        image->setGeometry(twipsRect(b.x, 60, kButtonSize, kButtonSize));
        image->setToolTip(QString::fromUtf8(b.tip));
        // Buttons are kept from slot 1 on; slot 0 stays null and must not be used.
        toolButtons[i + 1] = image;
    }
    connect(toolButtons[1], &ToolButtonImage::clicked, this, &MonthWindow::backToWeek);
    connect(toolButtons[2], &ToolButtonImage::clicked, this, &MonthWindow::previousMonth);
    connect(toolButtons[3], &ToolButtonImage::clicked, this, &MonthWindow::nextMonth);

    const QFont p9 = face("ＭＳ Ｐゴシック", 9);
    Label6 = makeLabel(client, QStringLiteral("Label6"), twipsRect(288, 432, 444, 180), p9);
    Label4 = makeLabel(client, QStringLiteral("Label4"), twipsRect(816, 408, 864, 192),
                       face("ＭＳ Ｐゴシック", 10.8));
    // The era year stands right of the month, its base on the month's base line.
    Wareki = makeLabel(client, QStringLiteral("Wareki"), twipsRect(1700, 408, 1200, 192), p9);
    // Stays hidden until showKoyomi has a text for it. That method also sizes and moves it, so the
    // place given above holds only until then.
    Wareki->hide();
    Label2 = makeLabel(client, QStringLiteral("Label2"), twipsRect(6084, 588, 480, 240), p9);
    Label3 = makeLabel(client, QStringLiteral("Label3"), twipsRect(6084, 2484, 480, 240), p9);

    for (int d = 1; d <= memo::kDayRows; ++d) {
        const bool left = d <= 16;
        // Day 16 takes the last left entry, 4524, and day 17 the first right entry, 768.
        const int top = left ? kLeftRowTops[d - 1] : kRightRowTops[d - 17];
        const int numberX = left ? 396 : 3276;
        // The condition covers left && d != 1 as a whole: days 2 to 16 are 252 wide, day 1 and
        // days 17 to 31 are 240.
        const int numberWidth = left && d != 1 ? 252 : 240;
        const int memoX = left ? 756 : 3672;
        const int memoWidth = d == 16 ? 2304 : 2300;
        // The day numbers are lower than their font; the memo lines end in whole characters.
        auto* number =
            placeLabel(new WholeTextLabel(WholeTextLabel::Fit::DigitsInHeight, client),
                       arrayName("Label1", d), twipsRect(numberX, top, numberWidth, 156), p9);
        auto* memoLine =
            placeLabel(new WholeTextLabel(WholeTextLabel::Fit::FromTop, client),
                       arrayName("Label5", d), twipsRect(memoX, top, memoWidth, 180), p9);
        for (QLabel* l : {number, memoLine}) {
            l->setAutoFillBackground(true);
            QPalette pal = l->palette();
            // Paper white with the designed black ink, whatever the desktop's palette.
            pal.setColor(QPalette::Window, Qt::white);
            pal.setColor(QPalette::WindowText, Qt::black);
            l->setPalette(pal);
            // The filter brings the mouse events of both labels to eventFilter, which finds the
            // row by comparing the label with Label1 and Label5.
            l->installEventFilter(this);
        }
        number->setProperty("tag", QString());
        setTextColor(number, Qt::black);
        Label1[static_cast<std::size_t>(d)] = number;
        Label5[static_cast<std::size_t>(d)] = memoLine;

        // Over the memo line's right end, in grey; a press goes through to the line.
        auto* rokuyou = makeLabel(client, arrayName("Rokuyou", d),
                                  twipsRect(memoX + memoWidth - 420, top, 400, 180),
                                  face("ＭＳ Ｐゴシック", 7.5));
        // Replaces the top left alignment from makeLabel. showKoyomi counts on the text ending at
        // the label's right edge when it works out where the name begins.
        rokuyou->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rokuyou->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTextColor(rokuyou, QColor(96, 96, 96));
        rokuyou->hide();
        Rokuyou[static_cast<std::size_t>(d)] = rokuyou;
    }

    // The small calendars: white, with the default sunken border around the drawing.
    const QFont fixed = face("ＭＳ ゴシック", 7.2);
    // Makes a frame of the given place and a canvas inside it. With a line width of 2 the inset is
    // 2 pixels, so the canvas is 4 pixels narrower and lower than the frame and leaves the border
    // uncovered.
    auto calendar = [&](const char* name, int x, int y) {
        auto* border = new QFrame(client);
        border->setObjectName(QString::fromUtf8(name) + QStringLiteral("Border"));
        border->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        border->setLineWidth(2);
        border->setGeometry(twipsRect(x, y, 1644, 1152));
        const int inset = border->frameWidth();
        const QSize inner(border->width() - 2 * inset, border->height() - 2 * inset);
        auto* view = new CanvasView(inner, Qt::white, border);
        view->setObjectName(QString::fromUtf8(name));
        view->move(inset, inset);
        view->setMouseTracking(false);
        view->canvas().setScale(0, 0, pixelsToTwips(inner.width()), pixelsToTwips(inner.height()));
        // drawSmallCalendar measures its cell width with this font, so the font must be set before
        // the first month is drawn.
        view->canvas().setFont(fixed);
        return view;
    };
    Picture3 = calendar("Picture3", 6060, 792);
    Picture4 = calendar("Picture4", 6060, 2772);

    // Runs the layout now and not at the first show, because the constructor's load reads the
    // central widget's width while the window is still hidden.
    layout()->activate();
}

// Works from the stored 1st: day 5 is the 1st plus 4 days. With February 2001 shown, 29 is greater
// than the month's 28 days and gives no date, so the row's mouse actions do nothing.
std::optional<Date> MonthWindow::dayDate(int d) const {
    if (!shownFirst_ || d < 1 || d > daysInMonth(yearOf(*shownFirst_), monthOf(*shownFirst_)))
        return std::nullopt;
    return addDays(*shownFirst_, d - 1);
}

Date MonthWindow::firstOfMonth() const {
    // Without a month, navigation and memo updates end here as an error inside reportErrors
    // instead of reading an empty optional.
    if (!shownFirst_) throw DiaryError(err::TypeMismatch);
    return *shownFirst_;
}

// Sets one colour and knows nothing of why a day is red. Marking code calls it with true only, so
// whoever marks anew must first set the rows back to black.
void MonthWindow::setNumberRed(int d, bool red) {
    setTextColor(Label1[static_cast<std::size_t>(d)],
                 red ? toQColor(kBrightRed) : QColor(Qt::black));
}

// The grid takes no month, so load draws it once and goToMonth leaves it alone.
void MonthWindow::drawGrid() {
    paintOps(surface->canvas(), memo::monthGridOps());
    surface->update();
}

// The 1st of a month and the tags of days 1 to 28, which every month has.
void MonthWindow::setMonth(Date first) {
    // From here on dayDate and firstOfMonth answer for the new month, while the rows still show
    // the old one until the caller has run monthFill.
    shownFirst_ = first;
    Label4->setText(QString::number(monthOf(first)));
    Label6->setText(QString::number(yearOf(first)));
    for (int d = 1; d <= 28; ++d) {
        Label1[static_cast<std::size_t>(d)]->setProperty(
            "tag", QString::fromStdString(memo::dayTag(yearOf(first), monthOf(first), d)));
    }
}

void MonthWindow::load(std::optional<Date> month) {
    reportErrors(this, context().boxes, [&] {
        // Drawn before the month is checked, so the window has its grid even when the load fails
        // for want of a month.
        drawGrid();
        if (!month) throw DiaryError(err::TypeMismatch);
        // Brings whatever day was passed to the 1st. dayDate adds d - 1 to the stored date, so a
        // later day here would shift each row.
        setMonth(makeDate(yearOf(*month), monthOf(*month), 1));
        // These numbers are the same in each month, so they are written once; monthFill handles
        // only 29 to 31.
        for (int d = 1; d <= 28; ++d)
            Label1[static_cast<std::size_t>(d)]->setText(QString::number(d));
        Line1->resize(centralWidget()->width(), 1);
        Line2->resize(centralWidget()->width(), 1);
        monthFill();
    });
}

void MonthWindow::goToMonth(Date first) {
    setMonth(first);
    for (int d = 1; d <= memo::kDayRows; ++d) {
        // markHolidayDays only turns numbers red and showMemoRecords leaves days without a record
        // alone, so the old month's colours and texts would stay if they were not cleared here.
        setNumberRed(d, false);
        Label5[static_cast<std::size_t>(d)]->clear();
    }
    monthFill();
    showKeyCursor();  // on a day the new month has
}

void MonthWindow::moveMonth(int months) {
    // The new month is worked out inside the lambda, so an error from firstOfMonth is reported as
    // well.
    reportErrors(this, context().boxes, [&] { goToMonth(addMonths(firstOfMonth(), months)); });
}

void MonthWindow::showMonthOf(Date day) {
    const bool filled = reportErrors(this, context().boxes,
                                     [&] { goToMonth(makeDate(yearOf(day), monthOf(day), 1)); });
    // After a failed fill the rows need not belong to the day's month, so no line is marked.
    if (!filled) return;
    QLabel* line = Label5[static_cast<std::size_t>(dayOf(day))];
    // The mark is made once, with the line's own parent, so the line's geometry can be used
    // unchanged. The adjustment below makes the mark 2 pixels larger on each side.
    if (!memoMark_) memoMark_ = new FlashMark(line->parentWidget(), QStringLiteral("MemoMark"));
    memoMark_->flash(line->geometry().adjusted(-2, -2, 2, 2));
}

void MonthWindow::previousMonth() {
    moveMonth(-1);
}
void MonthWindow::nextMonth() {
    moveMonth(1);
}

void MonthWindow::monthFill() {
    const Date first = firstOfMonth();
    // For February 2000, row 29 gets its number and the tag "2000/2/29", while rows 30 and 31 lose
    // the number and tag a longer month may have left.
    for (int d = 29; d <= memo::kDayRows; ++d) {
        QLabel* number = Label1[static_cast<std::size_t>(d)];
        if (memo::dayExists(yearOf(first), monthOf(first), d)) {
            number->setText(QString::number(d));
            number->setProperty(
                "tag", QString::fromStdString(memo::dayTag(yearOf(first), monthOf(first), d)));
        } else {
            number->clear();
            number->setProperty("tag", QString());
        }
    }

    // Runs before the memos are shown. The row names made in here may still miss the new month's
    // memo texts; showMemoRecords makes them again at the end.
    markHolidayDays(first, storage::readHolidays(context().home));

    // A month beyond the horizon of the yearly memos gets them first.
    if (context().series) {
        const Date last =
            makeDate(yearOf(first), monthOf(first), daysInMonth(yearOf(first), monthOf(first)));
        // Covers the week holding the month's last day: for May 2000, which ends on a Wednesday,
        // that is the week of Monday 29 May. This must come before the memo file is read, or new
        // yearly memos would be missing from the rows.
        context().series->coverWeek(mondayOf(last));
    }
    showMemoRecords(
        storage::readMemos(storage::memoFilePath(context().home, yearOf(first), monthOf(first))));
}

void MonthWindow::markHolidayDays(Date first, const std::vector<storage::HolidayRecord>& holidays) {
    for (int d : holidayDays(holidays, yearOf(first), monthOf(first))) setNumberRed(d, true);
    // Offsets -1, 0 and 1 go to slots 0, 1 and 2, the same shift holidayName uses. All three
    // depend on the shown month and are rebuilt together.
    for (int after = -1; after <= 1; ++after) {
        holidayNames_[static_cast<std::size_t>(after + 1)] =
            holidayNamesOf(addMonths(first, after), holidays);
    }
    // Must follow the loop above, since the row names take their holiday from holidayNames_.
    nameDayRows();
    for (int d : memo::sundaysOf(yearOf(first), monthOf(first))) setNumberRed(d, true);

    drawSmallCalendar(Picture3, Label2, addMonths(first, -1), holidays);
    drawSmallCalendar(Picture4, Label3, addMonths(first, 1), holidays);
}

std::array<QString, 32> MonthWindow::holidayNamesOf(
    Date first, const std::vector<storage::HolidayRecord>& holidays) const {
    std::array<QString, 32> names{};
    if (nationalShown_) {
        // The month test keeps other months out of the slots: a holiday on 1 January, the end of
        // December's range, would otherwise land in December's slot 1.
        for (const holidays::NationalHoliday& h :
             holidays::nationalHolidaysBetween(first, addMonths(first, 1)))
            if (monthOf(h.date) == monthOf(first))
                names[static_cast<std::size_t>(dayOf(h.date))] = QString::fromStdString(h.name);
    }
    // The user's own holidays win, as in the weekly window.
    const int length = daysInMonth(yearOf(first), monthOf(first));
    for (const storage::HolidayRecord& h : holidays) {
        // Compares month and day only, so a holiday entered for one year names its day in each
        // year. Only days the month has are tried, so 29 February finds no row in a common year.
        // Of two records for one day, the later one's name stays.
        const std::string key = monthDayKey(fromOleDate(h.date));
        for (int d = 1; d <= length; ++d) {
            if (monthDayKey(addDays(first, d - 1)) == key)
                names[static_cast<std::size_t>(d)] =
                    QString::fromStdString(cp932::trimRight(h.name));
        }
    }
    return names;
}

QString MonthWindow::holidayName(int monthsAfter, int day) const {
    // Arguments out of range give an empty name. A day the month lacks, such as 31 in April,
    // passes this test but finds an empty slot.
    if (monthsAfter < -1 || monthsAfter > 1 || day < 1 || day > memo::kDayRows) return {};
    return holidayNames_[static_cast<std::size_t>(monthsAfter + 1)][static_cast<std::size_t>(day)];
}

std::vector<int> MonthWindow::holidayDays(const std::vector<storage::HolidayRecord>& holidays,
                                          int year, int month) const {
    // The user's days come first and the national ones after them. A day marked by both stands in
    // the list twice, so its length is not a count of holidays.
    std::vector<int> days = memo::holidayDaysOf(holidays, year, month);
    if (nationalShown_) {
        for (int d : holidays::nationalHolidayDaysOf(year, month)) days.push_back(d);
    }
    return days;
}

void MonthWindow::drawSmallCalendar(CanvasView* picture, QLabel* label, Date first,
                                    const std::vector<storage::HolidayRecord>& holidays) {
    const int y = yearOf(first);
    const int m = monthOf(first);
    label->setText(QString::number(m));
    Canvas& c = picture->canvas();
    // Wipes the previous month's drawing, which the new one would otherwise be painted over.
    c.cls();
    const double cell = c.textWidth(QStringLiteral("0"));
    paintOps(c, memo::smallCalendarOps(y, m, holidayDays(holidays, y, m), cell, kCalendarLineStep));
    // Leaves the canvas with black as its colour, whatever the drawing steps set last.
    c.setForeColor(Qt::black);
    picture->update();
}

void MonthWindow::memoChanged(Date day) {
    reportErrors(this, context().boxes, [&] {
        const Date first = firstOfMonth();
        // A change outside the shown month needs no work: with February shown, a memo of 3 March
        // is read from its file when March is opened. Both parts are compared, so the same month
        // of another year is passed over too.
        if (yearOf(day) != yearOf(first) || monthOf(day) != monthOf(first)) return;
        showMemoRecords(storage::readMemos(
            storage::memoFilePath(context().home, yearOf(first), monthOf(first))));
    });
}

void MonthWindow::showMemoRecords(const std::vector<storage::MemoRecord>& records) {
    // Needs a shown month, because the yearly flags are asked for by year and month. The flags
    // match the records by position, so both must come from the same unchanged list.
    const Date first = firstOfMonth();
    const memo::MemoLines lines =
        context().series ? memo::memoLines(records, context().series->yearlyMemosOf(
                                                        yearOf(first), monthOf(first), records))
                         : memo::memoLines(records);
    for (int d = 1; d <= memo::kDayRows; ++d) {
        // A day without a line keeps the text it has; goToMonth clears the rows beforehand when
        // the month changes.
        if (const auto& text = lines[static_cast<std::size_t>(d)]) {
            Label5[static_cast<std::size_t>(d)]->setText(memoTextForDisplay(*text));
        }
    }
    // Comes after the texts are set because it ends in nameDayRows, which reads them from the
    // labels.
    showKoyomi();
}

void MonthWindow::showKoyomi() {
    for (int d = 1; d <= memo::kDayRows; ++d) {
        const auto at = static_cast<std::size_t>(d);
        QLabel& label = *Rokuyou[at];
        const std::optional<Date> day = dayDate(d);
        // Testing the day first keeps rows without a date from being dereferenced. With the choice
        // off the name is empty too, which below clears the tooltip, drops the margin and hides
        // the label.
        const std::string name = day && rokuyoShown_ ? koyomi::rokuyoName(*day) : std::string();
        QString tip;
        if (!name.empty()) {
            tip = QString::fromStdString(koyomi::lunisolarDateText(*day) + " " + name);
            if (koyomi::lunisolarDateUncertain(*day))
                tip += QStringLiteral("\n（この月の名は暦によって異なります：旧暦2033年問題）");
        }
        Label1[at]->setToolTip(tip);
        label.setText(QString::fromStdString(name));
        // Both stand in the row: a memo that would reach the 六曜 shows its whole characters
        // up to a few pixels short of it (the whole memo is in its dialog).
        QLabel& line = *Label5[at];
        // QRect::right() is the last pixel inside, hence the + 1. If the line ends at 200, the
        // label at 198 and the name is 20 wide, the name starts at 178. The room is then 22 plus
        // 90 twips, which is 28 pixels at 96 dpi.
        const int nameStart = label.geometry().right() + 1 -
                              QFontMetrics(label.font()).horizontalAdvance(label.text());
        const int room = line.geometry().right() + 1 - nameStart + twipsToPixels(90);
        line.setContentsMargins(0, 0, name.empty() ? 0 : room, 0);
        label.setVisible(!name.empty());
    }
    // The text is asked for the 1st, so a month in which the era changes shows what its first day
    // gives.
    const std::string era = eraYearShown_ ? koyomi::eraYearText(firstOfMonth()) : std::string();
    Wareki->setText(QString::fromStdString(era));
    if (!era.empty()) {
        const QFontMetrics month(Label4->font());
        const QFontMetrics own(Wareki->font());
        Wareki->adjustSize();
        // Starts 120 twips after the month's digits, so it moves right for a two-digit month. The
        // difference of the ascents puts both texts on one base line: with ascents of 12 and 10,
        // the smaller text is set 2 pixels lower.
        Wareki->move(Label4->x() + month.horizontalAdvance(Label4->text()) + twipsToPixels(120),
                     Label4->y() + month.ascent() - own.ascent());
    }
    Wareki->setVisible(!era.empty());
    nameDayRows();
}

// Builds the names from what the labels show and from holidayNames_, so it must run again after
// any of these change. A row without a date gets an empty name, which removes the one of the
// previous month.
void MonthWindow::nameDayRows() {
    for (int d = 1; d <= memo::kDayRows; ++d) {
        const auto at = static_cast<std::size_t>(d);
        const std::optional<Date> day = dayDate(d);
        QStringList parts;
        if (day) {
            parts << QString::fromStdString(monthDayWeekdayText(*day));
            if (!Rokuyou[at]->text().isEmpty()) parts << Rokuyou[at]->text();
            if (const QString holiday = holidayName(0, d); !holiday.isEmpty()) parts << holiday;
            // Works on a copy, so the line breaks in the label itself stay.
            QString memo = Label5[at]->text().trimmed();
            memo.replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (!memo.isEmpty()) parts << memo;
        }
        Label5[at]->setAccessibleName(parts.join(QLatin1Char(' ')));
    }
}

bool MonthWindow::choiceShown(DisplayChoice choice) const {
    switch (choice) {
        case DisplayChoice::NationalHolidays:
            return nationalShown_;
        case DisplayChoice::Rokuyo:
            return rokuyoShown_;
        case DisplayChoice::EraYear:
            return eraYearShown_;
    }
    // Reached only by a value that is none of the three choices.
    return false;
}

void MonthWindow::setChoiceShown(DisplayChoice choice, bool shown) {
    reportErrors(this, context().boxes, [&] {
        switch (choice) {
            case DisplayChoice::NationalHolidays:
                nationalShown_ = shown;
                // Switching the holidays off must take their red away, and marking only adds red.
                // All rows go back to black first, and markHolidayDays then paints the Sundays and
                // remaining holidays again.
                for (int d = 1; d <= memo::kDayRows; ++d) setNumberRed(d, false);
                markHolidayDays(firstOfMonth(), storage::readHolidays(context().home));
                return;
            case DisplayChoice::Rokuyo:
                // The flag is set first because showKoyomi reads it to decide between showing and
                // clearing.
                rokuyoShown_ = shown;
                return showKoyomi();
            case DisplayChoice::EraYear:
                eraYearShown_ = shown;
                return showKoyomi();
        }
    });
}

void MonthWindow::backToWeek() {
    // The weekly window is shown before this one hides, so the two are not both hidden in between.
    // Hiding keeps this object and its month, and memoChanged goes on updating it.
    showAtFramePosition(weekly_, pos());
    hide();
}

void MonthWindow::openMemo(int d) {
    const auto date = dayDate(d);
    if (!date) return;
    // Set before the dialog is made, because the dialog reads the day from this member.
    index1 = static_cast<std::int16_t>(d);
    MemoDialog dialog(*this);
    dialog.setWindowTitle(QString::asprintf("%02d月%02d日", monthOf(*date), dayOf(*date)));
    dialog.setProperty("tag", QString::number(d));
    dialog.move(pos());
    // What the dialog writes to the day's memo is a step of the history.
    std::optional<UndoHistory::Recording> recording;
    // Without both a history and a store the dialog runs with nothing recorded. The filter takes
    // only memo changes of this date. It holds the date by reference, which works because date is
    // declared earlier and outlives the recording.
    if (context().history && context().store) {
        recording.emplace(*context().history, *context().store, [&](const store::Change& c) {
            return c.file == store::FileKind::Memo && c.date == *date;
        });
    }
    // Returns when the dialog is closed. The recording lives until the method ends, so it spans
    // everything done in the dialog.
    dialog.exec();
}

void MonthWindow::jumpToWeek(int d) {
    const auto date = dayDate(d);
    if (!date) return;
    reportErrors(this, context().boxes, [&] {
        const auto holidays = storage::readHolidays(context().home);
        // Saturday 5 February 2000 asks for the week of Monday 31 January. If this throws,
        // backToWeek is skipped and this window stays in front with the error reported.
        showWeek_(mondayOf(*date), holidays);
        // The user sees the week at once: the weekly window comes back in this one's place.
        backToWeek();
    });
}

void MonthWindow::closeEvent(QCloseEvent* event) {
    // Unloading: the weekly window comes back at its own place and forgets this window,
    // so the next open loads the month afresh.
    event->accept();
    emit unloaded();
    showAtFramePosition(weekly_, weekly_.pos());
    // Deletion waits for the event loop, since Qt is still handling this window's close event when
    // the method returns.
    deleteLater();
}

// Qt can send a resize before buildControls has made the toolbar, which is why the controls are
// checked before use.
void MonthWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The toolbar strip follows the window's width; its edge lines keep their load length.
    if (Picture1 && centralWidget()) {
        Picture1->resize(centralWidget()->width(), Picture1->height());
    }
}

bool MonthWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) hideKeyCursor();  // the mouse takes over
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) {
        return QMainWindow::eventFilter(watched, event);
    }
    // The test above lets only button presses and releases through, so the event is a QMouseEvent.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    for (int d = 1; d <= memo::kDayRows; ++d) {
        const auto i = static_cast<std::size_t>(d);
        if (watched == Label5[i] && event->type() == QEvent::MouseButtonPress) {
            // A memo opens on the press, not the release. Presses of other buttons on the line are
            // swallowed as well, without effect.
            if (mouse->button() == Qt::LeftButton) openMemo(d);
            return true;
        }
        // A click: the left button released over the day number it went down on.
        if (watched == Label1[i] && event->type() == QEvent::MouseButtonRelease) {
            // Qt sends the release to the widget that took the press, even when the pointer has
            // left it. The position test therefore drops a press that was dragged off the number.
            if (mouse->button() == Qt::LeftButton &&
                Label1[i]->rect().contains(mouse->position().toPoint())) {
                jumpToWeek(d);
            }
            return true;
        }
    }
    // What no row claimed, such as the press on a day number, goes on to its label as usual.
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace diary

#include "moc_month_window.cpp"
