#include "week/week_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "drawing/qt_canvas_view.h"
#include "drawing/qt_fonts.h"
#include "drawing/qt_palette.h"
#include "drawing/tool_button_image.h"
#include "drawing/toolbar_pictures.h"
#include "holidays/national_holidays.h"
#include "holidays/qt_national_holiday_setting.h"
#include "koyomi/era_year.h"
#include "koyomi/lunisolar.h"
#include "platform/clock.h"
#include "storage/settings_file.h"
#include "store/diary_store.h"
#include "store/qt_series_store.h"
#include "week/picked_redraw.h"
#include "week/qt_area_painter.h"
#include "week/qt_day_header.h"
#include "week/qt_holiday_name.h"
#include "week/qt_koyomi_setting.h"
#include "week/qt_week_area_accessible.h"
#include "week/span_pick.h"
#include "week/week_area.h"
#include "week/week_geometry.h"
#include "week/window_size.h"
#include "widgets/qt_dialog_place.h"

namespace diary {
namespace {

using week::kClientHeightTw;
using week::kClientWidthTw;
constexpr int kToolbarHeightTw = 360;
constexpr int kStatusHeightTw = 288;

QFont faceFont(const char* family, double points, bool bold = false) {
    return windowsFont(QString::fromUtf8(family), points, bold);
}

const char* const kPGothic = "ＭＳ Ｐゴシック";

// A label of the drawn header: opaque paper white under the designed ink, whatever the
// desktop's palette (a dark or high-contrast one would take away one of the two).
void setPaperBackground(QLabel* label) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->setAutoFillBackground(true);
}

// A line control: a one-pixel strip of a colour. It paints itself over whatever lies under
// it instead of filling its background: a filled (opaque) child would cut the drawing area's
// repaint into pieces around it, and one copy of the area's image through such a clip goes
// span by span over a thread pool.
class LineControl final : public QWidget {
  public:
    LineControl(QWidget* parent, QColor color) : QWidget(parent), color_(color) {}

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

  private:
    QColor color_;
};

QWidget* makeLine(QWidget* parent, const QString& name, QRect r, QColor color) {
    auto* line = new LineControl(parent, color);
    line->setObjectName(name);
    line->setGeometry(r);
    // Lines take no mouse: the area under them gets the events, as with drawn lines.
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    return line;
}

struct StripPlace {
    int leftTw;  // from Picture1's left edge
    int heightTw;
    double scaleLeft;  // x of the strip's left edge in its own units
    double numberX;    // where the hour numbers stand
};
constexpr std::array<StripPlace, 8> kStrips{{
    {0, 0, 0, 0},
    {5, 4608, 120, 140},
    {1016, 4100, 1130, 1140},
    {2017, 4100, 2130, 2140},
    {3018, 4100, 3120, 3140},
    {4019, 4100, 4120, 4140},
    {5020, 4100, 5120, 5140},
    {6016, 4100, 6120, 6140},
}};
constexpr int kStripWidthTw = 165;
constexpr double kStripTop = 600;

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

}  // namespace

WeekWindow::WeekWindow(AppContext& context, QWidget* parent)
    : QMainWindow(parent),
      context_(context),
      nationalShown_(nationalHolidaysShownSetting(context.userSettings)),
      rokuyoShown_(rokuyoShownSetting(context.userSettings)),
      eraYearShown_(eraYearShownSetting(context.userSettings)) {
    installWeekAreaAccessible();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ルカノート"));
    setWindowIcon(programIcon());
    buildMenus();
    buildControls();
    storedClientWidthTw_ = kClientWidthTw;
    storedClientHeightTw_ = kClientHeightTw;
    keepDesignedSize();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &WeekWindow::tick);
    // The clock runs while the window is shown (showEvent, hideEvent): a program left in the
    // background for its reminders wakes for nothing but them.

    if (context.store) {
        connect(context.store, &DiaryStore::written, this, &WeekWindow::showWritten);
        connect(context.store, &DiaryStore::weekChanged, this, &WeekWindow::weekChanged);
    }
}

void WeekWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!Timer1->isActive()) {
        tick();
        Timer1->start();
    }
}

void WeekWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    // A minimised window is still shown; only one that is really hidden stops its clock.
    if (!isVisible()) Timer1->stop();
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
    fileMenu = bar->addMenu(QStringLiteral("ファイル(&F)"));
    fileMenu->setObjectName(QStringLiteral("mnuFile"));
    dataCopyAction = action(fileMenu, "mnuFileBackup", "バックアップ複写(&B)", 0);
    dataCopyAction->setVisible(false);
    dataCopyAction->setEnabled(false);
    holidaysAction = action(fileMenu, "mnuFileShuku", "祝日設定(&S)", Qt::Key_S);
    monthMemoAction = action(fileMenu, "mnuFilememo", "月間メモへ(&M)", Qt::Key_M);
    compactPrintAction = action(fileMenu, "mnuFileKanniInsatu", "簡易印刷(&K)", 0);
    quitAction = action(fileMenu, "mnuFileShyuuryou", "終了(&X)", 0);

    printAction = bar->addAction(QStringLiteral("印刷(&P)"));
    printAction->setObjectName(QStringLiteral("mnuInsatu"));

    moveMenu = bar->addMenu(QStringLiteral("移動(&M)"));
    moveMenu->setObjectName(QStringLiteral("mnuIdou"));
    previousMonthAction = action(moveMenu, "mnuIdousengetu", "先月へ移動(&A)", Qt::Key_A);
    previousWeekAction = action(moveMenu, "mnuIdousensyuu", "先週へ移動(&B)", Qt::Key_B);
    nextMonthAction = action(moveMenu, "mnuIdouraigetu", "来月へ移動(&C)", Qt::Key_C);
    nextWeekAction = action(moveMenu, "mnuIdouraisyuu", "来週へ移動(&D)", Qt::Key_D);
    goToDateAction = action(moveMenu, "mnuIdoutukihi", "指定月日へ移動(&E)", Qt::Key_E);

    viewMenu = bar->addMenu(QStringLiteral("表示(&V)"));
    viewMenu->setObjectName(QStringLiteral("mnuHyouji"));
    helpMenu = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    helpMenu->setObjectName(QStringLiteral("mnuhelp"));
    helpAction = action(helpMenu, "mnuhelphelp", "ヘルプ(&C)", Qt::Key_H);

    connect(quitAction, &QAction::triggered, this, [this] { close(); });
    connect(printAction, &QAction::triggered, this, [this] { printWeek(PrintLayout::Enlarged); });
    connect(compactPrintAction, &QAction::triggered, this,
            [this] { printWeek(PrintLayout::Compact); });
    connect(previousMonthAction, &QAction::triggered, this, [this] { moveDays(-28); });
    connect(previousWeekAction, &QAction::triggered, this, [this] { moveDays(-7); });
    connect(nextMonthAction, &QAction::triggered, this, [this] { moveDays(28); });
    connect(nextWeekAction, &QAction::triggered, this, [this] { moveDays(7); });
}

