// 「編集(&E)」 in both windows: 「元に戻す(&U)」 (Ctrl+Z) and 「やり直し(&R)」 (Ctrl+Y,
// Ctrl+Shift+Z) over the program's one history of the user's changes, each naming the step it would
// take back or do again and greyed when there is none.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/commands.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "context/qt_message_boxes.h"
#include "entry/entry_dialog.h"
#include "memo/month_window.h"
#include "store/diary_store.h"
#include "store/qt_undo_history.h"
#include "week/week_window.h"

namespace diary {
namespace {

// The caption of an item with the step it names: 「元に戻す(&U)：予定「歯医者」の削除」.
QString caption(const char* item, const QString& step) {
    const QString base = QString::fromUtf8(item);
    return step.isEmpty() ? base : base + QStringLiteral("：") + step;
}

// The step's name as a tip, without the access key 「(&U)」: 「元に戻す：予定「歯医者」の削除」.
// Cut by hand: a regular expression would load its library at every start.
QString tip(const char* item, const QString& step) {
    QString base = QString::fromUtf8(item);
    const qsizetype key = base.indexOf(QStringLiteral("(&"));
    if (key >= 0 && key + 3 < base.size() && base[key + 3] == u')') base.remove(key, 4);
    return step.isEmpty() ? base : base + QStringLiteral("：") + step;
}

void follow(QAction* undo, QAction* redo, const UndoHistory& history) {
    undo->setEnabled(history.canUndo());
    undo->setText(caption("元に戻す(&U)", history.canUndo() ? history.undoName() : QString()));
    undo->setToolTip(tip("元に戻す(&U)", history.canUndo() ? history.undoName() : QString()));
    redo->setEnabled(history.canRedo());
    redo->setText(caption("やり直し(&R)", history.canRedo() ? history.redoName() : QString()));
    redo->setToolTip(tip("やり直し(&R)", history.canRedo() ? history.redoName() : QString()));
}

// Takes a step in the history from `window`: a refusal is shown there, a failed write
// goes to the common error report. A step that put the holiday file back shows in the
// weekly window's week at once.
void takeStep(QWidget& window, WeekWindow& weekly, AppContext& context, bool undo) {
    bool holidays = false;
    const QMetaObject::Connection heard = QObject::connect(
        context.store, &DiaryStore::holidaysChanged, &window, [&holidays] { holidays = true; });
    reportErrors(&window, context.boxes, [&] {
        const std::optional<QString> refusal =
            undo ? context.history->undo() : context.history->redo();
        if (refusal) {
            context.boxes.show(&window, *refusal, QString(), MsgIcon::Exclamation, MsgButtons::Ok);
        }
    });
    QObject::disconnect(heard);
    if (holidays) weekly.markHolidaysOfFile();
}

// The Edit menu of `window` before `before` on its menu bar.
void addEditMenu(QMainWindow& window, QAction* before, WeekWindow& weekly, AppContext& context) {
    UndoHistory& history = *context.history;
    QMenu* menu = new QMenu(QStringLiteral("編集(&E)"), &window);
    menu->setObjectName(QStringLiteral("editMenu"));
    window.menuBar()->insertMenu(before, menu);
    QAction* undo = menu->addAction(QString());
    undo->setObjectName(QStringLiteral("undoAction"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = menu->addAction(QString());
    redo->setObjectName(QStringLiteral("redoAction"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    follow(undo, redo, history);
    QObject::connect(&history, &UndoHistory::changed, menu,
                     [undo, redo, &history] { follow(undo, redo, history); });
    QObject::connect(undo, &QAction::triggered, menu,
                     [&window, &weekly, &context] { takeStep(window, weekly, context, true); });
    QObject::connect(redo, &QAction::triggered, menu,
                     [&window, &weekly, &context] { takeStep(window, weekly, context, false); });
}

}  // namespace

void execEntryDialogAsStep(AppContext& context, const PickedEntry& pick, EntryDialog& dialog) {
    // What the dialog writes to the picked week; what others write meanwhile (a sync) is
    // not the user's.
    store::Changes changes;
    QMetaObject::Connection heard;
    if (context.history && context.store) {
        heard = QObject::connect(
            context.store, &DiaryStore::written, &dialog, [&](const store::Changes& written) {
                for (const store::Change& c : written) {
                    if (c.file == store::FileKind::Week && c.date == pick.monday)
                        changes.push_back(c);
                }
            });
    }
    dialog.exec();
    QObject::disconnect(heard);
    // A repeating entry's change is a step of the series, with all the files it wrote.
    if (changes.empty() || dialog.wroteSeries()) return;
    context.history->record(QString::fromStdString(stepNameOf(changes)), changes);
}

void execAsSteps(AppContext& context, QDialog& dialog, store::FileKind kind) {
    std::optional<UndoHistory::Recording> recording;
    if (context.history && context.store) {
        recording.emplace(*context.history, *context.store,
                          [kind](const store::Change& c) { return c.file == kind; });
    }
    dialog.exec();
}

void addUndoCommands(Commands& commands) {
    AppContext& context = commands.context();
    if (!context.history) return;
    WeekWindow& weekly = commands.weekly();
    addEditMenu(weekly, weekly.printAction(), weekly, context);
}

void addUndoCommands(Commands& commands, MonthWindow& month) {
    AppContext& context = commands.context();
    if (!context.history) return;
    addEditMenu(month, month.moveMenu->menuAction(), commands.weekly(), context);
}

}  // namespace diary
