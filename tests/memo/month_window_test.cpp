// The month window: its controls, the month fill, navigation and the switch with the
// weekly window.
#include <gtest/gtest.h>

#include <QAction>
#include <QFontInfo>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "drawing/qt_canvas.h"
#include "drawing/qt_canvas_view.h"
#include "drawing/tool_button_image.h"
#include "memo_world.h"
#include "storage/holiday_file.h"
#include "support_qt/text_colors.h"
#include "widgets/qt_whole_text_label.h"

namespace diary::testing {
namespace {
using namespace std::chrono;

void writeHolidays(const std::filesystem::path& home,
                   std::initializer_list<std::tuple<int, int, int>> dates) {
    for (auto [y, m, d] : dates) {
        storage::appendHoliday(
            home, {toOleDate(Date{year{y}, month{unsigned(m)}, day{unsigned(d)}}), "祝日"});
    }
}

std::vector<int> redDays(const MonthWindow& f) {
    std::vector<int> out;
    for (int d = 1; d <= 31; ++d) {
        const QColor c = textColor(f.Label1[static_cast<std::size_t>(d)]);
        if (c == kRed) {
            out.push_back(d);
        } else {
            EXPECT_EQ(c, kBlack) << "day " << d;
        }
    }
    return out;
}

QString tag(const MonthWindow& f, int d) {
    return f.Label1[static_cast<std::size_t>(d)]->property("tag").toString();
}

TEST(MonthWindow, ControlsMenusAndPlaces) {
    MemoWorld w;
    MonthWindow& f = w.openMonth();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("月間メモ"));

