#pragma once

// Reading printed pages back: the text of a PDF (pdftotext) and a raster of its first page
// (pdftoppm), with helpers that find lines in the raster by their place in twips, and the
// places where each print layout puts its lines. Shared by the PDF layout tests and the
// end-to-end spooler test.

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "printing/print_layout.h"
#include "storage/week_file.h"
#include "text/cp932.h"

namespace diary::testing {

inline bool havePopplerTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

inline QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of a PDF's text: what pdftotext gives, split at white space.
inline QSet<QString> pdfWords(const QString& pdf) {
    const QStringList list =
        pdfText(pdf).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return QSet<QString>(list.begin(), list.end());
}

// The first page of `pdf` at `dpi`: 8-bit grey, or in colour (RGB32) when `grey` is false.
inline QImage pdfRaster(const QString& pdf, int dpi, bool grey = true) {
    QTemporaryDir dir;
    const QString prefix = dir.path() + QStringLiteral("/page");
    QStringList args{QStringLiteral("-r"), QString::number(dpi)};
    if (grey) args << QStringLiteral("-gray");
    args << QStringLiteral("-png") << QStringLiteral("-singlefile") << QStringLiteral("-f")
         << QStringLiteral("1") << QStringLiteral("-l") << QStringLiteral("1") << pdf << prefix;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), args);
    p.waitForFinished(120000);
    QImageReader::setAllocationLimit(1024);  // megabytes: a page at printer resolution
    QImage image(prefix + QStringLiteral(".png"));
    return image.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
}

// A raster of a printed page and the place of the printable area's top-left corner on it,
// so that points are given in twips of the page's own coordinates.
struct PageRaster {
    QImage image;
    double dpi = 0;
    double originX = 0, originY = 0;  // pixels of the printable area's top-left corner

    int px(double twipsX) const { return static_cast<int>(originX + twipsX * dpi / 1440.0); }
    int py(double twipsY) const { return static_cast<int>(originY + twipsY * dpi / 1440.0); }
    bool dark(int x, int y) const {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return false;
        return qGray(image.pixel(x, y)) < 128;
    }
    bool white(int x, int y) const {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               qGray(image.pixel(x, y)) > 230;
    }

    // A vertical line near twips x (searched within `slackPx` pixels) at the height twips y:
    // its thickness in pixels, or nullopt when there is none.
    std::optional<int> verticalLineAt(double x, double y, int slackPx = 4) const {
        return runThrough(px(x), py(y), slackPx, true);
    }
    std::optional<int> horizontalLineAt(double x, double y, int slackPx = 4) const {
        return runThrough(px(x), py(y), slackPx, false);
    }

    // Pixels with any ink in a rectangle of twips (a filled area, even a light one, shows
    // as many).
    int inkedPixelsIn(double x1, double y1, double x2, double y2) const {
        int n = 0;
        for (int y = py(y1); y <= py(y2); ++y)
            for (int x = px(x1); x <= px(x2); ++x) n += white(x, y) ? 0 : 1;
        return n;
    }

  private:
    // The run of dark pixels that crosses the line at (x, y): across x for a vertical line,
    // across y for a horizontal one; the run nearest to the expected place is measured.
    std::optional<int> runThrough(int x, int y, int slack, bool vertical) const {
        auto at = [&](int d) { return vertical ? dark(x + d, y) : dark(x, y + d); };
        for (int off = 0; off <= slack; ++off) {
            for (int d : {off, -off}) {
                if (!at(d)) continue;
                int lo = d, hi = d;
                while (at(lo - 1)) --lo;
                while (at(hi + 1)) ++hi;
                return hi - lo + 1;
            }
        }
        return std::nullopt;
    }
};

// A page of the printer's own PDF files (A4 with a quarter inch, 360 twips, all round): the
// printable area's corner stands at that margin.
inline PageRaster pageWithQuarterInchMargin(QImage image, double dpi) {
    PageRaster r;
    r.image = std::move(image);
    r.dpi = dpi;
    r.originX = r.originY = 360.0 * dpi / 1440.0;
    return r;
}

// The top-left corner of the frame, which stands at (120, 600) twips: the first dark pixel
// from the page's top-left corner along the rows and columns of that corner.
inline PageRaster locateFrame(QImage image, double dpi) {
    PageRaster r;
    r.image = std::move(image);
    r.dpi = dpi;
    // The frame's top edge is the first long dark row; its left edge the first long dark
    // column (text never forms a run of a quarter of the page).
    const int w = r.image.width(), h = r.image.height();
    auto longRow = [&](int y) {
        int run = 0, best = 0;
        for (int x = 0; x < w; ++x) best = std::max(best, run = r.dark(x, y) ? run + 1 : 0);
        return best > w / 4;
    };
    auto longColumn = [&](int x) {
        int run = 0, best = 0;
        for (int y = 0; y < h; ++y) best = std::max(best, run = r.dark(x, y) ? run + 1 : 0);
        return best > h / 4;
    };
    int top = 0, left = 0;
    while (top < h && !longRow(top)) ++top;
    while (left < w && !longColumn(left)) ++left;
    r.originX = left - 120 * dpi / 1440.0;
    r.originY = top - 600 * dpi / 1440.0;
    return r;
}

