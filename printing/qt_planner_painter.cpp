/*
 * Places planner pages, measured in twips, on the sheets of a paged device. sheetLayout decides
 * the paper before painting starts; paintPlannerPages then walks the pages, takes each one's
 * rectangle from contentArea and hands both to paintPlannerPage, which scales the drawing
 * operations into it. For a refill on A4, the crop marks and the content area come from the same
 * refillRect, so they stay aligned. Positions are device pixels counted from the printable area's
 * corner.
 */
#include "printing/qt_planner_painter.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "drawing/qt_canvas.h"
#include "drawing/qt_fonts.h"
#include "week/qt_area_painter.h"

namespace diary::printing {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kRefillInsetMm = 4;  // the content keeps off the refill's cut edges
constexpr double kCropMarkMm = 8;     // the length of each crop mark
constexpr double kCropGapMm = 2;      // the gap between a mark and the corner it marks

double pixelsPerMm(const QPaintDevice& device) {
    // The horizontal resolution serves both directions: 600 dpi gives about 23.6 pixels per
    // millimetre.
    return device.logicalDpiX() / kMmPerInch;
}

// The refill's rectangle on a sheet of A4, in device pixels from the printable area's
// corner.
QRectF refillRect(const QPagedPaintDevice& device, const SheetSetup& setup) {
    const double mm = pixelsPerMm(device);
    const QPageLayout layout = device.pageLayout();
    const QRectF full = layout.fullRectPoints();
    const QRectF paint = layout.paintRectPoints();
    const double pointsToPx = device.logicalDpiX() / 72.0;
    const QSizeF size(setup.paper.widthMm * mm, setup.paper.heightMm * mm);
    // The refill is centred on the whole sheet, not on the printable area, so the printable area's
    // offset is taken off before points become pixels. With a sheet 595 points wide, a left margin
    // of 23 points and 600 dpi, the centre is at (297.5 - 23) * 600 / 72 = 2287.5 pixels.
    const QPointF centre = (full.center() - paint.topLeft()) * pointsToPx;
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                  size.height());
}

// Two short lines at each corner of `cut`, in line with its edges and kept off it, so the
// refill is cut out along them without a mark on it.
void paintCropMarks(QPainter& painter, const QRectF& cut, double mm) {
    painter.save();
    // A tenth of a millimetre is about 2.4 pixels at 600 dpi; the lower bound keeps the line a
    // full pixel wide at low resolutions.
    painter.setPen(QPen(Qt::black, std::max(1.0, 0.1 * mm)));
    const double gap = kCropGapMm * mm, len = kCropMarkMm * mm;
    for (const QPointF corner :
         {cut.topLeft(), cut.topRight(), cut.bottomLeft(), cut.bottomRight()}) {
        // The signs point away from the centre, so each mark runs outward from 2 mm to 10 mm
        // beyond its corner and stays off the refill.
        const double sx = corner.x() < cut.center().x() ? -1 : 1;
        const double sy = corner.y() < cut.center().y() ? -1 : 1;
        painter.drawLine(QPointF(corner.x() + sx * gap, corner.y()),
                         QPointF(corner.x() + sx * (gap + len), corner.y()));
        painter.drawLine(QPointF(corner.x(), corner.y() + sy * gap),
                         QPointF(corner.x(), corner.y() + sy * (gap + len)));
    }
    painter.restore();
}

}  // namespace

QPageSize pageSizeOf(const Paper& paper) {
    const std::string_view key = paper.key;
    if (key == "A4") return QPageSize(QPageSize::A4);
    if (key == "A5") return QPageSize(QPageSize::A5);
    if (key == "B5") return QPageSize(QPageSize::JisB5);
    if (key == "JIS-B4") return QPageSize(QPageSize::JisB4);
    if (key == "A3") return QPageSize(QPageSize::A3);
    if (key == "Letter") return QPageSize(QPageSize::Letter);
    // ExactMatch keeps Qt from replacing a refill's size with a standard size that is merely close
    // to it.
    return QPageSize(QSizeF(paper.widthMm, paper.heightMm), QPageSize::Millimeter,
                     QString::fromUtf8(paper.label), QPageSize::ExactMatch);
}

QPageLayout sheetLayout(const SheetSetup& setup, QMarginsF marginsMm) {
    if (setup.paper.refill && setup.refillOnA4)
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, marginsMm,
                           QPageLayout::Millimeter);
    const QPageLayout::Orientation o =
        setup.paper.refill ? QPageLayout::Portrait : setup.orientation;
    return QPageLayout(pageSizeOf(setup.paper), o, marginsMm, QPageLayout::Millimeter);
}

QPageLayout::Orientation preferredOrientation(PageLayout layout) {
    return layout == PageLayout::Week ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QRectF contentArea(const QPagedPaintDevice& device, const SheetSetup& setup) {
    if (setup.paper.refill && setup.refillOnA4) {
        const double inset = kRefillInsetMm * pixelsPerMm(device);
        return refillRect(device, setup).adjusted(inset, inset, -inset, -inset);
    }
    return QRectF(0, 0, device.width(), device.height());
}

void paintPlannerPage(QPainter& painter, const QRectF& area, const PlannerPage& page) {
    const QPaintDevice& device = *painter.device();
    // Device pixels per twip, the same across and down.
    const double zoom = std::min(area.width() / page.width, area.height() / page.height);
    // Splits the space left over evenly on both sides. An area of 1000 x 1000 pixels and a page of
    // 4000 x 2000 twips give zoom 0.25, so the page covers 1000 x 500 pixels with left 0 and top
    // 250.
    const double left = area.left() + (area.width() - page.width * zoom) / 2;
    const double top = area.top() + (area.height() - page.height * zoom) / 2;
    Canvas canvas(painter, QSizeF(device.width(), device.height()));
    // Describes the whole device in twips so that the page's origin lands on (left, top). In the
    // example above the device's top edge is at -1000 twips, which puts y = 0 at 1000 * 0.25 = 250
    // pixels.
    canvas.setScale(-left / zoom, -top / zoom, device.width() / zoom, device.height() / zoom);
    // Twips at their own size are logicalDpi / 1440 pixels each.
    canvas.setPageZoom(zoom * 1440.0 / device.logicalDpiX());
    canvas.setFont(windowsFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    canvas.setForeColor(Qt::black);
    canvas.setFillColor(QColor());
    paintOps(canvas, page.ops);
}

int paintPlannerPages(QPainter& painter, QPagedPaintDevice& device, const SheetSetup& setup,
                      const std::vector<PlannerPage>& pages, int first, int last) {
    // The range is cut to the pages that exist; if nothing is left of it, the loop does not run
    // and the result is 0.
    first = std::max(first, 1);
    last = std::min(last, static_cast<int>(pages.size()));
    int sheets = 0;
    for (int i = first; i <= last; ++i) {
        // An active painter already stands on the first sheet, so a new one is started only
        // between pages: three pages make two calls.
        if (sheets++ > 0) device.newPage();
        if (setup.paper.refill && setup.refillOnA4)
            paintCropMarks(painter, refillRect(device, setup), pixelsPerMm(device));
        paintPlannerPage(painter, contentArea(device, setup),
                         pages[static_cast<std::size_t>(i - 1)]);
    }
    return sheets;
}

}  // namespace diary::printing