    struct Item {
        const char* menu;
        const char* name;
        const char* caption;
        const char* shortcut;
    } items[] = {
        {"ファイル(&F)", "mnuFileschedule", "週間スケジュールへ(&D)", "Ctrl+D"},
        {"ファイル(&F)", "", "", ""},  // the print commands between two separators
        {"ファイル(&F)", "mnuFileInsatuPreview", "印刷プレビュー(&V)...", ""},
        {"ファイル(&F)", "mnuFileInsatuSettei", "印刷の設定と印刷(&P)...", ""},
        {"ファイル(&F)", "mnuFilePdf", "PDFに書き出す(&F)...", ""},
        {"ファイル(&F)", "", "", ""},
        {"ファイル(&F)", "mnuFileTuuti", "通知の設定(&N)...", ""},
        {"ファイル(&F)", "mnuFiletojiru", "閉じる(&X)", ""},
        {"編集(&E)", "undoAction", "元に戻す(&U)", "Ctrl+Z"},
        {"編集(&E)", "redoAction", "やり直し(&R)", "Ctrl+Y"},
        {"移動(&M)", "munIdousengetu", "先月へ移動(&A)", "Ctrl+A"},
        {"移動(&M)", "mnuIdouraigetu", "来月へ移動(&B)", "Ctrl+B"},
        {"移動(&M)", "", "", ""},  // a separator before the search
        {"移動(&M)", "mnuIdoukensaku", "検索(&F)...", "Ctrl+F"},
        {"表示(&V)", "mnuFileKokumin", "国民の祝日を表示(&N)", ""},
        {"表示(&V)", "mnuFileRokuyou", "六曜を表示(&R)", ""},
        {"表示(&V)", "mnuFileWareki", "和暦を表示(&W)", ""},
        {"表示(&V)", "", "", ""},  // a separator before the display scale
        {"表示(&V)", "mnuOokisa", "表示の大きさ(&Z)", ""},
        {"ヘルプ(&H)", "mnuHelphlp", "ヘルプ(&C)", "Ctrl+C"},
    };
    const auto menus = f.menuBar()->actions();
    ASSERT_EQ(menus.size(), 5);
    std::size_t next = 0;
    for (QAction* menuAction : menus) {
        for (QAction* a : menuAction->menu()->actions()) {
            ASSERT_LT(next, std::size(items));
            const Item& want = items[next++];
            EXPECT_EQ(menuAction->text(), QString::fromUtf8(want.menu));
            EXPECT_EQ(a->objectName(), QString::fromUtf8(want.name));
            EXPECT_EQ(a->text(), QString::fromUtf8(want.caption));
            EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromUtf8(want.shortcut))) << want.name;
        }
    }
    EXPECT_EQ(next, std::size(items));
    EXPECT_EQ(f.helpAction, f.findChild<QAction*>(QStringLiteral("mnuHelphlp")));

    // Places in twips, as pixels of the client area.
    auto px = [](int twips) { return twipsToPixels(twips); };
    struct Place {
        const char* name;
        int x, y, w, h;
    } places[] = {
        {"Label6", 288, 432, 444, 180},
        {"Label4", 816, 408, 864, 192},
        {"Label2", 6084, 588, 480, 240},
        {"Label3", 6084, 2484, 480, 240},
        {"Label1(1)", 396, 780, 240, 156},
        {"Label5(1)", 756, 780, 2300, 180},
        {"Label1(2)", 396, 1029, 252, 156},
        {"Label1(16)", 396, 4524, 252, 156},
        {"Label5(16)", 756, 4524, 2304, 180},
        {"Label1(17)", 3276, 768, 240, 156},
        {"Label5(17)", 3672, 768, 2300, 180},
        {"Label5(31)", 3672, 4272, 2300, 180},
        {"Picture3Border", 6060, 792, 1644, 1152},
        {"Picture4Border", 6060, 2772, 1644, 1152},
    };
    for (const Place& p : places) {
        auto* widget = f.findChild<QWidget*>(QString::fromUtf8(p.name));
        ASSERT_NE(widget, nullptr) << p.name;
        EXPECT_EQ(widget->geometry(), QRect(px(p.x), px(p.y), px(p.w), px(p.h))) << p.name;
    }
    struct Button {
        const char* name;
        int x;
        const char* tip;
    } buttons[] = {{"Image1(0)", 108, "週スケジュールを見る"},
                   {"Image2(0)", 408, "先月を見る"},
                   {"Image3(0)", 708, "来月を見る"}};
    for (const Button& b : buttons) {
        auto* image = f.Picture1->findChild<ToolButtonImage*>(QString::fromUtf8(b.name));
        ASSERT_NE(image, nullptr) << b.name;
        EXPECT_EQ(image->geometry(), QRect(px(b.x), px(60), px(300), px(300)));
        EXPECT_EQ(image->toolTip(), QString::fromUtf8(b.tip));
        EXPECT_FALSE(image->isPressedLook());
    }
    EXPECT_EQ(f.Picture1->height(), px(372));
    EXPECT_EQ(f.Line1->width(), f.centralWidget()->width()) << "stretched at load";
    EXPECT_EQ(f.Line2->geometry().top(), 1);
    // The memo lines and day numbers are white rows.
    EXPECT_EQ(f.Label5[7]->palette().color(QPalette::Window), QColor(Qt::white));
    // ＭＳ ゴシック, shown in its stand-in.
    EXPECT_EQ(QFontInfo(f.Picture3->canvas().font()).family(), QStringLiteral("IPAGothic"));
    EXPECT_DOUBLE_EQ(f.Picture3->canvas().font().pointSizeF(), 7.2);
}

// The month window keeps its designed client area below its menu bar, as the weekly window
// does: a resize is refused.
TEST(MonthWindow, KeepsItsDesignedSize) {
    MemoWorld w;
    MonthWindow& f = w.openMonth();
    const QSize designed(twipsToPixels(MonthWindow::kClientWidthTw),
                         twipsToPixels(MonthWindow::kClientHeightTw));
    EXPECT_EQ(f.centralWidget()->size(), designed);
    const QSize size = f.size();
    f.resize(size.width() + 200, size.height() + 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.size(), size);
    EXPECT_EQ(f.centralWidget()->size(), designed);
    EXPECT_EQ(f.Picture1->width(), designed.width()) << "the toolbar spans the client area";
}

