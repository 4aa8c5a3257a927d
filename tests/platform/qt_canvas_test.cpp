#include "drawing/qt_canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "support_qt/qt_app.h"

namespace diary {
namespace {

// A 100 x 50 pixel surface with the user scale 1000..2000 across and 0..500 down, so one
// pixel is 10 units.
Canvas scaled() {
    Canvas c(QSize(100, 50), Qt::white);
    c.setScale(1000, 0, 1000, 500);
    return c;
}

QColor px(const Canvas& c, int x, int y) {
    return c.image().pixelColor(x, y);
}

TEST(CanvasScale, UserPointsMapToPixelsAndBack) {
    testing::qtApp();
    const Canvas c = scaled();
    EXPECT_EQ(c.toDevice(1000, 0), QPointF(0, 0));
    EXPECT_EQ(c.toDevice(1500, 250), QPointF(50, 25));
    EXPECT_EQ(c.toUser(QPointF(50, 25)), QPointF(1500, 250));
}

TEST(CanvasBox, OutlineInOneColourInsideInTheFillColour) {
    testing::qtApp();
    Canvas c = scaled();
    c.setFillColor(QColor(255, 192, 192));
    c.box(1200, 100, 1400, 300, QColor(128, 0, 0));  // pixels 20..40 x 10..30
    for (QPoint p : {QPoint(20, 20), QPoint(40, 20), QPoint(30, 10), QPoint(30, 30)}) {
        EXPECT_EQ(px(c, p.x(), p.y()), QColor(128, 0, 0)) << p.x() << "," << p.y();
    }
    for (QPoint p : {QPoint(21, 11), QPoint(39, 29), QPoint(30, 20)}) {
        EXPECT_EQ(px(c, p.x(), p.y()), QColor(255, 192, 192)) << p.x() << "," << p.y();
    }
    EXPECT_EQ(px(c, 19, 20), QColor(Qt::white));
    EXPECT_EQ(px(c, 41, 20), QColor(Qt::white));
    // The current position is the box's second corner.
    EXPECT_EQ(c.currentX(), 1400);
    EXPECT_EQ(c.currentY(), 300);
}

// Every box, wide or narrow, filled or not, sets the pixels a one-pixel pen and a fill set
// drawn the plain way; and an unfilled box leaves its inside as it was.
TEST(CanvasBox, SetsThePixelsOfAPenAndAFill) {
    testing::qtApp();
    for (const bool filled : {true, false}) {
        Canvas c(QSize(200, 100), Qt::white);
        c.filledBox(0, 0, 199, 99, QColor(0, 128, 0));  // an inside that must stay green
        QImage expected = c.image();
        QPainter reference(&expected);
        reference.setRenderHint(QPainter::Antialiasing, false);
        for (int w = 0; w <= 4; ++w) {
            for (int h = 0; h <= 4; ++h) {
                const double l = 5 + 20 * w, t = 5 + 20 * h;
                c.setFillColor(filled ? QColor(255, 192, 192) : QColor());
                c.box(l, t, l + w, t + h, QColor(128, 0, 0));
                if (filled) reference.fillRect(QRectF(l, t, w + 1, h + 1), QColor(255, 192, 192));
                reference.setPen(
                    QPen(QColor(128, 0, 0), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                reference.setBrush(Qt::NoBrush);
                reference.drawRect(QRectF(l + 0.5, t + 0.5, w, h));
            }
        }
        reference.end();
        EXPECT_EQ(c.image(), expected) << (filled ? "filled" : "not filled");
    }
}

TEST(CanvasLine, WidthAndClearing) {
    testing::qtApp();
    Canvas c = scaled();
    c.setDrawWidth(3);
    c.line(1000, 250, 2000, 250, Qt::black);  // row 25, three pixels thick
    EXPECT_EQ(px(c, 50, 24), QColor(Qt::black));
    EXPECT_EQ(px(c, 50, 25), QColor(Qt::black));
    EXPECT_EQ(px(c, 50, 26), QColor(Qt::black));
    EXPECT_EQ(px(c, 50, 22), QColor(Qt::white));
    EXPECT_EQ(c.currentX(), 2000);
    c.cls();
    EXPECT_EQ(px(c, 50, 25), QColor(Qt::white));
    EXPECT_EQ(c.currentX(), 1000);
    EXPECT_EQ(c.currentY(), 0);
    c.setDrawWidth(0);
    EXPECT_EQ(c.drawWidth(), 1);
}

// At a device pixel ratio of 2 the image has two device pixels to a logical one across
// and down; everything is drawn in logical pixels at that density, so a one-pixel line is
// two device rows and text has detail finer than a logical pixel.
TEST(CanvasDensity, DrawsInLogicalPixelsAtTheDeviceDensity) {
    testing::qtApp();
    Canvas c(QSize(100, 50), Qt::white, 2.0);
    c.setScale(1000, 0, 1000, 500);
    ASSERT_EQ(c.image().size(), QSize(200, 100));
    EXPECT_EQ(c.toDevice(1500, 250), QPointF(50, 25)) << "positions stay logical";
    c.line(1000, 100, 2000, 100, Qt::black);  // logical row 10
    for (int y : {20, 21}) EXPECT_EQ(px(c, 100, y), QColor(Qt::black)) << y;
    for (int y : {19, 22}) EXPECT_EQ(px(c, 100, y), QColor(Qt::white)) << y;
    c.setFillColor(QColor(255, 192, 192));
    c.box(1200, 200, 1400, 400, QColor(128, 0, 0));  // logical 20..40 x 20..40
    EXPECT_EQ(px(c, 40, 40), QColor(128, 0, 0));
    EXPECT_EQ(px(c, 81, 81), QColor(128, 0, 0)) << "the outline is one logical pixel wide";
    EXPECT_EQ(px(c, 42, 42), QColor(255, 192, 192));
    EXPECT_EQ(px(c, 79, 79), QColor(255, 192, 192));
    EXPECT_EQ(px(c, 39, 40), QColor(Qt::white));
    EXPECT_EQ(px(c, 82, 82), QColor(Qt::white));

    c.setFont(QFont(QStringLiteral("IPAGothic"), 9));
    c.moveTo(1500, 0);
    c.print(QStringLiteral("8"));
    int unlike = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 100; x < 140; x += 2) unlike += px(c, x, y) != px(c, x + 1, y);
    }
    EXPECT_GT(unlike, 0) << "the text is drawn at one pixel per logical pixel and stretched";
    c.cls();
    EXPECT_EQ(px(c, 199, 99), QColor(Qt::white)) << "clearing reaches the last device pixel";
}

// Text drawn at the current position: its top-left corner there, the position moving
// right by its width; a number gets one leading blank.
TEST(CanvasText, PrintAndPrintNumber) {
    testing::qtApp();
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPointSizeF(12);
    Canvas a(QSize(200, 40), Qt::white);
    a.setFont(font);
    a.moveTo(10, 5);
    a.printNumber(8);
    Canvas b(QSize(200, 40), Qt::white);
    b.setFont(font);
    b.moveTo(10, 5);
    b.print(QStringLiteral(" 8"));
    EXPECT_EQ(a.image(), b.image());
    EXPECT_DOUBLE_EQ(a.currentX(), b.currentX());
    EXPECT_DOUBLE_EQ(a.currentX(), 10 + a.textWidth(QStringLiteral(" 8")));

    Canvas m(QSize(200, 40), Qt::white);
    m.setFont(font);
    m.printNumber(-8);
    Canvas n(QSize(200, 40), Qt::white);
    n.setFont(font);
    n.print(QStringLiteral("-8"));
    EXPECT_EQ(m.image(), n.image());

    // Nothing above or left of the corner.
    for (int x = 0; x < 200; ++x) EXPECT_EQ(px(a, x, 4), QColor(Qt::white)) << x;
    for (int y = 0; y < 40; ++y) EXPECT_EQ(px(a, 9, y), QColor(Qt::white)) << y;

    // End of line: back to the left edge, one line down.
    a.print(QStringLiteral("x"), true);
    EXPECT_EQ(a.currentX(), 0);
    EXPECT_DOUBLE_EQ(a.currentY(), 5 + a.textHeight());
}

// Japanese text takes the glyph path, other text the full layout; both draw the same.
TEST(CanvasText, GlyphPathDrawsAsTheTextLayoutDoes) {
    testing::qtApp();
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPointSizeF(9);
    const QString text = QStringLiteral("会議 ABC");
    Canvas c(QSize(200, 30), Qt::white);
    c.setFont(font);
    c.print(text);
    QImage expected(200, 30, QImage::Format_RGB32);
    expected.setDotsPerMeterX(3780);
    expected.setDotsPerMeterY(3780);
    expected.fill(Qt::white);
    {
        QPainter p(&expected);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(0, QFontMetricsF(font, &expected).ascent()), text);
    }
    int differing = 0, inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) {
            if (qGray(expected.pixel(x, y)) < 128) ++inked;
            if (qAbs(qGray(c.image().pixel(x, y)) - qGray(expected.pixel(x, y))) > 64) ++differing;
        }
    EXPECT_GT(inked, 20);
    EXPECT_LE(differing, inked / 10);
    EXPECT_NEAR(c.currentX(), QFontMetricsF(font, &expected).horizontalAdvance(text), 1.0);
}

