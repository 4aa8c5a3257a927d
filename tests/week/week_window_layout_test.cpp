// The fixed layout of the weekly window: controls, menus, the grid drawn at start-up,
// and the designed size that the window keeps.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <memory>

#include "drawing/tool_button_image.h"
#include "support_qt/qt_app.h"
#include "support_qt/week_world.h"
#include "week/window_size.h"

namespace diary::testing {
namespace {

QRect tw(int x, int y, int w, int h) {
    return {twipsToPixels(x), twipsToPixels(y), twipsToPixels(w), twipsToPixels(h)};
}

TEST(WeekLayout, ControlsByNameInPlace) {
    WeekWorld w;
    WeekWindow& f = w.start();
    struct Control {
        const char* name;
        QRect rect;  // in the parent's pixels
    };
    const Control controls[] = {
        {"Label(1)", tw(480, 620, 372, 230)},
        {"Label(2)", tw(1400, 620, 456, 230)},
        {"Label(7)", tw(6430, 620, 372, 230)},
        {"Shuku(1)", tw(264, 828, 792, 144)},
        {"Shuku(7)", tw(6204, 828, 792, 144)},
        {"Picture1", tw(125, 1120, 6995, 4200)},
        {"Image1(0)", tw(156, 36, 312, 288)},
        {"Image6(0)", tw(1716, 36, 312, 288)},
        {"Label1", tw(0, 0, 3456, 276)},
        {"Label2", tw(3984, 0, 3012, 276)},
        {"Line1", QRect(twipsToPixels(1000), 0, 1, twipsToPixels(4200))},
        {"Line3", QRect(twipsToPixels(3003), 0, 1, twipsToPixels(4200))},
        {"Pict(1)", tw(5, 0, 165, 4608)},
        {"Pict(4)", tw(3018, 0, 165, 4100)},
        {"Pict(7)", tw(6016, 0, 165, 4100)},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        auto* widget = f.findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.rect);
    }
    EXPECT_EQ(f.header()->yearLabel()->pos(), QPoint(twipsToPixels(3060), twipsToPixels(335)));
    EXPECT_EQ(f.header()->monthLabel()->pos(), QPoint(twipsToPixels(3600), twipsToPixels(315)));
    EXPECT_EQ(f.header()->monthLabel()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(f.header()->monthLabel()->font().bold());
    EXPECT_EQ(f.timeHint()->text(), QString());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("ルカノート"));
    for (int d = 1; d <= 7; ++d) {
        EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("LblDate(%1)").arg(d)),
                  f.header()->dateText(d));
        EXPECT_TRUE(f.header()->dateText(d)->isHidden());
    }
    // Picture1's coordinate system is the view unit.
    EXPECT_EQ(f.entryArea()->canvas().scaleLeft(), 120);
    EXPECT_EQ(f.entryArea()->canvas().scaleTop(), 1100);
    EXPECT_EQ(f.entryArea()->canvas().scaleWidth(), 7000);
    EXPECT_EQ(f.entryArea()->canvas().scaleHeight(), 4200);
    EXPECT_EQ(f.entryArea()->toolTip(), QStringLiteral("始点と終点をクリックしてください"));
}

