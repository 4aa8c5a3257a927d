#include "store/undo_step.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "base/diary_error.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "storage/record_file.h"
#include "storage/week_file.h"

namespace diary {
namespace {

namespace fs = std::filesystem;

const std::optional<std::string>& leftBy(const FileChange& c, StepDirection d) {
    return d == StepDirection::Undo ? c.after : c.before;
}
const std::optional<std::string>& wanted(const FileChange& c, StepDirection d) {
    return d == StepDirection::Undo ? c.before : c.after;
}

// Whether a byte of UTF-8 text begins a character.
bool isLeadByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

std::string shortName(std::string_view text) {
    std::string name;
    for (char c : text) name += (c == '\r' || c == '\n') ? ' ' : c;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    constexpr std::size_t kMostChars = 10;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (!isLeadByte(name[i])) continue;
        if (++chars > kMostChars) return name.substr(0, i) + "…";
    }
    return name;
}

}  // namespace

bool sameContent(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a.value_or(std::string()) == b.value_or(std::string());
}

std::optional<std::string> currentContent(const fs::path& file) {
    if (!storage::filePresent(file)) return std::nullopt;
    return storage::readWholeFile(file);
}

std::optional<std::string> DiskStepFiles::contents(const FileChange& file) {
    return currentContent(file.file);
}

void DiskStepFiles::put(const FileChange& file, const std::optional<std::string>& bytes) {
    // Every file goes through the diary's store, which tells the windows.
    static constexpr store::FileKind kFiles[] = {store::FileKind::Week, store::FileKind::Memo,
                                                 store::FileKind::Holidays,
                                                 store::FileKind::Series};
    files_.putFile(kFiles[static_cast<int>(file.kind)], file.day, bytes);
}

std::optional<FileChange> applyStep(StepFiles& files, const std::vector<FileChange>& changes,
                                    StepDirection direction) {
    for (const FileChange& c : changes) {
        if (!sameContent(files.contents(c), leftBy(c, direction))) return c;
    }
    // Undo goes back through the writes from the last; a file written twice is in the
    // list once (addChange), so the order matters only for the signals the writes give.
    std::vector<const FileChange*> order;
    for (const FileChange& c : changes) order.push_back(&c);
    if (direction == StepDirection::Undo) std::reverse(order.begin(), order.end());
    std::vector<const FileChange*> written;
    try {
        for (const FileChange* c : order) {
            files.put(*c, wanted(*c, direction));
            written.push_back(c);
        }
    } catch (const DiaryError&) {
        const StepDirection back =
            direction == StepDirection::Undo ? StepDirection::Redo : StepDirection::Undo;
        for (auto it = written.rbegin(); it != written.rend(); ++it) {
            try {
                files.put(**it, wanted(**it, back));
            } catch (const DiaryError&) {
                // The first failure is the one reported; the disk refuses this one too.
            }
        }
        throw;
    }
    return std::nullopt;
}

void addChange(std::vector<FileChange>& changes, FileChange change) {
    for (FileChange& c : changes) {
        if (c.file == change.file) {
            c.after = std::move(change.after);
            return;
        }
    }
    changes.push_back(std::move(change));
}

std::string contentBefore(std::string after, const store::Change& change) {
    const std::size_t size = store::recordSize(change.file);
    if (change.place == 0) throw DiaryError(err::InvalidArgument);
    const std::size_t at = (change.place - 1) * size;
    if (change.removed()) {
        if (at > after.size() || !change.before) throw DiaryError(err::InvalidArgument);
        after.insert(at, *change.before);
    } else if (at + size > after.size()) {
        throw DiaryError(err::InvalidArgument);
    } else if (change.made()) {
        after.erase(at, size);
    } else {
        after.replace(at, size, *change.before);
    }
    return after;
}

