#pragma once

#include <QWidget>

class QTimer;

namespace diary {

// A marked rectangle laid over part of a window for a moment, to point the eye at one
// thing (an entry found by a search): a light amber fill with an orange border. It lets
// the mouse through and hides itself again.
class FlashMark : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kShownMs = 2000;

    // A hidden mark over `parent`, found by `name` as its objectName.
    FlashMark(QWidget* parent, const QString& name);

    // Shows the mark on `rect` (parent's coordinates) for `ms`; a new call moves it and
    // starts the time again.
    void flash(const QRect& rect, int ms = kShownMs);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QTimer* timer_ = nullptr;
};

}  // namespace diary