// Where the header meets the toolbar: the year and the month stand over the toolbar's
// lower edge, the rest of the toolbar (its buttons too) lies over the header; below the
// toolbar the surface gets what no label of the header takes.
TEST(WeekLayout, TheYearAndMonthStandOverTheToolbarsEdge) {
    WeekWorld w;
    WeekWindow& f = w.start();
    f.show();
    QApplication::processEvents();
    QWidget* surface = f.formSurface();
    const int toolbarBottom = f.toolbar()->geometry().bottom();
    struct Place {
        const char* what;
        QPoint at;  // in the surface's pixels
        QWidget* expected;
    };
    const QRect month = f.header()->monthLabel()->geometry();
    const QRect year = f.header()->yearLabel()->geometry();
    ASSERT_LE(month.top(), toolbarBottom) << "the month no longer reaches the toolbar";
    const QRect button = f.toolButton(1)->geometry();
    const Place places[] = {
        {"the month's top over the toolbar", QPoint(month.center().x(), month.top()),
         f.header()->monthLabel()},
        {"the year's top over the toolbar", QPoint(year.center().x(), year.top()),
         f.header()->yearLabel()},
        {"the toolbar beside them", QPoint(f.toolbar()->width() - 5, toolbarBottom), f.toolbar()},
        {"a toolbar button's last row", QPoint(button.center().x(), button.bottom()),
         f.toolButton(1)},
        {"between the day numbers", QPoint(twipsToPixels(1080), twipsToPixels(700)), f.header()},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        QWidget* hit = surface->childAt(p.at);
        EXPECT_EQ(hit, p.expected) << (hit ? hit->objectName().toStdString() : "none");
    }
}

TEST(WeekLayout, ToolbarButtonsAndTheirTips) {
    WeekWorld w;
    WeekWindow& f = w.start();
    const char* tips[] = {"",           "印刷する",   "メモ画面へ移動", "先月を見る",
                          "先週を見る", "来週を見る", "来月を見る"};
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(f.toolButton(i), nullptr);
        EXPECT_EQ(f.toolButton(i)->objectName(), QStringLiteral("Image%1(0)").arg(i));
        EXPECT_EQ(f.toolButton(i)->toolTip(), QString::fromUtf8(tips[i]));
        EXPECT_EQ(f.toolButton(i)->parentWidget(), f.toolbar());
        EXPECT_NE(f.toolButton(i)->normalPicture().toImage(),
                  f.toolButton(i)->pressedPicture().toImage());
    }
}

