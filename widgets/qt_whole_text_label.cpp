#include "widgets/qt_whole_text_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace diary {
namespace {

const QString kDigits = QStringLiteral("0123456789");

}  // namespace

WholeTextLabel::WholeTextLabel(Fit fit, QWidget* parent) : QLabel(parent), fit_(fit) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QString WholeTextLabel::wholeCharacters(const QString& text, const QFont& font, int width) {
    const QString line = text.section(QLatin1Char('\n'), 0, 0);
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(line) <= width) return line;
    // Whole characters as a reader sees them (a surrogate pair or a base with its marks
    // is one); the widest prefix that fits, found by halving.
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        ends.push_back(at);
    }
    qsizetype lo = 0;  // ends[0..lo) fit
    qsizetype hi = ends.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (metrics.horizontalAdvance(line.left(ends[mid])) <= width) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo == 0 ? QString() : line.left(ends[lo - 1]);
}

QFont WholeTextLabel::drawingFont() const {
    QFont f = font();
    if (fit_ != Fit::DigitsInHeight) return f;
    // One row of room above and below the ink keeps antialiased edges inside too.
    const double room = contentsRect().height() - 1;
    while (f.pointSizeF() > 4 && QFontMetricsF(f).tightBoundingRect(kDigits).height() > room) {
        f.setPointSizeF(f.pointSizeF() - 0.25);
    }
    return f;
}

double WholeTextLabel::baseline() const {
    const QFontMetricsF metrics(drawingFont());
    const QRect r = contentsRect();
    if (fit_ == Fit::FromTop) return r.top() + metrics.ascent();
    const QRectF ink = metrics.tightBoundingRect(kDigits);  // top < 0: above the baseline
    return r.top() + (r.height() - ink.height()) / 2.0 - ink.top();
}

void WholeTextLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    drawFrame(&p);
    const QFont f = drawingFont();
    const QRect r = contentsRect();
    p.setFont(f);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    p.setClipRect(r);
    p.drawText(QPointF(r.left(), baseline()), wholeCharacters(text(), f, r.width()));
}

}  // namespace diary

#include "moc_qt_whole_text_label.cpp"
