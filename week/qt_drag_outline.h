#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

namespace diary {

// The live outline of an entry being dragged in the week area: its block where it would be
// stored, outlined in a dashed line of its colour over a see-through fill, with its label
// beside it. It lies over the area's drawing, never in it, so that letting go or cancelling
// leaves the area as it was; it lets the mouse through.
class DragOutline final : public QWidget {
    Q_OBJECT
  public:
    explicit DragOutline(QWidget* parent);

    // Shows the block on `block` (the parent's pixels) and `label` with its top-left corner
    // at `labelAt`, in `font`; only what it covered and covers now is repainted.
    void showAt(const QRect& block, QColor outline, QColor fill, const QString& label,
                QPoint labelAt, const QFont& font);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect block_;  // in the outline's own pixels
    QPoint labelAt_;
    QColor outline_, fill_;
    QString label_;
};

}  // namespace diary
