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
    Step(const QString& name, std::vector<FileChange> changes)
        : QUndoCommand(name), changes_(std::move(changes)) {}
    void undo() override {}
    void redo() override {}
    const std::vector<FileChange>& changes() const { return changes_; }

  private:
    std::vector<FileChange> changes_;
};

UndoHistory::UndoHistory(StepFiles& files, QObject* parent) : QObject(parent), files_(files) {
    stack_.setUndoLimit(kStepLimit);
}

UndoHistory::~UndoHistory() = default;

void UndoHistory::record(const QString& name, std::vector<FileChange> changes) {
    if (groupDepth_ > 0) {
        for (FileChange& c : changes) addChange(groupChanges_, std::move(c));
        return;
    }
    std::erase_if(changes, [](const FileChange& c) { return c.before == c.after; });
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
    history_.record(history_.groupName_, std::exchange(history_.groupChanges_, {}));
}

UndoHistory::Recording::Recording(UndoHistory& history, DiaryStore& store,
                                  std::function<bool(const store::Change&)> takes) {
    connection_ = QObject::connect(
        &store, &DiaryStore::written, &history,
        [&history, &store, takes = std::move(takes)](const store::Changes& changes) {
            store::Changes taken;
            for (const store::Change& c : changes) {
                if (takes(c)) taken.push_back(c);
            }
            if (taken.empty()) return;
            try {
                history.record(QString::fromStdString(stepNameOf(taken)),
                               fileChangesOf(taken, [&](const store::Change& c) {
                                   return store.files().fileOf(c);
                               }));
            } catch (const DiaryError&) {
                // The write is done; a file that cannot be read back just gives no step.
            }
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
    const std::optional<FileChange> changedMeanwhile =
        applyStep(files_, step->changes(), direction);
    std::optional<QString> refusal;
    std::vector<FileChange> written;
    if (changedMeanwhile) {
        refusal = QString::fromStdString(refusalText(*changedMeanwhile, direction));
        // An obsolete command leaves the stack when it is undone or redone: the steps
        // before it, and after it on the redo side, stay where they were.
        step->setObsolete(true);
    } else {
        written = step->changes();
    }
    if (direction == StepDirection::Undo) {
        stack_.undo();
    } else {
        stack_.redo();
    }
    if (!written.empty()) emit filesPut(written);
    emit changed();
    return refusal;
}

}  // namespace diary
