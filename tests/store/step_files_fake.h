#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/diary_error.h"
#include "store/undo_step.h"

namespace diary::testing {

// Files held in memory; the write numbered `failAtPut` (from 1, counting every put and
// revert) fails with error 61 and changes nothing, as a full disk would. The store's
// writes are kept in the file named "<kind>-<date>" (kind 0 week, 1 memo, 2 holidays).
class MemoryStepFiles final : public StepFiles {
  public:
    std::optional<std::string> contents(const FileChange& file) override {
        const auto it = files.find(file.file.string());
        return it == files.end() ? std::nullopt : it->second;
    }
    void put(const FileChange& file, const std::optional<std::string>& bytes) override {
        if (++puts == failAtPut) throw DiaryError(err::DiskFull);
        if (bytes) {
            files[file.file.string()] = *bytes;
        } else {
            files.erase(file.file.string());
        }
    }
    std::filesystem::path fileOf(const store::Change& change) override {
        return std::to_string(static_cast<int>(change.file)) + "-" + shortDateText(change.date);
    }
    std::optional<std::string> changedSince(const store::Change& change) override {
        const auto it = files.find(fileOf(change).string());
        const std::string now = it == files.end() ? std::string() : it->second.value_or("");
        if (now.size() / store::recordSize(change.file) == change.countAfter &&
            store::digestOf(now) == change.digestAfter)
            return std::nullopt;
        return "changed";
    }
    store::Change revert(const store::Change& change) override {
        if (changedSince(change)) throw DiaryError(err::PathFileAccess);
        if (++puts == failAtPut) throw DiaryError(err::DiskFull);
        std::optional<std::string>& file = files[fileOf(change).string()];
        const std::string before = store::contentBefore(file.value_or(""), change);
        store::Change inverse{change.file, change.date, change.place, change.after, change.before};
        inverse.countAfter = before.size() / store::recordSize(change.file);
        inverse.digestAfter = store::digestOf(before);
        file = before;
        return inverse;
    }

    std::map<std::string, std::optional<std::string>> files;
    int puts = 0;
    int failAtPut = 0;
};

}  // namespace diary::testing