TEST(MonthWindow, GridDrawnAtLoad) {
    MemoWorld w;
    MonthWindow& f = w.openMonth();
    const CanvasView& s = *f.surface;
    // Outline 3 pixels wide on every edge, white inside, 15 rows and 3 columns of lines.
    for (auto [x, y] : {std::pair{360.0, 2000.0},
                        {6000.0, 2000.0},
                        {2000.0, 710.0},
                        {2000.0, 4800.0},
                        {352.0, 3000.0},
                        {2000.0, 4808.0}}) {
        EXPECT_EQ(s.colorAt(x, y), kBlack) << x << "," << y;
    }
    for (int i = 0; i <= 14; ++i) {
        EXPECT_EQ(s.colorAt(1500, 980 + 250 * i), kBlack) << "row line " << i;
        EXPECT_EQ(s.colorAt(1500, 980 + 250 * i + 120), QColor(Qt::white)) << "row " << i;
    }
    for (int x : {700, 3200, 3600}) EXPECT_EQ(s.colorAt(x, 4700), kBlack) << x;
    EXPECT_EQ(s.colorAt(3400, 4700), QColor(Qt::white)) << "the right column's 16th row";
    EXPECT_NE(s.colorAt(200, 2000), QColor(Qt::white)) << "outside the grid: the form's colour";
}

