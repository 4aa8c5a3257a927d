/*
 * Takes a step's writes back through a StepFiles and builds the Japanese step names and refusal
 * messages. takeBack first checks the files, then writes inverses from the last change to the
 * first, and leaves those inverses in the caller's list, so the same function serves undo and
 * redo. DiskStepFiles passes its calls straight on to the store's DiaryFiles.
 */
#include "store/undo_step.h"

#include <algorithm>

#include "base/diary_error.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"

namespace diary {
namespace {

// Whether a byte of UTF-8 text begins a character.
bool isLeadByte(char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx; other bytes count as the start of a
    // character.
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
        // The cut falls on the lead byte of the eleventh character, so no character is split:
        // eleven kana of three bytes each are cut at byte 30, and ten are returned whole.
        if (++chars > kMostChars) return name.substr(0, i) + "…";
    }
    return name;
}

}  // namespace

std::filesystem::path DiskStepFiles::fileOf(const store::Change& change) {
    return files_.fileOf(change);
}

std::optional<std::string> DiskStepFiles::changedSince(const store::Change& change) {
    return files_.changedSince(change);
}

store::Change DiskStepFiles::revert(const store::Change& change) {
    return files_.revert(change);
}

std::optional<Refusal> takeBack(StepFiles& files, store::Changes& changes) {
    // Each file as the last write of it left it; the writes before found it as the write
    // after them leaves it when taken back.
    std::vector<std::filesystem::path> seen;
    // The files are checked before the first write, so a refusal for the second file cannot leave
    // the first one already reverted.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        std::filesystem::path file = files.fileOf(*it);
        if (std::find(seen.begin(), seen.end(), file) != seen.end()) continue;
        if (std::optional<std::string> what = files.changedSince(*it))
            return Refusal{it->file, it->date, std::move(file), std::move(*what)};
        seen.push_back(std::move(file));
    }
    store::Changes done;
    try {
        for (auto it = changes.rbegin(); it != changes.rend(); ++it)
            done.push_back(files.revert(*it));
    } catch (const DiaryError&) {
        // done holds inverses, so reverting them from the last one puts the step's own writes in
        // place again. A failure here is swallowed for that change and the loop goes on with the
        // rest.
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            try {
                files.revert(*it);
            } catch (const DiaryError&) {
                // The first failure is the one reported; the disk refuses this one too.
            }
        }
        // changes is untouched at this point, so the caller still has the step to try again.
        throw;
    }
    // The inverses stand in the order written, which turns the order round for the next call:
    // writes A, B leave B', A', and taking those back from the end restores A first, then B.
    changes = std::move(done);
    return std::nullopt;
}

std::string stepNameOf(const store::Changes& changes) {
    if (changes.empty()) return {};
    const store::Change& c = changes.front();
    // A series' step is named by the change the user made (store/qt_series_store.h).
    if (c.file == store::FileKind::Series) return {};
    // A removal has no bytes after it, so a deleted entry or holiday is named from the bytes it
    // had before.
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
        case store::FileKind::Week:
            what = shortDateText(changed.day) + " からの週の予定";
            break;
        case store::FileKind::Memo:
            // A memo file holds a whole month, so the message names the year and month and not the
            // day.
            what = std::to_string(static_cast<int>(changed.day.year())) + "年" +
                   std::to_string(static_cast<unsigned>(changed.day.month())) + "月のメモ";
            break;
        case store::FileKind::Holidays:
            what = "祝日の一覧";
            break;
        case store::FileKind::Series:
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
