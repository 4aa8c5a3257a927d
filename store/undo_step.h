#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"
#include "store/diary_files.h"

// The steps of the undo history, without Qt: what each write of a step did to one file, as
// the whole file before and after, and how a step is taken back or done again. Putting the
// whole content back gives the file exactly as it was, record order included, whatever the
// write was (an append, a change in place, a delete that moved later records down).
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

// A missing record file and an empty one both hold no records (a right click on a week
// without a file makes it empty): they count as the same content.
bool sameContent(const std::optional<std::string>& a, const std::optional<std::string>& b);

// What the history needs of the diary's files: read one whole, and replace one whole.
class StepFiles {
  public:
    virtual ~StepFiles() = default;
    // The file's content now; none when it does not exist. Throws DiaryError.
    virtual std::optional<std::string> contents(const FileChange& file) = 0;
    // Replaces the whole file in one step (none: removes it), so that a failure leaves
    // the old content whole. Throws DiaryError and has then changed nothing.
    virtual void put(const FileChange& file, const std::optional<std::string>& bytes) = 0;
};

// The files on disk, written through the diary's store (which tells the windows): a file is
// replaced through a temporary file beside it that is flushed and renamed over it, as a
// delete of a record does.
class DiskStepFiles final : public StepFiles {
  public:
    explicit DiskStepFiles(store::DiaryFiles& files) : files_(files) {}
    std::optional<std::string> contents(const FileChange& file) override;
    void put(const FileChange& file, const std::optional<std::string>& bytes) override;

  private:
    store::DiaryFiles& files_;
};

// Reads a file's content as a write is about to change it, and as it left it.
std::optional<std::string> currentContent(const std::filesystem::path& file);

enum class StepDirection { Undo, Redo };

// Takes a step back (every file to its content before, the last written first) or does it
// again (to its content after, in the order written). Only when every file still holds
// what the step left there: when one was changed meanwhile (a sync, another program,
// the Windows program on a shared folder) nothing is written and that file is returned.
// A failing write throws DiaryError after the files written before it are put back.
std::optional<FileChange> applyStep(StepFiles& files, const std::vector<FileChange>& changes,
                                    StepDirection direction);

// Adds one write to a step's changes: a second write of a file already in it keeps that
// file's first content before and takes the new content after.
void addChange(std::vector<FileChange>& changes, FileChange change);

// The whole content of a file before one write of the store, from its content after it:
// the record at the change's place put back as it was (a record the write made taken out,
// one it removed put in again, one it changed given its bytes before). Error 5 when the
// content cannot have come from the change.
std::string contentBefore(std::string after, const store::Change& change);

// What one write of the store (its Changes, in the order made) did to each file as whole
// contents, read from `fileOf(change)` now that the write is done; the files in the order
// the write first touched them.
std::vector<FileChange> fileChangesOf(
    const store::Changes& changes,
    const std::function<std::filesystem::path(const store::Change&)>& fileOf);

// The name of the step of a write made by the entry, memo or holiday dialogs (UTF-8): its
// first Change says what it did and to what.
std::string stepNameOf(const store::Changes& changes);

// The message of a refused step, naming the file that changed, in UTF-8.
std::string refusalText(const FileChange& changed, StepDirection direction);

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
