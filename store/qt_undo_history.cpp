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
    Step(const QString& name, StepParts parts) : QUndoCommand(name), parts_(std::move(parts)) {}
    void undo() override {}
    void redo() override {}
    // What the step wrote last (what taking it back or doing it again takes back).
    StepParts& parts() { return parts_; }

  private:
    StepParts parts_;
};

UndoHistory::UndoHistory(StepFiles& files, QObject* parent) : QObject(parent), files_(files) {
    stack_.setUndoLimit(kStepLimit);
}

UndoHistory::~UndoHistory() = default;

void UndoHistory::record(const QString& name, const store::Changes& changes) {
    recordParts(name, StepParts(changes.begin(), changes.end()));
}

void UndoHistory::record(const QString& name, std::vector<FileChange> changes) {
    recordParts(name, StepParts(std::make_move_iterator(changes.begin()),
                                std::make_move_iterator(changes.end())));
}

void UndoHistory::recordParts(const QString& name, StepParts parts) {
    StepParts merged;
    for (StepPart& p : parts) addPart(groupDepth_ > 0 ? groupParts_ : merged, std::move(p), files_);
    if (groupDepth_ == 0) push(name, std::move(merged));
}

void UndoHistory::push(const QString& name, StepParts parts) {
    // Writes of nothing: the same bytes written over a record, a file put as it was.
    std::erase_if(parts, [](const StepPart& p) {
        return std::visit([](const auto& c) { return c.before == c.after; }, p);
    });
    if (parts.empty()) return;
    // The change is written already: pushing runs the step's redo, which writes nothing.
    stack_.push(new Step(name, std::move(parts)));
    emit changed();
}

UndoHistory::Group::Group(UndoHistory& history, const QString& name) : history_(history) {
    if (history_.groupDepth_++ == 0) {
        history_.groupName_ = name;
        history_.groupParts_.clear();
    }
}

UndoHistory::Group::~Group() {
    if (--history_.groupDepth_ > 0) return;
    history_.push(history_.groupName_, std::exchange(history_.groupParts_, {}));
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
    std::vector<FileChange> written;
    for (const StepPart& p : step->parts()) {
        if (const auto* f = std::get_if<FileChange>(&p)) written.push_back(*f);
        // A file the store writes whole (the series') is put whole too.
        if (const auto* c = std::get_if<store::Change>(&p); c && c->place == 0)
            written.push_back({kindOf(c->file), c->date, files_.fileOf(*c), c->before, c->after});
    }
    const std::optional<Refusal> changedMeanwhile = takeBack(files_, step->parts());
    std::optional<QString> refusal;
    if (changedMeanwhile) {
        refusal = QString::fromStdString(refusalText(*changedMeanwhile, direction));
        // An obsolete command leaves the stack when it is undone or redone: the steps
        // before it, and after it on the redo side, stay where they were.
        step->setObsolete(true);
        written.clear();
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
