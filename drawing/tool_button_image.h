#pragma once

#include <QPixmap>
#include <QWidget>

namespace diary {

// A picture that works as a toolbar button: it shows its normal (raised) picture, takes
// the pressed (sunken) one while a mouse button is down on it, takes the normal one
// again on release, and then emits clicked() when the release was inside it. The
// command therefore runs with the normal picture showing. A screen reader finds it as a
// push button named by its tooltip, which it can press.
class ToolButtonImage : public QWidget {
    Q_OBJECT
  public:
    ToolButtonImage(const QPixmap& normal, const QPixmap& pressed, QWidget* parent = nullptr);

    bool isPressedLook() const { return pressedLook_; }
    const QPixmap& normalPicture() const { return normal_; }
    const QPixmap& pressedPicture() const { return pressed_; }
    // The picture showing now.
    const QPixmap& picture() const { return pressedLook_ ? pressed_ : normal_; }

  signals:
    void clicked();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPixmap normal_;
    QPixmap pressed_;
    bool pressedLook_ = false;
};

}  // namespace diary
