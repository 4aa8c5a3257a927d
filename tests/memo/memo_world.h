#pragma once

// A weekly window started in a temporary home with a pinned clock, and helpers to drive
// the month window and its daily memo dialog the way a user does.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/commands.h"
#include "memo/memo_dialog.h"
#include "memo/month_window.h"
#include "support_qt/qt_app.h"
#include "support_qt/qt_fakes.h"
#include "week/week_window.h"

namespace diary::testing {

class MemoWorld {
  public:
    // Today is (y, m, d); the weekly window starts on its week.
    explicit MemoWorld(int y = 2000, int m = 2, int d = 10) : world(y, m, d) {
        qtApp();
        weekWindow = std::make_unique<WeekWindow>(world.context);
        commands = &wireCommands(*weekWindow);
        weekWindow->startUp();
        weekWindow->show();
    }
    ~MemoWorld() {
        commands->closeMonthWindow();
        weekWindow.reset();
    }

    const std::filesystem::path& home() const { return world.home.path(); }

    // Switches to the month window as monthMemoAction does.
    MonthWindow& openMonth() {
        weekWindow->monthMemoAction()->trigger();
        return *commands->monthWindow();
    }

    // Shows the week of `date` in the weekly window first, so the month window loads on
    // that week's month.
    MonthWindow& openMonthOf(int y, int m, int d) {
        weekWindow->ShowWeek(mondayOf(Date{std::chrono::year{y}, std::chrono::month{unsigned(m)},
                                           std::chrono::day{unsigned(d)}}),
                             weekWindow->holidayList());
        return openMonth();
    }

    TestWorld world;
    std::unique_ptr<WeekWindow> weekWindow;
    Commands* commands = nullptr;  // a child of weekWindow
};

// What a press on a memo line led to.
struct MemoDialogRun {
    bool opened = false;
    QString caption;         // the dialog's caption when it opened
    QString textAtOpen;      // the text box when it opened
    QPoint place;            // the dialog's top-left corner
    bool stillOpen = false;  // the dialog was still open after `act` (then cancelled)
    QString textAfter;       // the text box after `act`
    QString captionAfter;    // the dialog's caption after `act`
};

// Presses `button` on the memo line of day d and, while the dialog is open, runs `act`
// on it. A dialog still open after `act` is cancelled so the test never hangs.
inline MemoDialogRun pressMemoLine(MonthWindow& month, int d,
                                   const std::function<void(MemoDialog&)>& act,
                                   Qt::MouseButton button = Qt::LeftButton) {
    MemoDialogRun run;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<MemoDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        run.opened = true;
        run.caption = dialog->windowTitle();
        run.textAtOpen = dialog->Text1->toPlainText();
        run.place = dialog->pos();
        act(*dialog);
        if (dialog->isVisible()) {
            run.stillOpen = true;
            run.textAfter = dialog->Text1->toPlainText();
            run.captionAfter = dialog->windowTitle();
            dialog->reject();
        }
    });
    QTest::mousePress(month.Label5[static_cast<std::size_t>(d)], button);
    QTest::mouseRelease(month.Label5[static_cast<std::size_t>(d)], button);
    // No dialog: let the timer run now, not in a later test.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return run;
}

// Types `text` into the dialog and presses "OK".
inline void typeAndOk(MemoDialog& dialog, const QString& text) {
    dialog.Text1->setPlainText(text);
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
}

inline QColor textColor(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

}  // namespace diary::testing
