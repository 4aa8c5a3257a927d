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

// The kinds of files in the order of both enums.
constexpr store::FileKind kStoreKinds[] = {store::FileKind::Week, store::FileKind::Memo,
                                           store::FileKind::Holidays, store::FileKind::Series};

store::FileKind fileKindOf(DiaryFileKind kind) {
    return kStoreKinds[static_cast<int>(kind)];
}

const store::Change* recordPart(const StepPart& part) {
    return std::get_if<store::Change>(&part);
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

DiaryFileKind kindOf(store::FileKind file) {
    static constexpr DiaryFileKind kKinds[] = {DiaryFileKind::Week, DiaryFileKind::Memo,
                                               DiaryFileKind::Holidays, DiaryFileKind::Series};
    return kKinds[static_cast<int>(file)];
}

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
    files_.putFile(fileKindOf(file.kind), file.day, bytes);
}

fs::path DiskStepFiles::fileOf(const store::Change& change) {
    return files_.fileOf(change);
}

std::optional<std::string> DiskStepFiles::changedSince(const store::Change& change) {
    return files_.changedSince(change);
}

store::Change DiskStepFiles::revert(const store::Change& change) {
    return files_.revert(change);
}

namespace {

fs::path fileOfPart(StepFiles& files, const StepPart& part) {
    if (const store::Change* c = recordPart(part)) return files.fileOf(*c);
    return std::get<FileChange>(part).file;
}

// Whether the file of `part` still holds what it left there; the refusal otherwise.
std::optional<Refusal> changedSince(StepFiles& files, const StepPart& part) {
    if (const store::Change* c = recordPart(part)) {
        std::optional<std::string> what = files.changedSince(*c);
        if (!what) return std::nullopt;
        return Refusal{kindOf(c->file), c->date, files.fileOf(*c), std::move(*what)};
    }
    const FileChange& f = std::get<FileChange>(part);
    if (sameContent(files.contents(f), f.after)) return std::nullopt;
    return Refusal{f.kind, f.day, f.file, {}};
}

// Writes the inverse of one part and returns it.
StepPart takeBackPart(StepFiles& files, const StepPart& part) {
    if (const store::Change* c = recordPart(part)) return files.revert(*c);
    FileChange f = std::get<FileChange>(part);
    files.put(f, f.before);
    std::swap(f.before, f.after);
    return f;
}

}  // namespace

std::optional<Refusal> takeBack(StepFiles& files, StepParts& parts) {
    // Each file as the last part that wrote it left it; the parts before found it as the
    // part after them leaves it when taken back.
    std::vector<fs::path> seen;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        fs::path file = fileOfPart(files, *it);
        if (std::find(seen.begin(), seen.end(), file) != seen.end()) continue;
        if (std::optional<Refusal> refused = changedSince(files, *it)) return refused;
        seen.push_back(std::move(file));
    }
    StepParts done;
    try {
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
            done.push_back(takeBackPart(files, *it));
    } catch (const DiaryError&) {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            try {
                takeBackPart(files, *it);
            } catch (const DiaryError&) {
                // The first failure is the one reported; the disk refuses this one too.
            }
        }
        throw;
    }
    parts = std::move(done);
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

void addPart(StepParts& parts, StepPart part, StepFiles& files) {
    if (recordPart(part)) {
        parts.push_back(std::move(part));
        return;
    }
    FileChange& whole = std::get<FileChange>(part);
    // The writes of the store to the same file, from the last: those made after the whole
    // file's content before are its own.
    std::vector<std::size_t> ofFile;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (fileOfPart(files, parts[i]) == whole.file) ofFile.push_back(i);
    }
    std::optional<std::string> content = whole.after;
    std::size_t covered = 0;
    for (auto it = ofFile.rbegin(); it != ofFile.rend(); ++it) {
        if (sameContent(content, whole.before)) break;
        const store::Change* c = recordPart(parts[*it]);
        if (!c) break;
        try {
            content = store::contentBefore(content.value_or(std::string()), *c);
        } catch (const DiaryError&) {
            break;
        }
        ++covered;
    }
    if (covered > 0 && sameContent(content, whole.before)) {
        for (std::size_t k = 0; k < covered; ++k)
            parts.erase(parts.begin() + ofFile[ofFile.size() - 1 - k]);
        ofFile.resize(ofFile.size() - covered);
    }
    // A second whole write of a file right after its first: one part from the first
    // content before to the last after.
    if (!ofFile.empty()) {
        if (auto* last = std::get_if<FileChange>(&parts[ofFile.back()])) {
            last->after = std::move(whole.after);
            return;
        }
    }
    parts.push_back(std::move(part));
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

std::string refusalText(const Refusal& changed, StepDirection direction) {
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
           what + "が、この操作のあとでほかから変更されています（同期、ほかのプログラムなど）。\n" +
           (changed.what.empty() ? std::string() : changed.what + "\n") + "何も変更していません。";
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
