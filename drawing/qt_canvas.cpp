#include "drawing/qt_canvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>

namespace diary {

Canvas::Canvas(QPainter& painter, QSizeF deviceSize) : painter_(&painter), deviceSize_(deviceSize) {
    width_ = deviceSize.width();
    height_ = deviceSize.height();
}

Canvas::~Canvas() = default;
Canvas::Canvas(Canvas&&) noexcept = default;
Canvas& Canvas::operator=(Canvas&&) noexcept = default;

Canvas::Batch::Batch(Canvas& canvas) : canvas_(canvas) {
    if (canvas_.painter_ || canvas_.batch_) return;
    canvas_.batch_ = std::make_unique<QPainter>(&canvas_.image_);
    canvas_.batch_->setRenderHint(QPainter::Antialiasing, false);
    opened_ = true;
}

Canvas::Batch::~Batch() {
    if (opened_) canvas_.batch_.reset();
}

const QFontMetricsF& Canvas::metrics() const {
    if (!metrics_) {
        QPaintDevice* device = painter_ ? painter_->device() : const_cast<QImage*>(&image_);
        metrics_ = std::make_unique<QFontMetricsF>(font_, device);
    }
    return *metrics_;
}

void Canvas::setScale(double left, double top, double width, double height) {
    left_ = left, top_ = top, width_ = width, height_ = height;
}

double Canvas::dx(double x) const {
    return (x - left_) * deviceSize_.width() / width_;
}
double Canvas::dy(double y) const {
    return (y - top_) * deviceSize_.height() / height_;
}

QPointF Canvas::toDevice(double x, double y) const {
    return {dx(x), dy(y)};
}

QPointF Canvas::toUser(QPointF p) const {
    return {left_ + p.x() * width_ / deviceSize_.width(),
            top_ + p.y() * height_ / deviceSize_.height()};
}

int Canvas::penWidth() const {
    return std::max(1, static_cast<int>(std::lround(drawWidth_ * screenScale_)));
}

template <class F>
void Canvas::paint(F&& draw) {
    if (painter_) {
        painter_->save();
        painter_->setRenderHint(QPainter::Antialiasing, false);
        draw(*painter_);
        painter_->restore();
        return;
    }
    if (batch_) {
        draw(*batch_);
        return;
    }
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p);
}

void Canvas::cls() {
    if (batch_) {
        batch_->fillRect(QRectF(QPointF(), deviceSize_), background_);
    } else if (!painter_) {
        image_.fill(background_);
    }
    curX_ = left_;
    curY_ = top_;
}

void Canvas::line(double x1, double y1, double x2, double y2, QColor color) {
    QPen pen(color);
    pen.setWidth(penWidth());
    pen.setCapStyle(Qt::SquareCap);
    paint([&](QPainter& p) {
        p.setPen(pen);
        p.drawLine(QPointF(std::floor(dx(x1)) + 0.5, std::floor(dy(y1)) + 0.5),
                   QPointF(std::floor(dx(x2)) + 0.5, std::floor(dy(y2)) + 0.5));
    });
    curX_ = x2;
    curY_ = y2;
}

void Canvas::box(double x1, double y1, double x2, double y2, QColor outline) {
    const double l = std::floor(std::min(dx(x1), dx(x2)));
    const double t = std::floor(std::min(dy(y1), dy(y2)));
    const double r = std::floor(std::max(dx(x1), dx(x2)));
    const double b = std::floor(std::max(dy(y1), dy(y2)));
    // A one-pixel outline on the screen's image is the ring of pixels just inside the box's
    // edges: filled as rectangles, it sets the pixels the pen sets, in a fraction of the
    // pen's time (a week's entries are a hundred boxes). An opaque fill goes over the box
    // filled in the outline's colour. Wider outlines, other densities, pages, see-through
    // colours and boxes of no width or height go to the pen.
    const bool opaque =
        outline.alpha() == 255 && (!fillColor_.isValid() || fillColor_.alpha() == 255);
    if (penWidth() == 1 && !painter_ && image_.devicePixelRatio() == 1 && opaque && r > l &&
        b > t) {
        paint([&](QPainter& p) {
            if (fillColor_.isValid()) {
                p.fillRect(QRectF(l, t, r - l + 1, b - t + 1), outline);
                p.fillRect(QRectF(l + 1, t + 1, r - l - 1, b - t - 1), fillColor_);
            } else {
                p.fillRect(QRectF(l, t, r - l + 1, 1), outline);
                p.fillRect(QRectF(l, b, r - l + 1, 1), outline);
                p.fillRect(QRectF(l, t + 1, 1, b - t - 1), outline);
                p.fillRect(QRectF(r, t + 1, 1, b - t - 1), outline);
            }
        });
    } else {
        QPen pen(outline);
        pen.setWidth(penWidth());
        pen.setJoinStyle(Qt::MiterJoin);
        paint([&](QPainter& p) {
            if (fillColor_.isValid()) p.fillRect(QRectF(l, t, r - l + 1, b - t + 1), fillColor_);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(l + 0.5, t + 0.5, r - l, b - t));
        });
    }
    curX_ = x2;
    curY_ = y2;
}

