#pragma once

// Checking a dialog's controls against a table of their names, places and captions.

#include <span>

class QAction;
class QString;
class QWidget;

namespace diary::testing {

// A control as the dialog's layout places it: the object name, the caption of a button or
// label (UTF-8; empty for other controls), and the rectangle in twips of the parent.
struct ControlPlace {
    const char* name;
    const char* caption;
    int left, top, width, height;
};

// Each control of `controls` is a child of `form` at its place (twips converted to pixels as
// the layout does), a button or label shows its caption, and a line box starts empty.
void expectControlsAt(const QWidget& form, std::span<const ControlPlace> controls);

// The menu item of `window` named `name`; a failure of the test when it has none (null).
QAction* menuItem(const QWidget& window, const QString& name);

// Every caption of `form`'s buttons and labels shows whole (its ink within the control, a
// pixel of fringe allowed), every control lies inside `form`, and no two controls of one
// row overlap.
void expectCaptionsWhole(const QWidget& form);

// The application's font at `points` while it lives (a large desktop font), then the
// font it had.
class ApplicationFontSize {
  public:
    explicit ApplicationFontSize(double points);
    ~ApplicationFontSize();

  private:
    double before_;
};

}  // namespace diary::testing
