#include "platform/qt_canvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace diary {
namespace {
constexpr int kDotsPerMeter96Dpi = 3780;  // 96 dpi, so points map to pixels as on screen
}

Canvas::Canvas(QSize pixelSize, QColor background)
    : image_(pixelSize, QImage::Format_RGB32), deviceSize_(pixelSize), background_(background) {
    image_.setDotsPerMeterX(kDotsPerMeter96Dpi);
    image_.setDotsPerMeterY(kDotsPerMeter96Dpi);
    image_.fill(background_);
    width_ = pixelSize.width();
    height_ = pixelSize.height();
}

Canvas::Canvas(QPainter& painter, QSizeF deviceSize)
    : painter_(&painter), deviceSize_(deviceSize) {
    width_ = deviceSize.width();
    height_ = deviceSize.height();
}

void Canvas::setScale(double left, double top, double width, double height) {
    left_ = left, top_ = top, width_ = width, height_ = height;
}

double Canvas::dx(double x) const { return (x - left_) * deviceSize_.width() / width_; }
double Canvas::dy(double y) const { return (y - top_) * deviceSize_.height() / height_; }

QPointF Canvas::toDevice(double x, double y) const { return {dx(x), dy(y)}; }

QPointF Canvas::toUser(QPointF p) const {
    return {left_ + p.x() * width_ / deviceSize_.width(),
            top_ + p.y() * height_ / deviceSize_.height()};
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
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p);
}

void Canvas::cls() {
    if (!painter_) image_.fill(background_);
    curX_ = left_;
    curY_ = top_;
}

void Canvas::line(double x1, double y1, double x2, double y2, QColor color) {
    QPen pen(color);
    pen.setWidth(drawWidth_);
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
    QPen pen(outline);
    pen.setWidth(drawWidth_);
    pen.setJoinStyle(Qt::MiterJoin);
    paint([&](QPainter& p) {
        if (fillColor_.isValid()) p.fillRect(QRectF(l, t, r - l + 1, b - t + 1), fillColor_);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(l + 0.5, t + 0.5, r - l, b - t));
    });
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
    const QFontMetricsF fm(font_, painter_ ? painter_->device() : &image_);
    const QPointF at(dx(curX_), dy(curY_));
    paint([&](QPainter& p) {
        p.setFont(font_);
        p.setPen(foreColor_);
        p.drawText(QPointF(at.x(), at.y() + fm.ascent()), text);
    });
    if (endLine) {
        curX_ = left_;
        curY_ += fm.height() * height_ / deviceSize_.height();
    } else {
        curX_ += fm.horizontalAdvance(text) * width_ / deviceSize_.width();
    }
}

void Canvas::printNumber(double value, bool endLine) {
    QString digits = QString::number(std::fabs(value), 'g', 15);
    print((value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits, endLine);
}

void Canvas::tab(int column) {
    const QFontMetricsF fm(font_, painter_ ? painter_->device() : &image_);
    curX_ = left_ + (column - 1) * fm.horizontalAdvance(QLatin1Char('0')) * width_ /
                        deviceSize_.width();
}

double Canvas::textWidth(const QString& text) const {
    const QFontMetricsF fm(font_, painter_ ? painter_->device() : &image_);
    return fm.horizontalAdvance(text) * width_ / deviceSize_.width();
}

double Canvas::textHeight() const {
    const QFontMetricsF fm(font_, painter_ ? painter_->device() : &image_);
    return fm.height() * height_ / deviceSize_.height();
}

}  // namespace diary
