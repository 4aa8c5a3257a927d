#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/diary_error.h"
#include "store/undo_step.h"

namespace diary::testing {

// Files held in memory; the put numbered `failAtPut` (from 1, counting every put) fails
// with error 61 and changes nothing, as a full disk would.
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

    std::map<std::string, std::optional<std::string>> files;
    int puts = 0;
    int failAtPut = 0;
};

}  // namespace diary::testing
