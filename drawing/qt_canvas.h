#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <cmath>
#include <memory>

#include "drawing/qt_display_scale.h"

class QPainter;

namespace diary {

// Immediate-mode drawing with a user coordinate system, as the diary's windows and its
// printed page use it. Two surfaces:
//  - an image that a widget shows and keeps across repaints (what is drawn stays until
//    cls() or until something is drawn over it);
//  - an active QPainter of a printer page, in twips.
// Lines and boxes are not antialiased, so a box's inside is one clean colour.
class Canvas {
  public:
    // An image surface of pixelSize logical pixels at 96 dpi, cleared to `background`.
    // On a high-density screen the image holds devicePixelRatio device pixels for each
    // logical one, so what is drawn shows sharp; all operations stay in logical pixels.
    Canvas(QSize pixelSize, QColor background, qreal devicePixelRatio = 1.0);
    // A painter surface: `painter` is active for the canvas's lifetime and is not owned.
    // `deviceSize` is the drawable area in device pixels.
    Canvas(QPainter& painter, QSizeF deviceSize);
    ~Canvas();
    Canvas(Canvas&&) noexcept;
    Canvas& operator=(Canvas&&) noexcept;

    // User coordinates: the surface's left edge is x = left, its top y = top, and it is
    // `width` x `height` units across and down.
    void setScale(double left, double top, double width, double height);
    double scaleLeft() const { return left_; }
    double scaleTop() const { return top_; }
    double scaleWidth() const { return width_; }
    double scaleHeight() const { return height_; }

    // In device pixels: devicePixelRatio() of them to a logical pixel across and down.
    const QImage& image() const { return image_; }
    qreal devicePixelRatio() const { return image_.devicePixelRatio(); }
    QColor background() const { return background_; }
    // Device pixel of a user point, and back.
    QPointF toDevice(double x, double y) const;
    QPointF toUser(QPointF device) const;

    // Clears the whole surface to its background; the current position goes to the
    // top-left corner.
    void cls();

    // A painter surface whose user units are drawn larger or smaller than the twips of its
    // layout (a page scaled to the paper it is printed on): its font sizes and line widths
    // are the ones asked for times `zoom`, so the page keeps its proportions.
    void setPageZoom(double zoom) {
        if (!painter_) return;
        screenScale_ = zoom;
        metrics_.reset();
        rawFont_.reset();
    }

    // In pixels at the display scale of 100 %: an image surface draws them at its scale.
    void setDrawWidth(int devicePixels) { drawWidth_ = devicePixels < 1 ? 1 : devicePixels; }
    int drawWidth() const { return drawWidth_; }
    void setForeColor(QColor c) { foreColor_ = c; }
    QColor foreColor() const { return foreColor_; }
    void setFillColor(QColor c) { fillColor_ = c; }
    QColor fillColor() const { return fillColor_; }
    void setFont(const QFont& f) {
        if (f == font_) return;
        font_ = f;
        metrics_.reset();
        rawFont_.reset();
    }
    QFont font() const { return font_; }
    // Points at the display scale of 100 %: an image surface shows them at its scale (a
    // font given whole, as windowsFont() makes it, has its scale already).
    void setFontSize(double points) {
        points *= screenScale_;
        if (font_.pointSizeF() == points) return;
        font_.setPointSizeF(points);
        metrics_.reset();
        rawFont_.reset();
    }

    // A plain line; the current position moves to its end.
    void line(double x1, double y1, double x2, double y2, QColor color);
    // A box with an outline of `outline` and its inside filled with the fill colour.
    void box(double x1, double y1, double x2, double y2, QColor outline);
    // A box filled wholly with one colour, outline included.
    void filledBox(double x1, double y1, double x2, double y2, QColor color);

    double currentX() const { return curX_; }
    double currentY() const { return curY_; }
    void moveTo(double x, double y) { curX_ = x, curY_ = y; }

    // Text in the fore colour with its top-left corner at the current position; the
    // position moves right by the text's width (or to the start of the next line when
    // `endLine`).
    void print(const QString& text, bool endLine = false);
    // A number as printed numbers are: one blank before the digits of a non-negative
    // number, the minus sign in its place otherwise.
    void printNumber(double value, bool endLine = false);
    // Moves the current position to text column `column` (from 1), columns being the
    // width of one half-width character of the current font.
    void tab(int column);

    double textWidth(const QString& text) const;  // user units
    double textHeight() const;                    // user units of one line
    double textAscent() const;                    // user units from a text's top to its base

    // Keeps one painter open on the image for a run of drawing operations (a whole
    // week's entries), instead of one per operation. Nested batches are one batch.
    class Batch {
      public:
        explicit Batch(Canvas& canvas);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        Canvas& canvas_;
        bool opened_ = false;
    };

  private:
    template <class F>
    void paint(F&& draw);
    double dx(double x) const;
    double dy(double y) const;

    QImage image_;
    QPainter* painter_ = nullptr;  // the printer page, when not drawing on the image
    QSizeF deviceSize_;
    QColor background_{Qt::white};
    double left_ = 0, top_ = 0, width_ = 1, height_ = 1;
    int drawWidth_ = 1;
    // The display scale an image surface was made at (1 for a page): its line widths and
    // font sizes are the design's times this.
    double screenScale_ = 1;
    int penWidth() const;
    QColor foreColor_{Qt::black};
    QColor fillColor_{Qt::white};
    QFont font_;
    double curX_ = 0, curY_ = 0;
    std::unique_ptr<QPainter> batch_;  // open while a Batch lives
    // Metrics of font_ on this surface, made on first use after each font change.
    const QFontMetricsF& metrics() const;
    double printGlyphs(const QString& text, QPointF baseline);
    mutable std::unique_ptr<QFontMetricsF> metrics_;
    std::unique_ptr<QRawFont> rawFont_;  // font_ for the glyph path, made on first use
};

// 15 twips are one logical pixel (96 dpi) at the display scale of 100 %.
constexpr double kTwipsPerPixel = 15.0;
// Twips of the windows' layout in pixels at the display scale (qt_display_scale.h), rounded
// to the nearest pixel, halves up (also for negative positions: -3000 -> -200 at 100 %).
inline int twipsToPixels(double twips) {
    return static_cast<int>(std::floor(twips * displayScale() / kTwipsPerPixel + 0.5));
}
inline double pixelsToTwips(double px) {
    return px * kTwipsPerPixel / displayScale();
}
// Places on the screen (a window's corner) are not scaled: 15 twips to a pixel always.
inline int screenTwipsToPixels(double twips) {
    return static_cast<int>(std::floor(twips / kTwipsPerPixel + 0.5));
}
inline double pixelsToScreenTwips(double px) {
    return px * kTwipsPerPixel;
}

}  // namespace diary