TEST(MonthWindow, DaysOfFebruaryInLeapAndCommonYears) {
    struct Case {
        const char* name;
        int y, lastDay;
    } cases[] = {{"February 2000", 2000, 29}, {"February 1999", 1999, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoWorld w(c.y, 2, 10);
        MonthWindow& f = w.openMonth();
        EXPECT_EQ(f.Label6->text(), QString::number(c.y));
        EXPECT_EQ(f.Label4->text(), QStringLiteral("2"));
        for (int d = 1; d <= 31; ++d) {
            if (d <= c.lastDay) {
                EXPECT_EQ(f.Label1[static_cast<std::size_t>(d)]->text(), QString::number(d));
                EXPECT_EQ(tag(f, d), QStringLiteral("%1/2/%2").arg(c.y).arg(d));
            } else {
                EXPECT_EQ(f.Label1[static_cast<std::size_t>(d)]->text(), QString()) << d;
                EXPECT_EQ(tag(f, d), QString()) << d;
            }
        }
    }
}

TEST(MonthWindow, SundaysForMonthsStartingOnEachListedWeekday) {
    struct Case {
        const char* name;
        int y, m;
        std::vector<int> red;
    } cases[] = {
        {"Sunday start: October 2000", 2000, 10, {1, 8, 15, 22, 29}},
        {"Saturday start: January 2000", 2000, 1, {2, 9, 16, 23, 30}},
        {"Friday start, 31 days: December 2000", 2000, 12, {3, 10, 17, 24, 31}},
        {"Monday start: May 2000", 2000, 5, {7, 14, 21, 28}},
        {"Tuesday start: February 2000", 2000, 2, {6, 13, 20, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoWorld w(c.y, c.m, 15);
        MonthWindow& f = w.openMonth();
        ASSERT_EQ(f.Label4->text(), QString::number(c.m));
        EXPECT_EQ(redDays(f), c.red) << "an empty holiday file leaves only the Sundays red";
    }
}

TEST(MonthWindow, YearEndBothWaysWithTheSmallCalendarsFollowing) {
    MemoWorld w(2000, 11, 15);
    MonthWindow& f = w.openMonth();
    ASSERT_EQ(f.Label4->text(), QStringLiteral("11"));
    EXPECT_EQ(f.Label2->text(), QStringLiteral("10"));
    EXPECT_EQ(f.Label3->text(), QStringLiteral("12"));
    const QImage december2000 = f.Picture4->canvas().image();

    f.nextMonth();                 // December 2000
    f.nextMonthAction->trigger();  // January 2001
    EXPECT_EQ(f.Label6->text(), QStringLiteral("2001"));
    EXPECT_EQ(f.Label4->text(), QStringLiteral("1"));
    EXPECT_EQ(f.Label2->text(), QStringLiteral("12"));
    EXPECT_EQ(f.Label3->text(), QStringLiteral("2"));
    EXPECT_EQ(tag(f, 1), QStringLiteral("2001/1/1"));
    EXPECT_EQ(tag(f, 31), QStringLiteral("2001/1/31"));
    EXPECT_EQ(redDays(f), (std::vector<int>{7, 14, 21, 28}));
    EXPECT_TRUE(f.Picture3->canvas().image() == december2000)
        << "December 2000 drawn in the previous-month calendar as it was in the next-month one";
    const QImage february2001 = f.Picture4->canvas().image();
    EXPECT_FALSE(february2001 == december2000);

    f.previousMonthAction->trigger();  // December 2000
    EXPECT_EQ(f.Label6->text(), QStringLiteral("2000"));
    EXPECT_EQ(f.Label4->text(), QStringLiteral("12"));
    EXPECT_EQ(f.Label2->text(), QStringLiteral("11"));
    EXPECT_EQ(f.Label3->text(), QStringLiteral("1"));
    EXPECT_EQ(redDays(f), (std::vector<int>{3, 10, 17, 24, 31}));

    // Toolbar: previous month from January shows December of the year before.
    f.nextMonth();
    QTest::mouseClick(f.toolButtons[3], Qt::LeftButton);  // February 2001
    EXPECT_EQ(f.Label4->text(), QStringLiteral("2"));
    EXPECT_EQ(f.Label1[29]->text(), QString()) << "February 2001 has 28 days";
    EXPECT_EQ(tag(f, 29), QString());
    EXPECT_TRUE(f.Picture3->canvas().image() != february2001) << "January in Picture3";
    QTest::mouseClick(f.toolButtons[2], Qt::LeftButton);
    QTest::mouseClick(f.toolButtons[2], Qt::LeftButton);  // December 2000
    EXPECT_EQ(f.Label6->text(), QStringLiteral("2000"));
    EXPECT_EQ(f.Label4->text(), QStringLiteral("12"));
    EXPECT_EQ(f.Label1[31]->text(), QStringLiteral("31"));
    EXPECT_EQ(tag(f, 29), QStringLiteral("2000/12/29"));
}

TEST(MonthWindow, ToolbarButtonsTakeThePressedPictureForAnyButton) {
    MemoWorld w(2000, 5, 15);
    MonthWindow& f = w.openMonth();
    ToolButtonImage* next = f.toolButtons[3];
    QTest::mousePress(next, Qt::RightButton);
    EXPECT_TRUE(next->isPressedLook());
    EXPECT_EQ(next->picture().toImage(), next->pressedPicture().toImage());
    QTest::mouseRelease(next, Qt::RightButton);
    EXPECT_FALSE(next->isPressedLook());
    EXPECT_EQ(f.Label4->text(), QStringLiteral("5")) << "only the left button moves";
    EXPECT_NE(next->normalPicture().toImage(), next->pressedPicture().toImage());
}

TEST(MonthWindow, HolidaysOfAnyStoredYearAndTwentyNinthFebruary) {
    MemoWorld w(2003, 4, 16);
    // Four holidays in May (no list of three), stored with years other than the one shown,
    // and one on 29 February.
    writeHolidays(w.home(),
                  {{1985, 5, 3}, {2030, 5, 4}, {1990, 5, 5}, {2000, 5, 6}, {2000, 2, 29}});
    MonthWindow& f = w.openMonth();  // April 2003
    f.nextMonth();                   // May 2003: Sundays 4, 11, 18, 25
    EXPECT_EQ(redDays(f), (std::vector<int>{3, 4, 5, 6, 11, 18, 25}));
    for (int i = 0; i < 3; ++i) f.previousMonth();  // February 2003
    EXPECT_EQ(redDays(f), (std::vector<int>{2, 9, 16, 23}));
    for (int i = 0; i < 12; ++i) f.nextMonth();  // February 2004
    EXPECT_EQ(f.Label6->text(), QStringLiteral("2004"));
    EXPECT_EQ(redDays(f), (std::vector<int>{1, 8, 15, 22, 29}));
    f.previousMonthAction->trigger();  // January 2004, back to black days before the fill
    EXPECT_EQ(redDays(f), (std::vector<int>{4, 11, 18, 25}));
}

// Whether the three text columns of day `d` in a small calendar hold red or black ink.
// Red text on white blends to pinks, black to greys, so either is told apart without
// reading antialiased values exactly.
struct Ink {
    bool red = false;
    bool black = false;
};
Ink inkOfDay(const CanvasView& picture, int y, int m, int d) {
    const Canvas& c = picture.canvas();
    const double columnWidth = c.textWidth(QStringLiteral("0"));
    const double lineHeight = MonthWindow::kCalendarLineStep;
    const sys_days first{year{y} / month{unsigned(m)} / 1};
    const int firstCol = static_cast<int>(weekday{first}.iso_encoding()) - 1;  // Monday 0
    const int cell = firstCol + d - 1;
    const int row = cell / 7 + 1;  // row 0 is the header
    const double x0 = (cell % 7) * 3 * columnWidth;
    const double y0 = 30 + row * lineHeight;
    Ink ink;
    const QImage& image = c.image();
    const QPointF a = c.toDevice(x0, y0);
    const QPointF b = c.toDevice(x0 + 3 * columnWidth, y0 + lineHeight);
    EXPECT_LE(b.y(), image.height()) << "day " << d << ": its whole row inside the picture";
    for (int py = int(a.y()); py < int(b.y()) && py < image.height(); ++py) {
        for (int px = int(a.x()); px < int(b.x()) && px < image.width(); ++px) {
            const QColor p = image.pixelColor(px, py);
            if (p.red() > 200 && p.green() < 120 && p.blue() < 120) ink.red = true;
            if (p.red() < 110 && p.green() < 110 && p.blue() < 110) ink.black = true;
        }
    }
    return ink;
}

TEST(MonthWindow, SmallCalendarsMarkSundaysAndHolidaysInRed) {
    MemoWorld w(2003, 4, 16);
    writeHolidays(w.home(), {{1985, 5, 3}, {2030, 5, 5}, {1999, 3, 21}});
    MonthWindow& f = w.openMonth();  // April 2003: March in Picture3, May in Picture4
    struct Case {
        const char* name;
        const CanvasView* picture;
        int m, d;
        bool red;
    } cases[] = {
        {"May 3, a Saturday holiday", f.Picture4, 5, 3, true},
        {"May 4, a Sunday", f.Picture4, 5, 4, true},
        {"May 5, a Monday holiday stored for 2030", f.Picture4, 5, 5, true},
        {"May 6, a Tuesday", f.Picture4, 5, 6, false},
        {"May 10, a Saturday", f.Picture4, 5, 10, false},
        {"March 21, a holiday of 1999", f.Picture3, 3, 21, true},
        {"March 22, a Saturday", f.Picture3, 3, 22, false},
        {"March 30, a Sunday", f.Picture3, 3, 30, true},
        {"March 31, the last Monday", f.Picture3, 3, 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ink ink = inkOfDay(*c.picture, 2003, c.m, c.d);
        EXPECT_EQ(ink.red, c.red);
        EXPECT_EQ(ink.black, !c.red);
    }
}

// The left and right ends (pixels) of the ink within a band of text columns and rows of
// a small calendar; {-1, -1} when there is none.
std::pair<int, int> inkSpan(const Canvas& c, double x1, double x2, double y1, double y2) {
    const QImage& image = c.image();
    const QPointF a = c.toDevice(x1, y1);
    const QPointF b = c.toDevice(x2, y2);
    std::pair<int, int> span{-1, -1};
    for (int py = std::max(0, int(a.y())); py < int(b.y()) && py < image.height(); ++py) {
        for (int px = std::max(0, int(a.x())); px < int(b.x()) && px < image.width(); ++px) {
            if (qGray(image.pixel(px, py)) > 200) continue;
            if (span.first < 0 || px < span.first) span.first = px;
            span.second = std::max(span.second, px);
        }
    }
    return span;
}

// Each number of the first week row stands under the right half of its weekday's
// character, whichever weekday the 1st falls on (the row that begins with a tab as well
// as the rows that begin with blanks).
TEST(MonthWindow, SmallCalendarNumbersStandUnderTheirWeekdays) {
    struct Case {
        int y, m;     // shown in Picture4 as the month after the one on show
        int weekday;  // of the 1st, 1 = Monday .. 7 = Sunday
    } cases[] = {{2026, 6, 1}, {2026, 9, 2}, {2026, 7, 3}, {2026, 10, 4},
                 {2027, 1, 5}, {2026, 8, 6}, {2026, 11, 7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.y << "/" << k.m);
        MemoWorld w(k.m == 1 ? k.y - 1 : k.y, k.m == 1 ? 12 : k.m - 1, 15);
        MonthWindow& f = w.openMonth();
        const Canvas& c = f.Picture4->canvas();
        const double cell = c.textWidth(QStringLiteral("0"));
        const double header = 30;
        const double row1 = 30 + MonthWindow::kCalendarLineStep;
        const double row2 = row1 + MonthWindow::kCalendarLineStep;
        // The weekday's character takes the two columns after its blank; its number is
        // right-aligned in the three columns from the blank on.
        const double x1 = 3 * (k.weekday - 1) * cell;
        const double x2 = 3 * k.weekday * cell;
        const auto nameInk = inkSpan(c, x1 + cell * 0.5, x2 + cell * 0.5, header, row1);
        // Below the header characters, which reach a little into the next line.
        const auto oneInk = inkSpan(c, x1, x2 + cell * 0.5, row1 + 45, row2);
        ASSERT_GE(nameInk.first, 0);
        ASSERT_GE(oneInk.first, 0);
        const int middle = (nameInk.first + nameInk.second) / 2;
        EXPECT_GE(oneInk.first, middle - 1) << "the 1 stands left of its weekday's right half";
        EXPECT_LE(oneInk.second, nameInk.second) << "the 1 stands right of its weekday";
    }
}

// The rows and columns of a label's picture that hold ink, first and last; -1 when none.
struct InkBox {
    int top = -1, bottom = -1, left = -1, right = -1;
};
InkBox inkOfLabel(QLabel* label) {
    const QImage image = label->grab().toImage();
    InkBox box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 200) continue;
            if (box.top < 0) box.top = y;
            box.bottom = y;
            if (box.left < 0 || x < box.left) box.left = x;
            box.right = std::max(box.right, x);
        }
    }
    return box;
}

// The day numbers' labels are lower than their font: the digits stand whole inside them,
// their base row above the label's bottom edge (a "2" keeps its foot).
TEST(MonthWindow, DayNumbersStandWholeInsideTheirLabels) {
    MemoWorld w(2003, 4, 16);
    MonthWindow& f = w.openMonth();
    for (int d : {2, 12, 22, 28, 30}) {
        SCOPED_TRACE(d);
        QLabel* label = f.Label1[static_cast<std::size_t>(d)];
        ASSERT_EQ(label->height(), 10);
        const InkBox ink = inkOfLabel(label);
        ASSERT_GE(ink.top, 0) << "the number is drawn";
        EXPECT_GT(ink.top, 0) << "the digits' top is cut";
        EXPECT_LT(ink.bottom, label->height() - 1) << "the digits' base is cut";
        EXPECT_GE(ink.bottom - ink.top + 1, 7) << "the digits are still of a readable size";
    }
}

// A memo line longer than its label ends with the last character that fits whole.
TEST(MonthWindow, LongMemoLineShowsWholeCharactersOnly) {
    MemoWorld w(2003, 4, 16);
    MonthWindow& f = w.openMonth();
    QLabel* line = f.Label5[3];
    const QString text = QStringLiteral("会議の準備と資料の印刷、午後は歯医者の予約、夕方に買い物");
    line->setText(text);
    EXPECT_EQ(line->text(), text) << "the caption keeps the whole memo";
    const QString shown = WholeTextLabel::wholeCharacters(text, line->font(), line->width());
    const QFontMetricsF metrics(line->font());
    ASSERT_LT(shown.size(), text.size());
    EXPECT_LE(metrics.horizontalAdvance(shown), line->width());
    EXPECT_GT(metrics.horizontalAdvance(text.left(shown.size() + 1)), line->width());
    // No half character at the edge: the ink ends where the whole characters end.
    const InkBox ink = inkOfLabel(line);
    EXPECT_LE(ink.right, std::ceil(metrics.horizontalAdvance(shown)));
    EXPECT_LT(ink.right, line->width() - 2);
}

TEST(MonthWindow, BackKeepsTheMonthAndCloseTakesTheWeeklyWindowsMonth) {
    MemoWorld w(2000, 2, 10);
    WeekWindow& week = *w.weekWindow;
    week.move(40, 50);
    MonthWindow& f = w.openMonth();
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(week.isVisible());
    EXPECT_EQ(f.pos(), QPoint(40, 50)) << "opens where the weekly window was";
    f.nextMonth();  // March 2000
    f.move(70, 90);

    f.weekScheduleAction->trigger();
    EXPECT_TRUE(week.isVisible());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(week.pos(), QPoint(70, 90)) << "back where the month window was";
    week.moveDays(28 * 4);  // the weekly window now shows June 2000
    ASSERT_EQ(week.header()->monthLabel()->text(), QStringLiteral("6"));

    MonthWindow& again = w.openMonth();
    EXPECT_EQ(&again, &f) << "the same loaded window";
    EXPECT_EQ(again.Label4->text(), QStringLiteral("3"));
    EXPECT_EQ(again.Label6->text(), QStringLiteral("2000"));
    EXPECT_EQ(tag(again, 31), QStringLiteral("2000/3/31"));

    // Back by the toolbar's first button too.
    QTest::mouseClick(again.toolButtons[1], Qt::LeftButton);
    EXPECT_TRUE(week.isVisible());
    EXPECT_FALSE(again.isVisible());

    MonthWindow& third = w.openMonth();
    week.move(10, 20);  // where the weekly window is while hidden
    QPointer<MonthWindow> closed(&third);
    third.move(300, 310);
    third.closeAction->trigger();
    EXPECT_EQ(w.commands->monthWindow(), nullptr);
    EXPECT_TRUE(week.isVisible());
    EXPECT_EQ(week.pos(), QPoint(10, 20)) << "shown at its own place";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull()) << "unloaded";

    MonthWindow& fresh = w.openMonth();
    EXPECT_EQ(fresh.Label4->text(), QStringLiteral("6")) << "the weekly window's month";
    EXPECT_EQ(fresh.Label6->text(), QStringLiteral("2000"));
}

