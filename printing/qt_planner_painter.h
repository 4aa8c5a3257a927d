#pragma once

#include <QPageLayout>
#include <QRectF>
#include <optional>
#include <vector>

#include "printing/papers.h"
#include "printing/planner_pages.h"

class QPagedPaintDevice;
class QPainter;

namespace diary::printing {

// How the sheets are set up for a paper: its size and orientation, and for a refill
// centred on A4 the refill's place on the sheet, marked by crop marks.
struct SheetSetup {
    Paper paper;
    bool refillOnA4 = false;  // a refill printed centred on an A4 sheet with crop marks
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// The page size of a paper: Qt's own for the office papers (JIS B5 and B4 as
// QPageSize::JisB5 and JisB4), a custom size for the refills.
QPageSize pageSizeOf(const Paper& paper);
// The sheet that is printed on: the refill's or A4 when it is centred on A4, turned to
// `orientation` (a refill stays upright: it is cut out as it is).
QPageLayout sheetLayout(const SheetSetup& setup, QMarginsF marginsMm);
// The orientation that the pages of `layout` fill best: across for the week on one page,
// upright for the others.
QPageLayout::Orientation preferredOrientation(PageLayout layout);

// Where a page goes on the device, in its device pixels (the origin at the printable
// area's top-left corner, as a painter begins on the device): the printable area, or the
// refill's area inside its crop marks, 4 mm in from its edges.
QRectF contentArea(const QPagedPaintDevice& device, const SheetSetup& setup);

// Draws the page on the painter, scaled without distortion to fill `area` (device
// pixels) and centred in it, by the week area's painter: fonts and lines grow with it.
void paintPlannerPage(QPainter& painter, const QRectF& area, const PlannerPage& page);

// Draws `pages` from `first` to `last` (from 1, within the pages) on the device, one to a
// sheet, with the crop marks of a refill centred on A4. The painter is active on the
// device. Returns the number of sheets drawn.
int paintPlannerPages(QPainter& painter, QPagedPaintDevice& device, const SheetSetup& setup,
                      const std::vector<PlannerPage>& pages, int first, int last);

}  // namespace diary::printing