void WeekWindow::buildControls() {
    // The form's own surface: persistent drawing in twips, white fill for boxes, the
    // system's face colour around what is drawn.
    const QSize clientPx(twipsToPixels(kClientWidthTw), twipsToPixels(kClientHeightTw));
    surface = new CanvasView(clientPx, palette().color(QPalette::Window), this);
    surface->setObjectName(QStringLiteral("Form1Surface"));
    surface->canvas().setScale(0, 0, pixelsToTwips(clientPx.width()),
                               pixelsToTwips(clientPx.height()));
    surface->canvas().setFillColor(Qt::white);
    surface->canvas().setFont(faceFont(kPGothic, 9));
    setCentralWidget(surface);
    surface->installEventFilter(this);
    connect(surface, &CanvasView::mouseMoved, this, [this](QPointF) { formSurfaceMouseMove(); });

    // Labels on the form come first so the strips and areas created later lie above them.
    Label8 = new QLabel(surface);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setFont(faceFont("ＭＳ Ｐ明朝", 10.8));
    Label8->setAlignment(Qt::AlignCenter);
    Label8->move(twipsToPixels(3060), twipsToPixels(335));
    Label9 = new QLabel(surface);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setFont(faceFont("ＭＳ 明朝", 12, true));
    Label9->setAlignment(Qt::AlignCenter);
    setTextColor(Label9, toQColor(kBrightRed));
    Label9->move(twipsToPixels(3600), twipsToPixels(315));

    static constexpr std::array<int, 8> kLabelX{0, 480, 1400, 2430, 3430, 4400, 5430, 6430};
    for (int d = 1; d <= 7; ++d) {
        auto* label = new QLabel(surface);
        label->setObjectName(arrayName("Label", d));
        label->setGeometry(twipsRect(kLabelX[d], 620, d == 2 ? 456 : 372, 230));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(faceFont(kPGothic, 12));
        setPaperBackground(label);
        Label[d] = label;

        auto* shuku = new QLabel(surface);
        shuku->setObjectName(arrayName("Shuku", d));
        shuku->setGeometry(shukuHome(d));
        shuku->setAlignment(Qt::AlignCenter);
        shuku->setFont(faceFont(kPGothic, 6));
        setTextColor(shuku, Qt::black);  // on the header's paper white
        // No background of its own over the white header box: the weekday names' tops
        // reach under the label's lower edge and stay in sight.
        Shuku[d] = shuku;

        auto* rokuyou = new QLabel(surface);
        rokuyou->setObjectName(arrayName("Rokuyou", d));
        rokuyou->setFont(faceFont(kPGothic, kRokuyouPoints));
        setTextColor(rokuyou, Qt::black);  // on the header's paper white
        rokuyou->hide();
        Rokuyou[d] = rokuyou;

        auto* date = new QLabel(QStringLiteral("Label%1").arg(d), surface);
        date->setObjectName(arrayName("LblDate", d));
        date->hide();
        LblDate[d] = date;
    }
    // The era year stands left of the year, in its face, its base on the year's base line.
    Wareki = new QLabel(surface);
    Wareki->setObjectName(QStringLiteral("Wareki"));
    Wareki->setFont(faceFont("ＭＳ Ｐ明朝", 9));
    Wareki->hide();
    for (QLabel* l : {Label8, Label9}) l->setAttribute(Qt::WA_NoMousePropagation);

    // Toolbar.
    Picture2 = new QWidget(surface);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setAutoFillBackground(true);
    Picture2->setAttribute(Qt::WA_NoMousePropagation);
    Picture2->setGeometry(0, 0, clientPx.width(), twipsToPixels(kToolbarHeightTw));
    Line[7] = makeLine(Picture2, QStringLiteral("Line7"), QRect(0, 0, clientPx.width(), 1),
                       palette().color(QPalette::Dark));
    Line[8] = makeLine(Picture2, QStringLiteral("Line8"),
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
                                toolbarPicture(kButtons[i].picture, true, buttonPx), Picture2);
        b->setObjectName(QStringLiteral("Image%1(0)").arg(i));
        b->setToolTip(QString::fromUtf8(kButtons[i].tip));
        b->setGeometry(
            QRect(QPoint(twipsToPixels(156 + 312 * (i - 1)), twipsToPixels(36)), buttonPx));
        toolButtons[i] = b;
    }
    connect(toolButtons[1], &ToolButtonImage::clicked, this,
            [this] { printWeek(PrintLayout::Compact); });
    connect(toolButtons[3], &ToolButtonImage::clicked, this, [this] { moveDays(-28); });
    connect(toolButtons[4], &ToolButtonImage::clicked, this, [this] { moveDays(-7); });
    connect(toolButtons[5], &ToolButtonImage::clicked, this, [this] { moveDays(7); });
    connect(toolButtons[6], &ToolButtonImage::clicked, this, [this] { moveDays(28); });
    Label8->raise();
    Label9->raise();

    // The entry area, in view units.
    const QRect areaRect = twipsRect(125, 1120, 6995, 4200);
    // The drawn areas are paper white under the designed colours in every palette: their
    // ink (black entries, labels and hour numbers, red Sundays) is the design's.
    Picture1 = new CanvasView(areaRect.size(), Qt::white, surface);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->move(areaRect.topLeft());
    Picture1->setToolTip(QStringLiteral("始点と終点をクリックしてください"));
    Canvas& area = Picture1->canvas();
    area.setScale(week::kViewLeft, week::kViewTop, week::kViewWidth, week::kViewHeight);
    area.setFillColor(toQColor(kLightGrey));
    area.setForeColor(Qt::black);
    // The entry labels are the area's only text.
    area.setFont(faceFont(kPGothic, 7));
    connect(Picture1, &CanvasView::mousePressed, this, &WeekWindow::entryAreaPress);
    connect(Picture1, &CanvasView::mouseMoved, this, &WeekWindow::showTimeHint);
    Picture1->installEventFilter(this);

    static constexpr std::array<int, 7> kLineX{0, 1000, 2000, 3003, 4000, 5000, 6000};
    // One pixel wide at 100 %, as wide as the scale makes 15 twips otherwise.
    const int lineWidth = std::max(1, twipsToPixels(kTwipsPerPixel));
    for (int i = 1; i <= 6; ++i) {
        Line[i] =
            makeLine(Picture1, QStringLiteral("Line%1").arg(i),
                     QRect(twipsToPixels(kLineX[i]), 0, lineWidth, areaRect.height()), Qt::black);
    }
    for (int j = 1; j <= 7; ++j) {
        const StripPlace& s = kStrips[j];
        auto* strip = new CanvasView(QSize(twipsToPixels(kStripWidthTw), twipsToPixels(s.heightTw)),
                                     Qt::white, Picture1);
        strip->setObjectName(arrayName("Pict", j));
        strip->move(twipsToPixels(s.leftTw), 0);
        strip->canvas().setScale(s.scaleLeft, kStripTop, kStripWidthTw, s.heightTw);
        strip->canvas().setFont(faceFont(kPGothic, 6));
        // Drawn over the entry area like the lines, so the area's repaint stays one copy.
        strip->setAttribute(Qt::WA_OpaquePaintEvent, false);
        Pict[j] = strip;
    }

    // Status bar.
    Picture3 = new QWidget(surface);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setAutoFillBackground(true);
    Picture3->setAttribute(Qt::WA_NoMousePropagation);
    // Empty until the pointer first moves over the entry area: before that no time lies
    // under it.
    Label1 = new QLabel(Picture3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(0, 0, 3456, 276));
    Label1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label1->setLineWidth(1);
    Label2 = new QLabel(Picture3);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(3984, 0, 3012, 276));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    followWidth();
    setUpKeyboard();
    setUpDrag();
}

