#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"
#include "store/diary_files.h"

// The steps of the undo history, without Qt: what each write of a step did, and how a step
// is taken back or done again. A step keeps its writes as the store reported them (their
// Changes: the record before and after, its place, the file as it was left; a file the
// store writes whole, as the series' own, with its whole content), and is taken back by
// writing their inverses through the store, so that the windows, the sync and the
// reminders hear of an undo as of any write, which record became which included. Each
// file is afterwards byte for byte what it was, record order included.
namespace diary {

// What the history needs of the diary's files.
class StepFiles {
  public:
    virtual ~StepFiles() = default;
    // The file a write of the store changed.
    virtual std::filesystem::path fileOf(const store::Change& change) = 0;
    // What differs in that file from what the write left; none when it holds exactly that.
    virtual std::optional<std::string> changedSince(const store::Change& change) = 0;
    // Writes the write's inverse and returns it (store::DiaryFiles::revert). Throws
    // DiaryError and has then changed nothing.
    virtual store::Change revert(const store::Change& change) = 0;
};

// The files on disk, written through the diary's store (which tells the windows).
class DiskStepFiles final : public StepFiles {
  public:
    explicit DiskStepFiles(store::DiaryFiles& files) : files_(files) {}
    std::filesystem::path fileOf(const store::Change& change) override;
    std::optional<std::string> changedSince(const store::Change& change) override;
    store::Change revert(const store::Change& change) override;

  private:
    store::DiaryFiles& files_;
};

enum class StepDirection { Undo, Redo };

// A step refused: the file that was changed meanwhile, and what differs in it.
struct Refusal {
    store::FileKind kind = store::FileKind::Week;
    Date day{};  // Week: its Monday; Memo: a day of its month; Holidays, Series: not used
    std::filesystem::path file;
    std::string what;
};

// Takes the writes of a step back, from the last, each by its inverse. Only when every
// file still holds what the step left there: when one was changed meanwhile (a sync,
// another program, the Windows program on a shared folder) nothing is written and that
// file is returned. Otherwise `changes` become what was written, the inverses: taking them
// back does the step again. A failing write throws DiaryError after the files written
// before it are put back.
std::optional<Refusal> takeBack(StepFiles& files, store::Changes& changes);

// The name of the step of a write made by the entry, memo or holiday dialogs (UTF-8): its
// first Change says what it did and to what.
std::string stepNameOf(const store::Changes& changes);

// The message of a refused step, naming the file that changed and what differs, in UTF-8.
std::string refusalText(const Refusal& refusal, StepDirection direction);

// The names of the steps, as the Edit menu shows them after 元に戻す and やり直し (UTF-8).
// An entry is named by its text: line breaks as blanks, trailing blanks dropped, at most
// ten characters (an ellipsis for the rest).
enum class EntryStep { Added, Changed, Deleted, Moved, Resized };
std::string entryStepName(std::string_view text, EntryStep step);
enum class HolidayStep { Added, Changed, Deleted };
std::string holidayStepName(std::string_view name, HolidayStep step);
std::string memoStepName(Date day);
std::string importStepName();

}  // namespace diary
