#include "week/week_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "drawing/qt_canvas_view.h"
#include "drawing/qt_palette.h"
#include "drawing/tool_button_image.h"
#include "drawing/toolbar_pictures.h"
#include "holidays/qt_national_holiday_setting.h"
#include "platform/clock.h"
#include "storage/settings_file.h"
#include "store/diary_store.h"
#include "store/qt_series_store.h"
#include "week/qt_koyomi_setting.h"
#include "week/qt_line_control.h"
#include "week/qt_week_area_accessible.h"
#include "week/qt_week_faces.h"
#include "week/week_entry_area.h"
#include "week/window_size.h"
#include "widgets/qt_dialog_place.h"

namespace diary {
namespace {

using week::kClientHeightTw;
using week::kClientWidthTw;
constexpr int kToolbarHeightTw = 360;
constexpr int kStatusHeightTw = 288;

}  // namespace

WeekWindow::WeekWindow(AppContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context) {
    installWeekAreaAccessible();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ルカノート"));
    setWindowIcon(programIcon());
    buildMenus();
    buildControls({nationalHolidaysShownSetting(context.userSettings),
                   rokuyoShownSetting(context.userSettings),
                   eraYearShownSetting(context.userSettings)});
    storedClientWidthTw_ = kClientWidthTw;
    storedClientHeightTw_ = kClientHeightTw;
    keepDesignedSize();

    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(QStringLiteral("Timer1"));
    clockTimer_->setInterval(1000);
    connect(clockTimer_, &QTimer::timeout, this, &WeekWindow::tick);
    // The clock runs while the window is shown (showEvent, hideEvent): a program left in the
    // background for its reminders wakes for nothing but them.
}

void WeekWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!clockTimer_->isActive()) {
        tick();
        clockTimer_->start();
    }
}

void WeekWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    // A minimised window is still shown; only one that is really hidden stops its clock.
    if (!isVisible()) clockTimer_->stop();
}

WeekWindow::~WeekWindow() = default;

void WeekWindow::buildMenus() {
    auto action = [this](QMenu* menu, const char* name, const char* caption, int key) {
        auto* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        if (key) a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(key)));
        return a;
    };
    QMenuBar* bar = menuBar();
    fileMenu_ = bar->addMenu(QStringLiteral("ファイル(&F)"));
    fileMenu_->setObjectName(QStringLiteral("mnuFile"));
    dataCopyAction_ = action(fileMenu_, "mnuFileBackup", "バックアップ複写(&B)", 0);
    dataCopyAction_->setVisible(false);
    dataCopyAction_->setEnabled(false);
    holidaysAction_ = action(fileMenu_, "mnuFileShuku", "祝日設定(&S)", Qt::Key_S);
    monthMemoAction_ = action(fileMenu_, "mnuFilememo", "月間メモへ(&M)", Qt::Key_M);
    compactPrintAction_ = action(fileMenu_, "mnuFileKanniInsatu", "簡易印刷(&K)", 0);
    quitAction_ = action(fileMenu_, "mnuFileShyuuryou", "終了(&X)", 0);

    printAction_ = bar->addAction(QStringLiteral("印刷(&P)"));
    printAction_->setObjectName(QStringLiteral("mnuInsatu"));

    moveMenu_ = bar->addMenu(QStringLiteral("移動(&M)"));
    moveMenu_->setObjectName(QStringLiteral("mnuIdou"));
    previousMonthAction_ = action(moveMenu_, "mnuIdousengetu", "先月へ移動(&A)", Qt::Key_A);
    previousWeekAction_ = action(moveMenu_, "mnuIdousensyuu", "先週へ移動(&B)", Qt::Key_B);
    nextMonthAction_ = action(moveMenu_, "mnuIdouraigetu", "来月へ移動(&C)", Qt::Key_C);
    nextWeekAction_ = action(moveMenu_, "mnuIdouraisyuu", "来週へ移動(&D)", Qt::Key_D);
    goToDateAction_ = action(moveMenu_, "mnuIdoutukihi", "指定月日へ移動(&E)", Qt::Key_E);

    viewMenu_ = bar->addMenu(QStringLiteral("表示(&V)"));
    viewMenu_->setObjectName(QStringLiteral("mnuHyouji"));
    helpMenu_ = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    helpMenu_->setObjectName(QStringLiteral("mnuhelp"));
    helpAction_ = action(helpMenu_, "mnuhelphelp", "ヘルプ(&C)", Qt::Key_H);

    connect(quitAction_, &QAction::triggered, this, [this] { close(); });
    connect(previousMonthAction_, &QAction::triggered, this, [this] { moveDays(-28); });
    connect(previousWeekAction_, &QAction::triggered, this, [this] { moveDays(-7); });
    connect(nextMonthAction_, &QAction::triggered, this, [this] { moveDays(28); });
    connect(nextWeekAction_, &QAction::triggered, this, [this] { moveDays(7); });
}