TEST(CanvasBatch, OnePainterForARunOfOperationsSameResult) {
    testing::qtApp();
    Canvas plain = scaled();
    Canvas batched = scaled();
    auto draw = [](Canvas& c) {
        c.setFillColor(QColor(128, 128, 255));
        c.box(1100, 50, 1300, 200, QColor(0, 0, 128));
        c.filledBox(1500, 100, 1600, 400, Qt::red);
        c.line(1000, 450, 1900, 450, Qt::black);
    };
    draw(plain);
    {
        Canvas::Batch batch(batched);
        Canvas::Batch nested(batched);
        draw(batched);
    }
    EXPECT_EQ(plain.image(), batched.image());
    {
        Canvas::Batch batch(batched);
        batched.cls();
    }
    EXPECT_EQ(px(batched, 20, 10), QColor(Qt::white));
}

TEST(CanvasPainterSurface, DrawsOnAPageInItsUnits) {
    testing::qtApp();
    QImage page(200, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        Canvas c(p, QSizeF(200, 100));
        c.setScale(0, 0, 2000, 1000);
        c.setFillColor(QColor());
        c.box(100, 100, 500, 500, Qt::black);  // pixels 10..50
    }
    EXPECT_EQ(page.pixelColor(10, 30), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(30, 30), QColor(Qt::white)) << "an invalid fill leaves it open";
}

TEST(Twips, FifteenToAPixelRoundedToTheNearest) {
    EXPECT_EQ(twipsToPixels(7176), 478);
    EXPECT_EQ(twipsToPixels(15), 1);
    EXPECT_EQ(twipsToPixels(7), 0);
    EXPECT_EQ(twipsToPixels(8), 1);
    EXPECT_EQ(twipsToPixels(-3000), -200);
    EXPECT_EQ(twipsToPixels(-1208), -81);
    EXPECT_EQ(pixelsToTwips(478), 7170);
}

}  // namespace
}  // namespace diary