// The window keeps its designed size at every display scale (the layout is drawn in twips
// for that one size: a larger window only left the week in its upper left corner and the
// status bar's panels short of its right edge). The zoom gives the larger sizes, whose type
// is hinted and whose lines are whole pixels, and only those that fit the screen.
void WeekWindow::keepDesignedSize() {
    const QSize client(twipsToPixels(kClientWidthTw), twipsToPixels(kClientHeightTw));
    surface->setFixedSize(client);
    // The window takes exactly the client area and the menu bar, whatever height the bar
    // comes to with its font and style, and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // At once, not at the next layout request: a new central area (another display scale)
    // of a shown window is shown only by a posted event, and until then the window would
    // be as small as its menu bar.
    surface->show();
    layout()->invalidate();
    layout()->activate();
}

// The toolbar and the status bar span the client area's width, the status bar at its
// bottom.
void WeekWindow::followWidth() {
    if (!surface || !Picture2 || !Picture3) return;
    const int w = surface->width();
    const int statusH = twipsToPixels(kStatusHeightTw);
    Picture2->resize(w, Picture2->height());
    Picture3->setGeometry(0, surface->height() - statusH, w, statusH);
}

bool WeekWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == surface && event->type() == QEvent::Resize) followWidth();
    if (watched == Picture1 && event->type() == QEvent::ToolTip &&
        showEntryTip(*static_cast<QHelpEvent*>(event))) {
        return true;
    }
    if (watched == surface && event->type() == QEvent::Paint && koyomiPending_) {
        koyomiPending_ = false;
        QTimer::singleShot(
            0, this, [this] { reportErrors(this, context_.boxes, [this] { showKoyomi(); }); });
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
        for (int i : {7, 8}) Line[i]->resize(width(), 1);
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
    Canvas& form = surface->canvas();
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
    surface->update();

    for (int j = 1; j <= 7; ++j) {
        Canvas& strip = Pict[j]->canvas();
        strip.setFontSize(6);
        // The stand-in faces are wider than the face the strips were sized for: narrow the
        // numbers just enough that the widest, " 12", stays inside its strip.
        const double room = kStrips[j].scaleLeft + kStripWidthTw - kStrips[j].numberX - 10;
        const double widest = strip.textWidth(QStringLiteral(" 12"));
        if (widest > room) {
            QFont narrow = strip.font();
            narrow.setStretch(static_cast<int>(100.0 * room / widest));
            strip.setFont(narrow);
        }
        paintOps(strip, week::hourNumberOps(kStrips[j].numberX));
        Pict[j]->update();
    }
}