std::vector<FileChange> fileChangesOf(
    const store::Changes& changes,
    const std::function<std::filesystem::path(const store::Change&)>& fileOf) {
    std::vector<FileChange> files;
    for (const store::Change& c : changes) {
        const fs::path file = fileOf(c);
        if (std::any_of(files.begin(), files.end(),
                        [&](const FileChange& f) { return f.file == file; })) {
            continue;
        }
        const std::optional<std::string> after = currentContent(file);
        // The file's content before the write: its Changes taken back from the last; a
        // whole file put was its content before (none: there was no file).
        std::optional<std::string> before = after.value_or(std::string());
        for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
            if (fileOf(*it) != file) continue;
            before =
                it->place == 0 ? it->before : contentBefore(before.value_or(std::string()), *it);
        }
        static constexpr DiaryFileKind kKinds[] = {DiaryFileKind::Week, DiaryFileKind::Memo,
                                                   DiaryFileKind::Holidays, DiaryFileKind::Series};
        files.push_back({kKinds[static_cast<int>(c.file)], c.date, file, std::move(before), after});
    }
    return files;
}

std::string stepNameOf(const store::Changes& changes) {
    if (changes.empty()) return {};
    const store::Change& c = changes.front();
    // A series' step is named by the change the user made (store/qt_series_store.h).
    if (c.file == store::FileKind::Series) return {};
    const std::string& bytes = c.after ? *c.after : *c.before;
    switch (c.file) {
        case store::FileKind::Week:
            return entryStepName(storage::ScheduleRecord::decode(bytes).text,
                                 c.made()      ? EntryStep::Added
                                 : c.removed() ? EntryStep::Deleted
                                               : EntryStep::Changed);
        case store::FileKind::Memo:
            return memoStepName(c.date);
        case store::FileKind::Holidays:
            return holidayStepName(storage::HolidayRecord::decode(bytes).name,
                                   c.made()      ? HolidayStep::Added
                                   : c.removed() ? HolidayStep::Deleted
                                                 : HolidayStep::Changed);
        case store::FileKind::Series:
            break;
    }
    return {};
}

std::string refusalText(const FileChange& changed, StepDirection direction) {
    std::string what;
    switch (changed.kind) {
        case DiaryFileKind::Week:
            what = shortDateText(changed.day) + " からの週の予定";
            break;
        case DiaryFileKind::Memo:
            what = std::to_string(static_cast<int>(changed.day.year())) + "年" +
                   std::to_string(static_cast<unsigned>(changed.day.month())) + "月のメモ";
            break;
        case DiaryFileKind::Holidays:
            what = "祝日の一覧";
            break;
        case DiaryFileKind::Series:
            what = "繰り返しの予定";
            break;
    }
    return std::string(direction == StepDirection::Undo ? "元に戻せません。" : "やり直せません。") +
           what +
           "が、この操作のあとでほかから変更されています（同期、ほかのプログラムなど）。\n"
           "何も変更していません。";
}

std::string entryStepName(std::string_view text, EntryStep step) {
    const char* done = "";
    switch (step) {
        case EntryStep::Added:
            done = "の追加";
            break;
        case EntryStep::Changed:
            done = "の変更";
            break;
        case EntryStep::Deleted:
            done = "の削除";
            break;
        case EntryStep::Moved:
            done = "の移動";
            break;
        case EntryStep::Resized:
            done = "の時間の変更";
            break;
    }
    return "予定「" + shortName(text) + "」" + done;
}

std::string holidayStepName(std::string_view name, HolidayStep step) {
    const char* done = step == HolidayStep::Added     ? "の追加"
                       : step == HolidayStep::Changed ? "の変更"
                                                      : "の削除";
    return "祝日「" + shortName(name) + "」" + done;
}

std::string memoStepName(Date day) {
    return std::to_string(static_cast<unsigned>(day.month())) + "月" +
           std::to_string(static_cast<unsigned>(day.day())) + "日のメモの変更";
}

std::string importStepName() {
    return "iCalendarの読み込み";
}

}  // namespace diary
