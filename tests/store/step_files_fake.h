#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/diary_error.h"
#include "store/undo_step.h"

namespace diary::testing {

// The diary's files held in memory, by the name "<kind>-<date>" of a write's file (kind 0
// week, 1 memo, 2 holidays, 3 series); no entry: no file. The revert numbered `failAtPut`
// (from 1, counting every revert) fails with error 61 and changes nothing, as a full disk
// would.
class MemoryStepFiles final : public StepFiles {
  public:
    std::filesystem::path fileOf(const store::Change& change) override {
        return std::to_string(static_cast<int>(change.file)) + "-" + shortDateText(change.date);
    }
    std::optional<std::string> changedSince(const store::Change& change) override {
        const std::string now = content(change).value_or("");
        if (now.size() / store::recordSize(change.file) == change.countAfter &&
            store::digestOf(now) == change.digestAfter)
            return std::nullopt;
        return "changed";
    }
    store::Change revert(const store::Change& change) override {
        if (changedSince(change)) throw DiaryError(err::PathFileAccess);
        if (++puts == failAtPut) throw DiaryError(err::DiskFull);
        const std::string key = fileOf(change).string();
        store::Change inverse{change.file, change.date, change.place, change.after, change.before};
        inverse.madeFile = !files.count(key);
        const std::optional<std::string> before =
            change.place == 0 && !change.before
                ? std::nullopt
                : std::optional(store::contentBefore(files[key].value_or(""), change));
        if (before) {
            files[key] = before;
        } else {
            files.erase(key);
        }
        inverse.countAfter = before.value_or("").size() / store::recordSize(change.file);
        inverse.digestAfter = store::digestOf(before.value_or(""));
        return inverse;
    }

    // A whole file written as the store writes the series' (place 0), named by `day`.
    store::Change put(Date day, const std::optional<std::string>& bytes) {
        store::Change c = wholeFile(day);
        c.before = content(c);
        c.after = bytes;
        if (bytes) {
            files[fileOf(c).string()] = bytes;
        } else {
            files.erase(fileOf(c).string());
        }
        c.countAfter = bytes.value_or("").size();
        c.digestAfter = store::digestOf(bytes.value_or(""));
        return c;
    }
    std::optional<std::string> content(const store::Change& change) {
        const auto it = files.find(fileOf(change).string());
        return it == files.end() ? std::nullopt : it->second;
    }
    // The name of the file that put(day, ...) writes, and its content.
    std::string wholeFileName(Date day) { return fileOf(wholeFile(day)).string(); }
    std::optional<std::string> wholeFileContent(Date day) { return content(wholeFile(day)); }

    static store::Change wholeFile(Date day) {
        store::Change c;
        c.file = store::FileKind::Series;
        c.date = day;
        return c;
    }

    std::map<std::string, std::optional<std::string>> files;
    int puts = 0;
    int failAtPut = 0;
};

}  // namespace diary::testing