TEST(WeekLayout, MenuBarCaptionsAndShortcuts) {
    WeekWorld w;
    WeekWindow& f = w.start();
    const QList<QAction*> bar = f.menuBar()->actions();
    ASSERT_EQ(bar.size(), 6);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("ファイル(&F)"));
    EXPECT_EQ(bar[1]->text(), QStringLiteral("編集(&E)"));
    EXPECT_EQ(bar[2], f.printAction());
    EXPECT_EQ(bar[2]->text(), QStringLiteral("印刷(&P)"));
    EXPECT_EQ(bar[3]->text(), QStringLiteral("移動(&M)"));
    EXPECT_EQ(bar[4]->text(), QStringLiteral("表示(&V)"));
    EXPECT_EQ(bar[4]->menu(), f.viewMenu());
    EXPECT_EQ(bar[5]->text(), QStringLiteral("ヘルプ(&H)"));
    QMenu* editMenu = bar[1]->menu();
    ASSERT_NE(editMenu, nullptr);

    struct Item {
        QMenu* menu;
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    const Item items[] = {
        {f.fileMenu(), "mnuFileBackup", "バックアップ複写(&B)", ""},
        {f.fileMenu(), "mnuFileShuku", "祝日設定(&S)", "Ctrl+S"},
        {f.fileMenu(), "mnuFilememo", "月間メモへ(&M)", "Ctrl+M"},
        {f.fileMenu(), "mnuFileKanniInsatu", "簡易印刷(&K)", ""},
        {f.fileMenu(), "mnuFileKakidasi", "iCalendar形式で書き出す(&E)...", ""},
        {f.fileMenu(), "mnuFileYomikomi", "iCalendarを読み込む(&I)...", ""},
        {f.fileMenu(), "", "", ""},  // the print commands between two separators
        {f.fileMenu(), "mnuFileInsatuPreview", "印刷プレビュー(&V)...", ""},
        {f.fileMenu(), "mnuFileInsatuSettei", "印刷の設定と印刷(&P)...", ""},
        {f.fileMenu(), "mnuFilePdf", "PDFに書き出す(&F)...", ""},
        {f.fileMenu(), "", "", ""},
        {f.fileMenu(), "mnuFileTuuti", "通知の設定(&N)...", ""},
        {f.fileMenu(), "mnuFileShyuuryou", "終了(&X)", ""},
        {editMenu, "undoAction", "元に戻す(&U)", "Ctrl+Z"},
        {editMenu, "redoAction", "やり直し(&R)", "Ctrl+Y"},
        {f.moveMenu(), "mnuIdousengetu", "先月へ移動(&A)", "Ctrl+A"},
        {f.moveMenu(), "mnuIdousensyuu", "先週へ移動(&B)", "Ctrl+B"},
        {f.moveMenu(), "mnuIdouraigetu", "来月へ移動(&C)", "Ctrl+C"},
        {f.moveMenu(), "mnuIdouraisyuu", "来週へ移動(&D)", "Ctrl+D"},
        {f.moveMenu(), "mnuIdoutukihi", "指定月日へ移動(&E)", "Ctrl+E"},
        {f.moveMenu(), "", "", ""},  // a separator before the search
        {f.moveMenu(), "mnuIdoukensaku", "検索(&F)...", "Ctrl+F"},
        {f.viewMenu(), "mnuFileKokumin", "国民の祝日を表示(&N)", ""},
        {f.viewMenu(), "mnuFileRokuyou", "六曜を表示(&R)", ""},
        {f.viewMenu(), "mnuFileWareki", "和暦を表示(&W)", ""},
        {f.viewMenu(), "", "", ""},  // a separator before the display scale
        {f.viewMenu(), "mnuOokisa", "表示の大きさ(&Z)", ""},
        {f.helpMenu(), "mnuhelphelp", "ヘルプ(&C)", "Ctrl+H"},
    };
    std::map<QMenu*, int> next;
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        const QList<QAction*> actions = item.menu->actions();
        const int i = next[item.menu]++;
        ASSERT_LT(i, actions.size());
        EXPECT_EQ(actions[i]->objectName(), QLatin1String(item.name));
        EXPECT_EQ(actions[i]->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(actions[i]->shortcut(), QKeySequence(QLatin1String(item.shortcut)));
    }
    for (auto [menu, count] : next) EXPECT_EQ(menu->actions().size(), count);
    // Redo has a second key, as on other desktops; both items are greyed with no step.
    EXPECT_EQ(editMenu->actions()[1]->shortcuts().value(1),
              QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    for (QAction* a : editMenu->actions()) EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(f.dataCopyAction()->isVisible());
    EXPECT_FALSE(f.dataCopyAction()->isEnabled());
}

// The header frame, weekday names and hour numbers drawn at start-up, and that moving
// to another week leaves them as they were.
TEST(WeekGrid, HeaderFrameNamesAndHourNumbers) {
    WeekWorld w;
    WeekWindow& f = w.start();
    const CanvasView* form = f.formSurface();
    auto at = [&](double x, double y) { return form->colorAt(x, y); };
    // The 3-pixel outline of the header box and the white inside.
    EXPECT_EQ(at(3000, 580), QColor(Qt::black));
    EXPECT_EQ(at(3000, 580 + 15), QColor(Qt::black));
    EXPECT_EQ(at(3000, 580 - 15), QColor(Qt::black));
    EXPECT_EQ(at(95, 800), QColor(Qt::black));
    EXPECT_EQ(at(7130, 800), QColor(Qt::black));
    EXPECT_EQ(at(3000, 700), QColor(Qt::white));
    // Header bottom line and the borders between day cells.
    EXPECT_EQ(at(3000, 1095), QColor(Qt::black));
    EXPECT_EQ(at(3000, 1095 + 30), QColor(Qt::white));
    for (int x = 1120; x <= 6120; x += 1000) {
        EXPECT_EQ(at(x, 800), QColor(Qt::black)) << x;
        EXPECT_EQ(at(x + 30, 800), QColor(Qt::white)) << x;
    }
    // Outside the frame the form's face colour shows.
    EXPECT_EQ(at(40, 800), form->canvas().background());

    // SUN is red, the other names dark: look for their pixels in each cell at y 940..1090.
    const QImage& img = form->canvas().image();
    auto cellHas = [&](int d, auto pred) {
        const QPoint a = form->toWidget(440 + 1000 * (d - 1), 940);
        const QPoint b = form->toWidget(440 + 1000 * (d - 1) + 500, 1090);
        for (int y = a.y(); y <= b.y(); ++y)
            for (int x = a.x(); x <= b.x(); ++x)
                if (pred(img.pixelColor(x, y))) return true;
        return false;
    };
    auto red = [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
    auto dark = [](QColor c) { return qGray(c.rgb()) < 80; };
    for (int d = 1; d <= 6; ++d) {
        EXPECT_TRUE(cellHas(d, dark)) << d;
        EXPECT_FALSE(cellHas(d, red)) << d;
    }
    EXPECT_TRUE(cellHas(7, red));
    EXPECT_FALSE(cellHas(7, dark));
    // Nothing above the names' tops.
    const QPoint above = form->toWidget(440, 900);
    for (int x = above.x(); x < above.x() + 20; ++x)
        EXPECT_EQ(img.pixelColor(x, above.y()), QColor(Qt::white));
    // The names stand whole above the header's lower rule: the pixel row just above the
    // rule is clear of them, so their base row does not run into it.
    const int ruleRow = form->toWidget(0, 1095).y();
    for (int d = 1; d <= 7; ++d) {
        const int x0 = form->toWidget(440 + 1000 * (d - 1), 0).x();
        const int x1 = form->toWidget(440 + 1000 * (d - 1) + 500, 0).x();
        for (int x = x0; x <= x1; ++x) {
            ASSERT_EQ(img.pixelColor(x, ruleRow - 1), QColor(Qt::white)) << d << " at " << x;
        }
    }

    // Every strip carries the same thirteen numbers: the strips' images are alike in
    // each row of numbers (strip 1 is taller).
    auto rowInk = [&](int j, int h) {
        const Canvas& c = f.entryArea()->hourStrip(j)->canvas();
        const QPoint a = f.entryArea()->hourStrip(j)->toWidget(c.scaleLeft(), 800 + 300 * (h - 8));
        int ink = 0;
        for (int y = a.y(); y < a.y() + 12 && y < c.image().height(); ++y)
            for (int x = 0; x < c.image().width(); ++x)
                if (qGray(c.image().pixel(x, y)) < 128) ++ink;
        return ink;
    };
    for (int h = 8; h <= 20; ++h) {
        for (int j = 1; j <= 7; ++j) EXPECT_GT(rowInk(j, h), 0) << "strip " << j << " hour " << h;
    }
    // Below 20:00's number (21:00) nothing is drawn.
    EXPECT_EQ(rowInk(2, 21), 0);
    // Two-digit numbers stay whole: no ink touches a strip's right edge, where a number
    // too wide for the strip would be cut off.
    for (int j = 1; j <= 7; ++j) {
        const QImage& strip = f.entryArea()->hourStrip(j)->canvas().image();
        const int edge = strip.width() - 1;
        for (int y = 0; y < strip.height(); ++y)
            ASSERT_GE(qGray(strip.pixel(edge, y)), 128) << "strip " << j << " row " << y;
    }

    const QImage formBefore = form->canvas().image();
    const QImage stripBefore = f.entryArea()->hourStrip(3)->canvas().image();
    f.moveDays(7);
    f.moveDays(28);
    EXPECT_EQ(form->canvas().image(), formBefore);
    EXPECT_EQ(f.entryArea()->hourStrip(3)->canvas().image(), stripBefore);
    EXPECT_TRUE(f.entryArea()->hourStrip(3)->isVisible() || !f.isVisible());
}

// The hour strips and the column lines are drawn over the entry area without cutting its
// repaint: a repaint of the area is one rectangle (one copy of its image, no span-by-span
// copy through a clip), and the strips and lines still show on top of it.
TEST(WeekLayout, TheEntryAreaRepaintsAsOneRectangleUnderItsStripsAndLines) {
    WeekWorld w;
    WeekWindow& f = w.start();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

    struct PaintRegions : QObject {
        std::vector<QRegion> seen;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) seen.push_back(static_cast<QPaintEvent*>(e)->region());
            return false;
        }
    } regions;
    f.entryArea()->installEventFilter(&regions);
    f.entryArea()->repaint();
    f.entryArea()->removeEventFilter(&regions);
    ASSERT_EQ(regions.seen.size(), 1u);
    EXPECT_EQ(regions.seen[0].rectCount(), 1) << "a child cuts the entry area's repaint";
    EXPECT_EQ(regions.seen[0].boundingRect(), f.entryArea()->rect());

    const QImage shown = f.entryArea()->grab().toImage();
    const QPoint line = f.entryArea()->line(2)->geometry().center();
    EXPECT_EQ(shown.pixelColor(line), QColor(Qt::black)) << "the column line is not drawn";
    const QRect strip = f.entryArea()->hourStrip(2)->geometry();
    int ink = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x)
            if (qGray(shown.pixel(x, y)) < 128) ++ink;
    EXPECT_GT(ink, 0) << "the hour strip's numbers are not drawn";
}