// A schedule entry as the print tests write it: places in twips, the text padded with
// blanks to the record's 40 bytes of CP932.
inline storage::ScheduleRecord printEntry(int x, int y1, int y2, float color,
                                          const std::string& text) {
    storage::ScheduleRecord r;
    r.x = static_cast<std::int16_t>(x);
    r.y1 = static_cast<std::int16_t>(y1);
    r.y2 = static_cast<std::int16_t>(y2);
    r.color = color;
    r.text = text + std::string(40 - cp932::encode(text).size(), ' ');
    return r;
}

// The three entries of the printed week tests in the week file `file`: Tuesday 8:00 in
// black, Thursday in red, Sunday in blue.
inline void appendPrintSampleEntries(const std::filesystem::path& file) {
    storage::appendWeekRecord(file, printEntry(1330, 1350, 1651, 0, "会議の準備をする"));
    storage::appendWeekRecord(file, printEntry(3330, 2000, 2400, 4, "赤い予定"));
    storage::appendWeekRecord(file, printEntry(6330, 3000, 3600, 1, "blue entry"));
}

// Where one print layout's lines stand on the page (twips of the printable area), and
// heights and places to look at them.
struct PrintedPage {
    const char* name;
    PrintLayout layout;
    double frameRight, frameBottom, ruleY;
    double separatorX1, pitch;  // the first of the six day separators, and their spacing
    double lineSampleY;         // between the header rule and the first hour row
    double ruleSampleX;         // in column 1, right of the weekday name
    bool thick;
    // The box of the entry printEntry(1330, 1350, 1651, ...) (Tuesday 8:00 to 1651).
    double boxX1, boxY1, boxX2, boxY2;
};

inline const PrintedPage kPrintedPages[] = {
    {"Compact", PrintLayout::Compact, 7100, 5300, 1100, 1130, 1000, 1200, 1020, false, 1330, 1350,
     1380, 1651},
    {"Enlarged", PrintLayout::Enlarged, 9940, 10600, 2200, 1582, 1400, 2400, 1380, true, 1862, 2700,
     1932, 3302},
};

inline void PrintTo(const PrintedPage& c, std::ostream* os) {
    *os << c.name;
}

// A line of the measured `width` in pixels at 600 dpi: a thin line is one or two pixels, a
// thick one three up to `thickMax`.
inline void expectLineWidth(std::optional<int> width, bool thick, const std::string& what,
                            int thickMax = 4) {
    ASSERT_TRUE(width.has_value()) << what << ": no line";
    if (thick) {
        EXPECT_GE(*width, 3) << what;
        EXPECT_LE(*width, thickMax) << what;
    } else {
        EXPECT_LE(*width, 2) << what;
    }
}

// The frame's four edges, the header rule and the six day separators of `c` on `page`, each
// of the layout's width (thick ones up to `thickMax` pixels), and no line in the middle of a
// day's column.
inline void expectFrameLines(const PageRaster& page, const PrintedPage& c, int thickMax = 4) {
    expectLineWidth(page.verticalLineAt(120, c.lineSampleY), c.thick, "frame left", thickMax);
    expectLineWidth(page.verticalLineAt(c.frameRight, c.lineSampleY), c.thick, "frame right",
                    thickMax);
    expectLineWidth(page.horizontalLineAt(c.ruleSampleX, 600), c.thick, "frame top", thickMax);
    expectLineWidth(page.horizontalLineAt(c.ruleSampleX, c.frameBottom), c.thick, "frame bottom",
                    thickMax);
    expectLineWidth(page.horizontalLineAt(c.ruleSampleX, c.ruleY), c.thick, "header rule",
                    thickMax);
    for (int i = 1; i <= 6; ++i) {
        const double x = c.separatorX1 + c.pitch * (i - 1);
        expectLineWidth(page.verticalLineAt(x, c.lineSampleY), c.thick,
                        "separator " + std::to_string(i), thickMax);
        EXPECT_FALSE(page.verticalLineAt(x - c.pitch / 2, c.lineSampleY).has_value())
            << "a line in the middle of column " << i;
    }
}

// Nowhere a filled area: ink covers less than a fiftieth of the page (every second pixel of
// every second row is looked at).
inline void expectNoFilledArea(const PageRaster& page) {
    int dark = 0;
    for (int y = 0; y < page.image.height(); y += 2)
        for (int x = 0; x < page.image.width(); x += 2) dark += page.white(x, y) ? 0 : 1;
    EXPECT_LT(dark, page.image.width() * page.image.height() / 4 / 50) << "a filled area";
}

}  // namespace diary::testing
