#pragma once

#include <QWidget>

namespace diary {

// The keyboard's cursor laid over a window's drawing: a band in the selection colour with
// a darker edge, at least a few pixels high so a ten-minute slot stays in sight. It is
// drawn over its parent, never into what the parent keeps, and lets the mouse through.
class KeyCursorMark : public QWidget {
    Q_OBJECT
  public:
    // A hidden mark over `parent`, found by `name` as its objectName.
    KeyCursorMark(QWidget* parent, const QString& name);

    // Shows the mark on `rect` (parent's coordinates), above the parent's other children;
    // a rectangle lower than the least height grows about its middle.
    void showAt(const QRect& rect);

    static constexpr int kLeastHeight = 6;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace diary