// A resize of the window is refused: every control, the toolbar and the status bar with its
// panels stay where the designed size has them.
TEST(WeekLayout, TheWindowKeepsItsDesignedSize) {
    WeekWorld w;
    WeekWindow& f = w.start();
    f.show();
    const QSize size = f.size();
    const QRect area = f.entryArea()->geometry();
    const QRect label = f.header()->dayNumber(4)->geometry();
    const QRect clock = f.clockLabel()->geometry();
    const int lineLength = f.toolbarLine(7)->width();
    f.resize(f.width() + 150, f.height() + 60);
    QApplication::processEvents();
    EXPECT_EQ(f.size(), size);
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_EQ(f.toolbar()->width(), f.formSurface()->width());
    EXPECT_EQ(f.statusPanel()->width(), f.formSurface()->width());
    EXPECT_EQ(f.statusPanel()->geometry().bottom(), f.formSurface()->height() - 1);
    EXPECT_EQ(f.statusPanel()->height(), twipsToPixels(288));
    EXPECT_EQ(f.entryArea()->geometry(), area);
    EXPECT_EQ(f.header()->dayNumber(4)->geometry(), label);
    EXPECT_EQ(f.clockLabel()->geometry(), clock);
    EXPECT_EQ(f.toolbarLine(7)->width(), lineLength);
    EXPECT_EQ(f.toolbarLine(8)->width(), lineLength);
}

// The designed client area lies below the menu bar whatever style draws the bar: the
// Windows style leaves a row below it that Fusion does not.
TEST(WeekLayout, ClientAreaBelowTheMenuBarIsTheDesignedOneInEveryStyle) {
    qtApp();
    const QString before = QApplication::style()->name();
    for (const char* name : {"Fusion", "Windows"}) {
        SCOPED_TRACE(name);
        QApplication::setStyle(QStyleFactory::create(QString::fromLatin1(name)));
        {
            WeekWorld w;
            WeekWindow& f = w.start();
            f.show();
            QApplication::processEvents();
            EXPECT_EQ(f.width(), twipsToPixels(week::kClientWidthTw));
            EXPECT_EQ(f.height() - f.menuBar()->geometry().bottom() - 1,
                      twipsToPixels(week::kClientHeightTw));
        }
    }
    QApplication::setStyle(QStyleFactory::create(before));
}

}  // namespace
}  // namespace diary::testing
