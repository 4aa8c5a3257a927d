#include "store/qt_undo_history.h"

#include <QUndoCommand>
#include <utility>

#include "base/diary_error.h"
#include "store/diary_store.h"

namespace diary {

// A step on the stack. Its undo and redo write nothing: the history writes the files
// first, where it can refuse or fail, and moves the stack only once they are written.
class UndoHistory::Step final : public QUndoCommand {
  public:
    Step(const QString& name, store::Changes changes)
        : QUndoCommand(name), changes_(std::move(changes)) {}
    void undo() override {}
    void redo() override {}
    // What the step wrote last (what taking it back or doing it again takes back).
    store::Changes& changes() { return changes_; }

  private:
    store::Changes changes_;
};

UndoHistory::UndoHistory(StepFiles& files, QObject* parent) : QObject(parent), files_(files) {
    stack_.setUndoLimit(kStepLimit);
}

UndoHistory::~UndoHistory() = default;

void UndoHistory::record(const QString& name, const store::Changes& changes) {
    if (groupDepth_ > 0) {
        groupChanges_.insert(groupChanges_.end(), changes.begin(), changes.end());
        return;
    }
    push(name, changes);
}

void UndoHistory::push(const QString& name, store::Changes changes) {
    // Writes of nothing: the same bytes written over a record, a file put as it was.
    std::erase_if(changes, [](const store::Change& c) { return c.before == c.after; });
    if (changes.empty()) return;
    // The change is written already: pushing runs the step's redo, which writes nothing.
    stack_.push(new Step(name, std::move(changes)));
    emit changed();
}

UndoHistory::Group::Group(UndoHistory& history, const QString& name) : history_(history) {
    if (history_.groupDepth_++ == 0) {
        history_.groupName_ = name;
        history_.groupChanges_.clear();
    }
}

UndoHistory::Group::~Group() {
    if (--history_.groupDepth_ > 0) return;
    history_.push(history_.groupName_, std::exchange(history_.groupChanges_, {}));
}

UndoHistory::Recording::Recording(UndoHistory& history, DiaryStore& store,
                                  std::function<bool(const store::Change&)> takes) {
    connection_ =
        QObject::connect(&store, &DiaryStore::written, &history,
                         [&history, takes = std::move(takes)](const store::Changes& changes) {
                             store::Changes taken;
                             for (const store::Change& c : changes) {
                                 if (takes(c)) taken.push_back(c);
                             }
                             if (taken.empty()) return;
                             history.record(QString::fromStdString(stepNameOf(taken)), taken);
                         });
}

UndoHistory::Recording::~Recording() {
    QObject::disconnect(connection_);
}

std::optional<QString> UndoHistory::undo() {
    if (!canUndo()) return std::nullopt;
    return take(StepDirection::Undo);
}

std::optional<QString> UndoHistory::redo() {
    if (!canRedo()) return std::nullopt;
    return take(StepDirection::Redo);
}

std::optional<QString> UndoHistory::take(StepDirection direction) {
    const int at = direction == StepDirection::Undo ? stack_.index() - 1 : stack_.index();
    // The stack holds Steps only, and only this history adds to it.
    auto* step = static_cast<Step*>(const_cast<QUndoCommand*>(stack_.command(at)));
    const std::optional<Refusal> changedMeanwhile = takeBack(files_, step->changes());
    std::optional<QString> refusal;
    if (changedMeanwhile) {
        refusal = QString::fromStdString(refusalText(*changedMeanwhile, direction));
        // An obsolete command leaves the stack when it is undone or redone: the steps
        // before it, and after it on the redo side, stay where they were.
        step->setObsolete(true);
    }
    if (direction == StepDirection::Undo) {
        stack_.undo();
    } else {
        stack_.redo();
    }
    if (!changedMeanwhile) emit stepTaken(step->changes());
    emit changed();
    return refusal;
}

}  // namespace diary

#include "moc_qt_undo_history.cpp"
