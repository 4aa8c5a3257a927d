#pragma once

#include <QLabel>

namespace diary {

// A one-line, left-aligned label that shows only whole characters: the first line of its
// text as far as it fits the label's width, never half a character at the right edge.
// Text is drawn from the top as a top-aligned label draws it, or, for a label that holds
// digits, with the digits' ink centred in the label's height: the stand-in faces are taller
// than the faces the windows were laid out for, and a digit's base row must not fall below
// the label's edge. Where even the digits' ink is taller than the label, the font is made
// smaller just enough.
class WholeTextLabel : public QLabel {
    Q_OBJECT
  public:
    enum class Fit { FromTop, DigitsInHeight };
    explicit WholeTextLabel(Fit fit, QWidget* parent = nullptr);

    // The part of `text` that the label shows: its first line, cut after the last
    // character that ends within `width` pixels in `font`.
    static QString wholeCharacters(const QString& text, const QFont& font, int width);
    // The font the label draws with: its own, or smaller when its digits would not fit.
    QFont drawingFont() const;
    // The baseline (pixels from the label's top) that the label's text stands on.
    double baseline() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Fit fit_;
};

}  // namespace diary