void WeekWindow::buildControls(const WeekHeader::Choices& choices) {
    // The form's own surface: persistent drawing in twips, white fill for boxes, the
    // system's face colour around what is drawn.
    const QSize clientPx(twipsToPixels(kClientWidthTw), twipsToPixels(kClientHeightTw));
    surface_ = new CanvasView(clientPx, palette().color(QPalette::Window), this);
    surface_->setObjectName(QStringLiteral("Form1Surface"));
    surface_->canvas().setScale(0, 0, pixelsToTwips(clientPx.width()),
                                pixelsToTwips(clientPx.height()));
    surface_->canvas().setFillColor(Qt::white);
    surface_->canvas().setFont(week::faceFont(week::kPGothic, 9));
    setCentralWidget(surface_);
    surface_->installEventFilter(this);

    // Toolbar.
    toolbar_ = new QWidget(surface_);
    toolbar_->setObjectName(QStringLiteral("Picture2"));
    toolbar_->setAutoFillBackground(true);
    toolbar_->setAttribute(Qt::WA_NoMousePropagation);
    toolbar_->setGeometry(0, 0, clientPx.width(), twipsToPixels(kToolbarHeightTw));
    toolbarLines_[0] = makeLine(toolbar_, QStringLiteral("Line7"), QRect(0, 0, clientPx.width(), 1),
                                palette().color(QPalette::Dark));
    toolbarLines_[1] = makeLine(toolbar_, QStringLiteral("Line8"),
                                QRect(0, twipsToPixels(15), clientPx.width(), 1),
                                palette().color(QPalette::Light));
    struct ButtonPlace {
        ToolPicture picture;
        const char* tip;
    };
    static constexpr std::array<ButtonPlace, 7> kButtons{{
        {ToolPicture::Printer, ""},
        {ToolPicture::Printer, "印刷する"},
        {ToolPicture::Notepad, "メモ画面へ移動"},
        {ToolPicture::DoubleArrowLeft, "先月を見る"},
        {ToolPicture::ArrowLeft, "先週を見る"},
        {ToolPicture::ArrowRight, "来週を見る"},
        {ToolPicture::DoubleArrowRight, "来月を見る"},
    }};
    const QSize buttonPx(twipsToPixels(312), twipsToPixels(288));
    for (int i = 1; i <= 6; ++i) {
        auto* b =
            new ToolButtonImage(toolbarPicture(kButtons[i].picture, false, buttonPx),
                                toolbarPicture(kButtons[i].picture, true, buttonPx), toolbar_);
        b->setObjectName(QStringLiteral("Image%1(0)").arg(i));
        b->setToolTip(QString::fromUtf8(kButtons[i].tip));
        b->setGeometry(
            QRect(QPoint(twipsToPixels(156 + 312 * (i - 1)), twipsToPixels(36)), buttonPx));
        toolButtons_[static_cast<std::size_t>(i)] = b;
    }
    connect(toolButtons_[3], &ToolButtonImage::clicked, this, [this] { moveDays(-28); });
    connect(toolButtons_[4], &ToolButtonImage::clicked, this, [this] { moveDays(-7); });
    connect(toolButtons_[5], &ToolButtonImage::clicked, this, [this] { moveDays(7); });
    connect(toolButtons_[6], &ToolButtonImage::clicked, this, [this] { moveDays(28); });

    // The header over the toolbar, which it leaves in sight but for the year and month.
    header_ = new WeekHeader(choices, twipsToPixels(kToolbarHeightTw), surface_);

    area_ = new WeekEntryArea(context_, surface_);
    connect(area_, &WeekEntryArea::entryPicked, this, &WeekWindow::entryPicked);
    // A move over the form's own surface ends a started pick.
    connect(surface_, &CanvasView::mouseMoved, area_,
            [this](QPointF) { area_->dropPendingStart(); });

    // Status bar.
    statusPanel_ = new QWidget(surface_);
    statusPanel_->setObjectName(QStringLiteral("Picture3"));
    statusPanel_->setAutoFillBackground(true);
    statusPanel_->setAttribute(Qt::WA_NoMousePropagation);
    // Empty until the pointer first moves over the entry area: before that no time lies
    // under it.
    timeHint_ = new QLabel(statusPanel_);
    timeHint_->setObjectName(QStringLiteral("Label1"));
    timeHint_->setGeometry(twipsRect(0, 0, 3456, 276));
    timeHint_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    timeHint_->setLineWidth(1);
    clock_ = new QLabel(statusPanel_);
    clock_->setObjectName(QStringLiteral("Label2"));
    clock_->setGeometry(twipsRect(3984, 0, 3012, 276));
    clock_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(area_, &WeekEntryArea::hintChanged, timeHint_, &QLabel::setText);
    followWidth();
}

