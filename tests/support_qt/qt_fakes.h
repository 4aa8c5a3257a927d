#pragma once

// Fixtures of the windows: scripted message boxes and a pinned world for a window.

#include <QString>
#include <deque>
#include <vector>

#include "platform/qt_app_context.h"
#include "platform/qt_message_boxes.h"
#include "support/fakes.h"

namespace diary::testing {

// Message boxes that record every box and answer from a script (OK when the script is
// empty).
class ScriptedBoxes final : public MessageBoxes {
  public:
    struct Shown {
        QString text;
        QString title;
        MsgIcon icon;
        MsgButtons buttons;
    };
    MsgAnswer show(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
                   MsgButtons buttons) override;

    std::vector<Shown> shown;
    std::deque<MsgAnswer> answers;
};

// Everything a window needs, pinned: a temporary home, a fixed clock, scripted boxes.
struct TestWorld {
    explicit TestWorld(int y = 2003, int m = 12, int d = 31, int hour = 12, int minute = 0)
        : clock(y, m, d, hour, minute), context{home.path(), clock, boxes} {}
    TempHome home;
    FixedClock clock;
    ScriptedBoxes boxes;
    AppContext context;
};

}  // namespace diary::testing
