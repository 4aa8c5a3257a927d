#pragma once

// Reading printed pages back: the text of a PDF (pdftotext) and a grey raster of its first
// page (pdftoppm), with helpers that find lines in the raster by their place in twips.
// Shared by the PDF layout tests and the end-to-end spooler test.

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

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

// The first page of `pdf` as 8-bit grey at `dpi`.
inline QImage pdfRaster(const QString& pdf, int dpi) {
    QTemporaryDir dir;
    const QString prefix = dir.path() + QStringLiteral("/page");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
             QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, prefix});
    p.waitForFinished(120000);
    QImageReader::setAllocationLimit(1024);  // megabytes: a page at printer resolution
    QImage image(prefix + QStringLiteral(".png"));
    return image.convertToFormat(QImage::Format_Grayscale8);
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

}  // namespace diary::testing
