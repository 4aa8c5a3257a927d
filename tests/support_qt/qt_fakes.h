#pragma once

// Fixtures of the windows: scripted message boxes and a pinned world for a window.

#include <gtest/gtest.h>

#include <QSettings>
#include <QString>
#include <deque>
#include <vector>

class QWidget;

#include "context/qt_app_context.h"
#include "context/qt_message_boxes.h"
#include "ical/qt_ical_commands.h"
#include "store/diary_store.h"
#include "store/qt_undo_history.h"
#include "store/undo_step.h"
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
        QString detail;        // what a 「詳細」 button would show
        QString ownerCaption;  // the caption of the box's window while the box was open
    };
    MsgAnswer show(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
                   MsgButtons buttons) override;
    void showDetailed(QWidget* parent, const QString& text, const QString& detail,
                      MsgIcon icon) override;
    // Recorded in `shown` with the choices as its title, joined by "|"; answered from
    // `choices` (none left: Esc).
    int choose(QWidget* parent, const QString& text, const QStringList& choices) override;

    std::vector<Shown> shown;
    std::deque<MsgAnswer> answers;
    std::deque<int> choices;
};

// The common error report in `window`: the box was shown while the window's caption read
// 「予期せぬエラーの発生」, and once it was closed the window's own caption came back.
::testing::AssertionResult reportedIn(const ScriptedBoxes::Shown& box, const QWidget& window);

// Everything a window needs, pinned: a temporary home, a fixed clock, scripted boxes, the
// iCalendar commands linked in, the diary's store over the home, the history of the user's
// changes.
// The user's settings live in a folder of their own, apart from the diary's home. The
// national holidays start hidden there, so tests of the user's own holiday list see that
// list alone; tests of the national holidays switch them on.
struct TestWorld {
    explicit TestWorld(int y = 2003, int m = 12, int d = 31, int hour = 12, int minute = 0);
    TempHome home;
    TempHome userConfig;
    FixedClock clock;
    ScriptedBoxes boxes;
    QSettings userSettings;
    ical::LinkedCalendarExchange calendars;
    DiaryStore store;
    DiskStepFiles stepFiles{store.files()};
    UndoHistory history{stepFiles};
    AppContext context;
};

}  // namespace diary::testing