void Canvas::filledBox(double x1, double y1, double x2, double y2, QColor color) {
    const double l = std::floor(std::min(dx(x1), dx(x2)));
    const double t = std::floor(std::min(dy(y1), dy(y2)));
    const double r = std::floor(std::max(dx(x1), dx(x2)));
    const double b = std::floor(std::max(dy(y1), dy(y2)));
    paint([&](QPainter& p) { p.fillRect(QRectF(l, t, r - l + 1, b - t + 1), color); });
    curX_ = x2;
    curY_ = y2;
}

void Canvas::print(const QString& text, bool endLine) {
    const QFontMetricsF& fm = metrics();
    const QPointF at(dx(curX_), dy(curY_));
    double advance = -1;
    if (!painter_) advance = printGlyphs(text, QPointF(at.x(), at.y() + fm.ascent()));
    if (advance < 0) {
        paint([&](QPainter& p) {
            p.setFont(font_);
            p.setPen(foreColor_);
            p.drawText(QPointF(at.x(), at.y() + fm.ascent()), text);
        });
        advance = fm.horizontalAdvance(text);
    }
    if (endLine) {
        curX_ = left_;
        curY_ += fm.height() * height_ / deviceSize_.height();
    } else {
        curX_ += advance * width_ / deviceSize_.width();
    }
}

// The screen's texts are plain runs of characters that need no shaping (no joining
// scripts, no marks): drawing their glyphs straight from the font's character map skips
// the text layout that dominates the drawing of a week. Text with a character the font
// lacks (which needs a fallback font) returns -1 and goes the full way.
double Canvas::printGlyphs(const QString& text, QPointF baseline) {
    if (text.isEmpty()) return 0;
    for (QChar c : text) {
        if (c.isSurrogate() || c.isMark() || c.joiningType() != QChar::Joining_None ||
            c.direction() == QChar::DirR || c.direction() == QChar::DirAL) {
            return -1;
        }
    }
    if (!rawFont_) {
        // What the font leaves unset (its hinting, say) is the application's, as for a
        // painter's font.
        rawFont_ =
            std::make_unique<QRawFont>(QRawFont::fromFont(font_.resolve(QGuiApplication::font())));
        // The image is 96 dpi whatever the screen: the font's size in pixels there.
        if (rawFont_->isValid()) rawFont_->setPixelSize(font_.pointSizeF() * 96.0 / 72.0);
    }
    if (!rawFont_->isValid()) return -1;
    const QList<quint32> glyphs = rawFont_->glyphIndexesForString(text);
    if (glyphs.size() != text.size()) return -1;
    for (quint32 g : glyphs) {
        if (g == 0) return -1;
    }
    const QList<QPointF> advances = rawFont_->advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double x = 0;
    for (const QPointF& a : advances) {
        positions.push_back(QPointF(x, 0));
        x += a.x();
    }
    QGlyphRun run;
    run.setRawFont(*rawFont_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    paint([&](QPainter& p) {
        p.setPen(foreColor_);
        p.drawGlyphRun(baseline, run);
    });
    return x;
}

void Canvas::printNumber(double value, bool endLine) {
    QString digits = QString::number(std::fabs(value), 'g', 15);
    print((value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits, endLine);
}

void Canvas::tab(int column) {
    const QFontMetricsF& fm = metrics();
    curX_ = left_ +
            (column - 1) * fm.horizontalAdvance(QLatin1Char('0')) * width_ / deviceSize_.width();
}

double Canvas::textWidth(const QString& text) const {
    return metrics().horizontalAdvance(text) * width_ / deviceSize_.width();
}

double Canvas::textHeight() const {
    return metrics().height() * height_ / deviceSize_.height();
}

double Canvas::textAscent() const {
    return metrics().ascent() * height_ / deviceSize_.height();
}

}  // namespace diary