ToolButtonImage* WeekWindow::toolButton(int i) const {
    if (i < 1 || i > 6) throw DiaryError(err::SubscriptOutOfRange);
    return toolButtons_[static_cast<std::size_t>(i)];
}

QWidget* WeekWindow::toolbarLine(int i) const {
    if (i != 7 && i != 8) throw DiaryError(err::SubscriptOutOfRange);
    return toolbarLines_[static_cast<std::size_t>(i - 7)];
}

// The window keeps its designed size at every display scale (the layout is drawn in twips
// for that one size: a larger window only left the week in its upper left corner and the
// status bar's panels short of its right edge). The zoom gives the larger sizes, whose type
// is hinted and whose lines are whole pixels, and only those that fit the screen.
void WeekWindow::keepDesignedSize() {
    const QSize client(twipsToPixels(kClientWidthTw), twipsToPixels(kClientHeightTw));
    surface_->setFixedSize(client);
    // The window takes exactly the client area and the menu bar, whatever height the bar
    // comes to with its font and style, and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // At once, not at the next layout request: a new central area (another display scale)
    // of a shown window is shown only by a posted event, and until then the window would
    // be as small as its menu bar.
    surface_->show();
    layout()->invalidate();
    layout()->activate();
}

// The toolbar and the status bar span the client area's width, the status bar at its
// bottom.
void WeekWindow::followWidth() {
    if (!surface_ || !toolbar_ || !statusPanel_) return;
    const int w = surface_->width();
    const int statusH = twipsToPixels(kStatusHeightTw);
    toolbar_->resize(w, toolbar_->height());
    statusPanel_->setGeometry(0, surface_->height() - statusH, w, statusH);
}