TEST(MonthWindow, ClosingTheWeeklyWindowUnloadsTheHiddenMonthWindow) {
    MemoWorld w;
    QPointer<MonthWindow> month(&w.openMonth());
    month->backToWeek();
    w.weekWindow->close();
    EXPECT_TRUE(month.isNull());
    EXPECT_EQ(w.commands->monthWindow(), nullptr);
    EXPECT_FALSE(w.weekWindow->isVisible()) << "closing the month window there brings nothing back";
}

TEST(MonthWindow, ClosingTheWeeklyWindowWhileTheMonthWindowShowsEndsTheProgram) {
    // A termination signal closes the weekly window while it is hidden behind the month
    // window: no visible window is closed last, yet the program must end.
    MemoWorld w;
    QPointer<MonthWindow> month(&w.openMonth());
    ASSERT_FALSE(w.weekWindow->isVisible());
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, w.weekWindow.get(), [&] { w.weekWindow->close(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    closer.start(0);
    watchdog.start(3000);
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the event loop ended by the shutdown";
    EXPECT_TRUE(month.isNull());
}

TEST(MonthWindow, OpenedByTheWeeklyToolbarAndDrivenByShortcuts) {
    MemoWorld w(2000, 2, 10);
    WeekWindow& week = *w.weekWindow;
    QTest::mouseClick(week.toolButton(2), Qt::LeftButton);  // "メモ画面へ移動"
    ASSERT_NE(w.commands->monthWindow(), nullptr);
    MonthWindow& f = *w.commands->monthWindow();
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(week.isVisible());
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(&f, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(f.Label4->text(), QStringLiteral("3"));
    QTest::keyClick(&f, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.Label4->text(), QStringLiteral("1"));
    QTest::keyClick(&f, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(week.isVisible());
    EXPECT_FALSE(f.isVisible());
    week.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&week));
    QTest::keyClick(&week, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Label4->text(), QStringLiteral("1")) << "shown again as it was";
}

TEST(MonthWindow, TheWeeksThursdayGivesTheMonth) {
    // Monday 28 February 2000 to Sunday 5 March: the Thursday is 2 March.
    MemoWorld w(2000, 2, 28);
    MonthWindow& f = w.openMonth();
    EXPECT_EQ(f.Label4->text(), QStringLiteral("3"));
}

}  // namespace
}  // namespace diary::testing