void WeekWindow::clearWeekArea() {
    // A pending start belongs to the week it was clicked in: the next click starts anew.
    startMarked = false;
    Picture1->canvas().cls();
    Picture1->update();
    for (int d = 1; d <= 6; ++d) setTextColor(Label[d], Qt::black);
}

void WeekWindow::ShowWeek(Date monday, const std::vector<storage::HolidayRecord>& holidays) {
    clearWeekArea();
    showWeekDays(monday, holidays, false);
}

void WeekWindow::moveDays(int days) {
    reportErrors(this, context_.boxes, [this, days] {
        clearWeekArea();
        const Date monday = addDays(shownMonday(), days);
        showWeekDays(monday, holidayList_, false);
    });
}

void WeekWindow::showWeekDays(Date monday, const std::vector<storage::HolidayRecord>& holidays,
                              bool startUpForm) {
    std::array<Date, 8> days{};
    for (int i = 1; i <= 7; ++i) days[i] = addDays(monday, i - 1);
    shownMonday_ = monday;
    for (int i = 1; i <= 7; ++i) {
        LblDate[i]->setText(QString::fromStdString(shortDateText(days[i])));
    }
    // The year and month shown are those of the week's Thursday.
    Label8->setText(QString::number(yearOf(days[4])));
    Label8->adjustSize();
    Label9->setText(QString::number(monthOf(days[4])));
    Label9->adjustSize();
    if (startUpForm) setTextColor(Label[7], toQColor(kBrightRed));
    for (int i = 1; i <= 7; ++i) Label[i]->setText(QString::number(dayOf(days[i])));
    if (startUpForm) holidayList_ = storage::readHolidays(context_.home);
    shownHolidays_ = startUpForm ? holidayList_ : holidays;
    markHolidays();
    koyomiPending_ = startUpForm;
    if (!startUpForm) showKoyomi();

    currentWeekFile_ = storage::weekFilePath(context_.home, monday);
    if (startUpForm) storage::makeWeekFolders(context_.home, monday);
    // A week beyond the horizon of the repeating entries gets their occurrences first.
    // The start-up's week is within it (the series are looked at after the first frame).
    if (context_.series && !startUpForm) context_.series->coverWeek(monday);
    std::error_code ec;
    if (!std::filesystem::exists(currentWeekFile_, ec)) return;
    const std::vector<storage::ScheduleRecord> records =
        storage::readWeek(currentWeekFile_, storage::IfMissing::ReadEmpty);
    paintEntries(records);
}

void WeekWindow::paintEntries(const std::vector<storage::ScheduleRecord>& records) {
    const std::vector<bool> repeats = context_.series
                                          ? context_.series->repeatsOfWeek(shownMonday(), records)
                                          : std::vector<bool>{};
    paintOps(Picture1->canvas(), week::weekEntryOps(records, week::kAreaEntries, repeats));
    Picture1->update();
}

void WeekWindow::showWritten(const store::Changes& changes) {
    if (!handedOver_ || changes.size() != 1) return;
    const store::Change& change = changes.front();
    if (change.file != store::FileKind::Week || change.date != handedOver_->monday) return;
    paintOps(Picture1->canvas(), week::pickedEntryWrittenOps(*handedOver_, change));
    Picture1->update();
}

void WeekWindow::weekChanged(Date monday) {
    if (monday != shownMonday_) return;
    // The dialog's own write is shown over its place by showWritten.
    if (handedOver_ && handedOver_->monday == monday) return;
    redrawEntries();
}

