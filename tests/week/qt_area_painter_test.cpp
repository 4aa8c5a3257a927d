#include "week/qt_area_painter.h"

#include <gtest/gtest.h>

#include "drawing/qt_canvas.h"
#include "drawing/qt_palette.h"
#include "support_qt/qt_app.h"

namespace diary {
namespace {

using namespace week;

// A 100 x 100 pixel canvas in twips (15 to the pixel), white, with the week area's fill.
Canvas twipsCanvas() {
    testing::qtApp();
    Canvas c(QSize(100, 100), Qt::white);
    c.setScale(0, 0, 1500, 1500);
    c.setFillColor(toQColor(kLightGrey));
    return c;
}

QColor pixelAt(const Canvas& c, double x, double y) {
    return c.image().pixelColor(c.toDevice(x, y).toPoint());
}

TEST(AreaPainter, ABoxFillsOnlyItsOwnInsideAndLeavesTheAreaFillAsItWas) {
    Canvas c = twipsCanvas();
    paintOps(c, {boxOp(150, 150, 600, 600, Rgb{128, 0, 0}, kLightRed),
                 boxOp(750, 150, 1200, 600, kBlack, std::nullopt)});
    EXPECT_EQ(pixelAt(c, 375, 375), toQColor(kLightRed));
    EXPECT_EQ(pixelAt(c, 150, 375), QColor(128, 0, 0)) << "the outline";
    EXPECT_EQ(pixelAt(c, 975, 375), QColor(Qt::white)) << "an outline-only box fills nothing";
    EXPECT_EQ(pixelAt(c, 750, 375), QColor(Qt::black));
    EXPECT_EQ(c.fillColor(), toQColor(kLightGrey));

    paintOps(c, {filledBoxOp(150, 150, 600, 600, kWhite)});
    EXPECT_EQ(pixelAt(c, 375, 375), QColor(Qt::white));
    EXPECT_EQ(pixelAt(c, 150, 375), QColor(Qt::white)) << "a filled box covers its edge too";
}

TEST(AreaPainter, LineWidthsAndTextColoursOfAList) {
    Canvas c = twipsCanvas();
    c.setForeColor(Qt::blue);
    paintOps(c, {lineOp(150, 750, 1350, 750, 3), textOp(150, 150, 7, "SUN", kBrightRed),
                 textOp(600, 150, 7, "SAT", std::nullopt)});
    // A 3-pixel line covers the pixel rows above and below its own.
    EXPECT_EQ(pixelAt(c, 600, 735), QColor(Qt::black));
    EXPECT_EQ(pixelAt(c, 600, 765), QColor(Qt::black));
    EXPECT_EQ(c.drawWidth(), 1) << "the line width is as before afterwards";
    // A text without a colour takes the canvas's colour of the start, not the last one's.
    EXPECT_EQ(c.foreColor(), QColor(Qt::blue));
}

}  // namespace
}  // namespace diary
