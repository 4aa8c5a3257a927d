#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <optional>
#include <vector>

#include "store/undo_step.h"

namespace diary {

class DiaryStore;

// The program's one history of the user's changes, shared by the weekly and the month
// window and kept while the program runs. Each step is a change the user made (a new,
// changed, deleted, moved or resized entry, a memo, a holiday, an import, a repeating
// entry), recorded after it was written as the store's Changes of its writes
// (store/undo_step.h). The Edit menus of both windows show it (app/undo_commands.cpp).
//
// A step of several writes (an import, every occurrence of a repeating entry) is recorded
// once with all of them, or by the writes recorded while a Group of the history is open:
// they become one step, taken back and done again as a whole.
class UndoHistory final : public QObject {
    Q_OBJECT
  public:
    // The most steps kept; beyond, the oldest go first.
    static constexpr int kStepLimit = 1000;

    explicit UndoHistory(StepFiles& files, QObject* parent = nullptr);
    ~UndoHistory() override;

    const QUndoStack& stack() const { return stack_; }
    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    // The name of the step that undo would take back, and that redo would do again.
    QString undoName() const { return stack_.undoText(); }
    QString redoName() const { return stack_.redoText(); }

    // Records a change that is already written: the store's Changes of its writes, in the
    // order made. A change that wrote nothing is no step.
    void record(const QString& name, const store::Changes& changes);

    // Every record made while a group is open joins one step with the name of the first
    // group opened; the step is recorded when the last open group closes.
    class Group {
      public:
        Group(UndoHistory& history, const QString& name);
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

      private:
        UndoHistory& history_;
    };

    // While a Recording lives, every write that `store` reports and `takes` accepts is
    // recorded as the user's: each write a step of its own, named by what it did
    // (stepNameOf), or inside a Group a part of the group's step. Around a dialog whose
    // writes go through the store (an entry, a memo, the holidays); `takes` keeps out
    // what others write meanwhile (a sync while the dialog is open).
    class Recording {
      public:
        Recording(UndoHistory& history, DiaryStore& store,
                  std::function<bool(const store::Change&)> takes);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

      private:
        QMetaObject::Connection connection_;
    };

    // Takes back the last step, or does again the step taken back last. When a file of the
    // step was changed meanwhile, nothing is written, the step leaves the history (the
    // steps before it stay usable) and the message that says so is returned. A write that
    // fails throws DiaryError with every file as it was and the step still in place.
    std::optional<QString> undo();
    std::optional<QString> redo();

  signals:
    // The steps or their names changed: the Edit menus follow.
    void changed();
    // A step was taken back or done again: these are the writes it made.
    void stepTaken(const diary::store::Changes& written);

  private:
    class Step;
    // Adds a step of these writes (not within a group).
    void push(const QString& name, store::Changes changes);
    std::optional<QString> take(StepDirection direction);

    StepFiles& files_;
    QUndoStack stack_;
    int groupDepth_ = 0;
    QString groupName_;
    store::Changes groupChanges_;
};

}  // namespace diary