void WeekWindow::markHolidays() {
    std::array<Date, 8> days{};
    for (int i = 1; i <= 7; ++i) days[i] = shownDate(i);
    std::array<QString, 8> names;
    std::array<bool, 8> marked{};
    if (nationalShown_) {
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
        const auto at = static_cast<std::size_t>(i);
        placeHolidayName(i, names[at]);
        if (marked[at]) setTextColor(Label[at], toQColor(kBrightRed));
    }
}

void WeekWindow::placeHolidayName(int d, const QString& name) {
    QLabel& shuku = *Shuku[static_cast<std::size_t>(d)];
    // Its ink stays below the day number's and above the weekday name's.
    const int top = labelInk(*Label[static_cast<std::size_t>(d)]).bottom() + 1;
    const int bottom =
        weekdayFont_
            ? printedInk(*weekdayFont_,
                         QString::fromLatin1(week::kWeekdayNames[static_cast<std::size_t>(d - 1)]),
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

void WeekWindow::showKoyomi() {
    if (!shownMonday_) return;
    for (int d = 1; d <= 7; ++d) placeRokuyou(d);
    // The era year of the year and month beside it, which are the Thursday's.
    const std::string era = eraYearShown_ ? eraYearText(addDays(shownMonday(), 3)) : std::string();
    if (era.empty()) {
        Wareki->hide();
        return;
    }
    Wareki->setText(QString::fromStdString(era));
    Wareki->adjustSize();
    const QFontMetrics year(Label8->font());
    const QFontMetrics own(Wareki->font());
    Wareki->move(
        Label8->x() - twipsToPixels(60) - Wareki->width(),
        Label8->y() + (Label8->height() - year.height()) / 2 + year.ascent() - own.ascent());
    Wareki->show();
}

void WeekWindow::placeRokuyou(int d) {
    const auto at = static_cast<std::size_t>(d);
    QLabel& label = *Rokuyou[at];
    const Date day = shownDate(d);
    const std::string name = rokuyoShown_ ? rokuyoName(day) : std::string();
    if (name.empty()) {
        label.hide();
        label.clear();
        label.setToolTip({});
        return;
    }
    QString tip = QString::fromStdString(lunisolarDateText(day) + " " + name);
    if (lunisolarDateUncertain(day))
        tip += QStringLiteral("\n（この月の名は暦によって異なります：旧暦2033年問題）");
    label.setText(QString::fromStdString(name));
    label.setToolTip(tip);
    // In the cell's upper left corner, its ink's top level with the day number's; in the
    // right corner when the number leaves too little room on its left; made smaller only
    // when neither side has room enough.
    const QRect number = labelInk(*Label[at]);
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

void WeekWindow::setRokuyoShown(bool shown) {
    rokuyoShown_ = shown;
    reportErrors(this, context_.boxes, [this] { showKoyomi(); });
}

void WeekWindow::setEraYearShown(bool shown) {
    eraYearShown_ = shown;
    reportErrors(this, context_.boxes, [this] { showKoyomi(); });
}

void WeekWindow::setNationalHolidaysShown(bool shown) {
    nationalShown_ = shown;
    reportErrors(this, context_.boxes, [this] {
        // Before the start-up has shown a week there is nothing to mark.
        if (!shownMonday_) return;
        for (int d = 1; d <= 6; ++d) setTextColor(Label[d], Qt::black);
        markHolidays();
    });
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
        Label2->setText(QString::fromStdString(
            week::clockText(monthOf(now.date), dayOf(now.date), now.hour, now.minute)));
    });
}

void WeekWindow::showTimeHint(QPointF view) {
    // While an entry is dragged the status bar shows its times instead.
    if (draggingEntry()) return;
    Label1->setText(QString::fromStdString(week::timeHintText(view.y())));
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
    Timer1->stop();
    event->accept();
    // When this window closes hidden, behind the month window (a termination signal, a
    // session's end), no visible window is left to close last, so the end must be asked
    // for; outside the event loop this does nothing.
    if (!isVisible()) QCoreApplication::quit();
}

}  // namespace diary
