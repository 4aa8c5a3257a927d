#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/dates.h"
#include "store/diary_files.h"

// The steps of the undo history, without Qt: what each write of a step did, and how a step
// is taken back or done again. A write of the diary's record files is kept as the store
// reported it (its Change: the record before and after, its place, the file as it was
// left), and taken back by writing its inverse through the store, so that the windows,
// the sync and the reminders hear of the undo as of any write, which record became which
// included; a file the store writes whole (the series' own) is a Change of its whole
// content. A step may also hold files put whole, before and after. Either way the file is
// afterwards byte for byte what it was, record order included.
namespace diary {

// Series: the repeating entries' own file (series/series.h), which a step of a series
// puts back with the records of its occurrences.
enum class DiaryFileKind { Week, Memo, Holidays, Series };

// One file as the writes of a step left it. A file that did not exist has no content.
struct FileChange {
    DiaryFileKind kind = DiaryFileKind::Week;
    Date day{};  // Week: its Monday; Memo: a day of its month; Holidays: not used
    std::filesystem::path file;
    std::optional<std::string> before;
    std::optional<std::string> after;
    bool operator==(const FileChange&) const = default;
};

// One write of a step: a write of the store, or a file put whole.
using StepPart = std::variant<store::Change, FileChange>;
using StepParts = std::vector<StepPart>;

// The kind of a file the store writes.
DiaryFileKind kindOf(store::FileKind file);

// A missing record file and an empty one both hold no records (a right click on a week
// without a file makes it empty): they count as the same content.
bool sameContent(const std::optional<std::string>& a, const std::optional<std::string>& b);

// What the history needs of the diary's files.
class StepFiles {
  public:
    virtual ~StepFiles() = default;
    // The file's content now; none when it does not exist. Throws DiaryError.
    virtual std::optional<std::string> contents(const FileChange& file) = 0;
    // Replaces the whole file in one step (none: removes it), so that a failure leaves
    // the old content whole. Throws DiaryError and has then changed nothing.
    virtual void put(const FileChange& file, const std::optional<std::string>& bytes) = 0;
    // The file a write of the store changed.
    virtual std::filesystem::path fileOf(const store::Change& change) = 0;
    // What differs in that file from what the write left; none when it holds exactly that.
    virtual std::optional<std::string> changedSince(const store::Change& change) = 0;
    // Writes the write's inverse and returns it (store::DiaryFiles::revert).
    virtual store::Change revert(const store::Change& change) = 0;
};

// The files on disk, written through the diary's store (which tells the windows): a file put
// whole is replaced through a temporary file beside it that is flushed and renamed over it,
// as a delete of a record does.
class DiskStepFiles final : public StepFiles {
  public:
    explicit DiskStepFiles(store::DiaryFiles& files) : files_(files) {}
    std::optional<std::string> contents(const FileChange& file) override;
    void put(const FileChange& file, const std::optional<std::string>& bytes) override;
    std::filesystem::path fileOf(const store::Change& change) override;
    std::optional<std::string> changedSince(const store::Change& change) override;
    store::Change revert(const store::Change& change) override;

  private:
    store::DiaryFiles& files_;
};

// Reads a file's content as a write is about to change it, and as it left it.
std::optional<std::string> currentContent(const std::filesystem::path& file);

enum class StepDirection { Undo, Redo };

// A step refused: the file that was changed meanwhile, and what differs in it (empty when
// only the file's whole content is known).
struct Refusal {
    DiaryFileKind kind = DiaryFileKind::Week;
    Date day{};
    std::filesystem::path file;
    std::string what;
};

// Takes the parts of a step back, from the last: each write of the store by its inverse,
// each file put whole to its content before. Only when every file still holds what the
// step left there: when one was changed meanwhile (a sync, another program, the Windows
// program on a shared folder) nothing is written and that file is returned. Otherwise
// `parts` become what was written, the inverse parts: taking them back does the step
// again. A failing write throws DiaryError after the files written before it are put back.
std::optional<Refusal> takeBack(StepFiles& files, StepParts& parts);

// Adds one file put whole to a list of them: a second write of a file already in it keeps
// that file's first content before and takes the new content after.
void addChange(std::vector<FileChange>& changes, FileChange change);

// Adds one write to a step's parts. A file put whole that the step put whole just before
// keeps that part's content before and takes the new content after. The writes of the
// store that a file put whole covers (made between its content before and after, as the
// series report their writes both through the store and as whole files) leave the step:
// the file put whole brings them back.
void addPart(StepParts& parts, StepPart part, StepFiles& files);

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