bool WeekWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == surface_ && event->type() == QEvent::Resize) followWidth();
    if (watched == surface_ && event->type() == QEvent::Paint && koyomiPending_) {
        koyomiPending_ = false;
        QTimer::singleShot(0, this, [this] { showKoyomi(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void WeekWindow::startUp() {
    reportErrors(this, context_.boxes, [this] {
        // The diary's home is the working folder of every file operation: storage takes
        // it explicitly, so the process's current directory is left alone.
        applySettings();
        drawGrid();
        // The toolbar's edge lines end at the window's inside width at start-up and keep
        // that length when the window is resized later.
        // The window's width is already the applied one (the central area is laid out
        // only when the window is shown).
        for (QWidget* line : toolbarLines_) line->resize(width(), 1);
        showWeekDays(mondayOf(context_.clock.today()), holidayList_, true);
    });
    // The clock shows the time from the first frame on, not from the timer's first tick a
    // second later.
    tick();
}

void WeekWindow::applySettings() {
    const auto settings = storage::readSettings(context_.home);
    if (!settings) {
        // First start: the defaults are written, but this start keeps the built-in size
        // and the system's placement.
        context_.store->files().writeDefaultSettings();
        return;
    }
    // A damaged or missing line leaves its value unset: that value keeps the built-in one.
    const QRect frame = frameGeometry();
    const QPoint pos(settings->left ? screenTwipsToPixels(*settings->left) : frame.x(),
                     settings->top ? screenTwipsToPixels(*settings->top) : frame.y());
    QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);

    // The stored size is the outer size with the Windows frame: what lies inside that
    // frame is the client area below the menu bar, whatever frame this desktop draws. It
    // is kept for the file only: here the window keeps its designed size.
    const int clientW =
        week::clientWidthFor(settings->width, static_cast<int>(pixelsToTwips(available.width())));
    const int clientH = week::clientHeightFor(settings->height,
                                              static_cast<int>(pixelsToTwips(available.height())));
    storedClientWidthTw_ = clientW;
    storedClientHeightTw_ = clientH;

    if (!settings->left && !settings->top) return;
    // A place on a screen that is gone would hide the window: put it on the primary one.
    const QRect wanted(pos, size());
    bool onScreen = false;
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->geometry().intersects(wanted)) onScreen = true;
    }
    QPoint place = pos;
    if (!onScreen) {
        if (QScreen* primary = QGuiApplication::primaryScreen()) {
            place = primary->availableGeometry().topLeft();
        }
    } else {
        if (settings->top) appliedTop_ = AppliedSetting{*settings->top, pos.y()};
        if (settings->left) appliedLeft_ = AppliedSetting{*settings->left, pos.x()};
    }
    move(place);
}

void WeekWindow::drawGrid() {
    header_->drawFrame(surface_->canvas());
    surface_->update();
    area_->drawHourNumbers();
}

void WeekWindow::clearWeek() {
    area_->clear();
    header_->clearMarks();
}

void WeekWindow::ShowWeek(Date monday, const std::vector<storage::HolidayRecord>& holidays) {
    clearWeek();
    showWeekDays(monday, holidays, false);
}

void WeekWindow::moveDays(int days) {
    reportErrors(this, context_.boxes, [this, days] {
        clearWeek();
        const Date monday = addDays(shownMonday(), days);
        showWeekDays(monday, holidayList_, false);
    });
}

void WeekWindow::showWeekDays(Date monday, const std::vector<storage::HolidayRecord>& holidays,
                              bool startUpForm) {
    shownMonday_ = monday;
    header_->showDays(monday);
    if (startUpForm) header_->setSundayRed();
    if (startUpForm) holidayList_ = storage::readHolidays(context_.home);
    header_->markHolidays(startUpForm ? holidayList_ : holidays);
    koyomiPending_ = startUpForm;
    if (!startUpForm) header_->showKoyomi();

    currentWeekFile_ = storage::weekFilePath(context_.home, monday);
    area_->setWeek(monday, currentWeekFile_);
    if (startUpForm) storage::makeWeekFolders(context_.home, monday);
    // A week beyond the horizon of the repeating entries gets their occurrences first.
    // The start-up's week is within it (the series are looked at after the first frame).
    if (context_.series && !startUpForm) context_.series->coverWeek(monday);
    std::error_code ec;
    if (!std::filesystem::exists(currentWeekFile_, ec)) return;
    area_->paintEntries(storage::readWeek(currentWeekFile_, storage::IfMissing::ReadEmpty));
}

void WeekWindow::showKoyomi() {
    reportErrors(this, context_.boxes, [this] { header_->showKoyomi(); });
}

bool WeekWindow::choiceShown(DisplayChoice choice) const {
    const WeekHeader::Choices& shown = header_->choices();
    switch (choice) {
        case DisplayChoice::NationalHolidays:
            return shown.nationalHolidays;
        case DisplayChoice::Rokuyo:
            return shown.rokuyo;
        case DisplayChoice::EraYear:
            return shown.eraYear;
    }
    return false;
}

void WeekWindow::setChoiceShown(DisplayChoice choice, bool shown) {
    reportErrors(this, context_.boxes, [&] {
        switch (choice) {
            case DisplayChoice::NationalHolidays:
                return header_->setNationalHolidaysShown(shown);
            case DisplayChoice::Rokuyo:
                return header_->setRokuyoShown(shown);
            case DisplayChoice::EraYear:
                return header_->setEraYearShown(shown);
        }
    });
}

void WeekWindow::markHolidaysOfFile() {
    reportErrors(this, context_.boxes, [this] {
        // Before the start-up has shown a week there is nothing to mark.
        if (!shownMonday_) return;
        header_->clearMarks();
        header_->markHolidays(storage::readHolidays(context_.home));
    });
}

void WeekWindow::highlightEntry(std::int16_t x, std::int16_t y1, std::int16_t y2) {
    area_->highlightEntry(x, y1, y2);
}

void WeekWindow::cancelPick() {
    area_->cancelPick();
}

void WeekWindow::redrawEntries() {
    reportErrors(this, context_.boxes, [this] { area_->redrawEntries(); });
}

Date WeekWindow::shownMonday() const {
    if (!shownMonday_) throw DiaryError(err::TypeMismatch);
    return *shownMonday_;
}

std::optional<Date> WeekWindow::shownMonth() const {
    if (!shownMonday_) return std::nullopt;
    const Date thursday = addDays(*shownMonday_, 3);
    return makeDate(yearOf(thursday), monthOf(thursday), 1);
}

Date WeekWindow::shownDate(int d) const {
    if (d < 1 || d > 7) throw DiaryError(err::SubscriptOutOfRange);
    return addDays(shownMonday(), d - 1);
}

void WeekWindow::tick() {
    reportErrors(this, context_.boxes, [this] {
        const LocalDateTime now = context_.clock.now();
        clock_->setText(QString::fromStdString(
            week::clockText(monthOf(now.date), dayOf(now.date), now.hour, now.minute)));
    });
}

void WeekWindow::closeEvent(QCloseEvent* event) {
    // The place is the outer corner, frame included, in the screen's twips; the size is the
    // client area the file gave, with the stored frame added back.
    const QPoint corner = frameGeometry().topLeft();
    const auto written = [](std::optional<AppliedSetting> applied, int nowPixels) {
        if (applied && applied->pixels == nowPixels) return applied->twips;
        return static_cast<int>(pixelsToScreenTwips(nowPixels));
    };
    reportErrors(this, context_.boxes, [&] {
        context_.store->files().writeSettingsIfExists(
            written(appliedTop_, corner.y()), written(appliedLeft_, corner.x()),
            storedClientHeightTw_ + week::kStoredFrameHeightTw,
            storedClientWidthTw_ + week::kStoredFrameWidthTw);
    });
    // The other windows close and the program ends even when the settings failed.
    emit shuttingDown();
    clockTimer_->stop();
    event->accept();
    // When this window closes hidden, behind the month window (a termination signal, a
    // session's end), no visible window is left to close last, so the end must be asked
    // for; outside the event loop this does nothing.
    if (!isVisible()) QCoreApplication::quit();
}

}  // namespace diary

#include "moc_week_window.cpp"
