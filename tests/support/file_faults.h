#pragma once

// Failures of single system calls of the file layer, injected through its seam, and a
// byte-for-byte picture of a folder tree to compare before and after.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "storage/file_faults.h"

namespace diary::testing {

inline constexpr std::array kAllFileCalls = {
    storage::FileCall::Stat,  storage::FileCall::Open,   storage::FileCall::Read,
    storage::FileCall::Write, storage::FileCall::Sync,   storage::FileCall::Truncate,
    storage::FileCall::Close, storage::FileCall::Unlink, storage::FileCall::Rename,
};

inline const char* nameOf(storage::FileCall call) {
    switch (call) {
        case storage::FileCall::Stat:
            return "stat";
        case storage::FileCall::Open:
            return "open";
        case storage::FileCall::Read:
            return "read";
        case storage::FileCall::Write:
            return "write";
        case storage::FileCall::Sync:
            return "fsync";
        case storage::FileCall::Truncate:
            return "truncate";
        case storage::FileCall::Close:
            return "close";
        case storage::FileCall::Unlink:
            return "unlink";
        case storage::FileCall::Rename:
            return "rename";
        case storage::FileCall::SyncFolder:
            return "fsync of the folder";
    }
    return "?";
}

// Watches every call of the file layer while it lives: `onCall` sees each one and returns
// 0 to let it run or an errno value to make it fail. Counts the calls of each kind.
class FileCallHook {
  public:
    using Handler = std::function<int(storage::FileCall, const std::filesystem::path&)>;
    explicit FileCallHook(Handler onCall = {}) : onCall_(std::move(onCall)) {
        storage::setFileFaultHook([this](storage::FileCall call, const std::filesystem::path& p) {
            ++counts_[call];
            return onCall_ ? onCall_(call, p) : 0;
        });
    }
    ~FileCallHook() { storage::setFileFaultHook({}); }
    FileCallHook(const FileCallHook&) = delete;
    FileCallHook& operator=(const FileCallHook&) = delete;

    int count(storage::FileCall call) const {
        const auto it = counts_.find(call);
        return it == counts_.end() ? 0 : it->second;
    }

  private:
    Handler onCall_;
    std::map<storage::FileCall, int> counts_;
};

// Makes the nth call (from 1) of one kind fail with `errnoValue`; with `andLater` every
// call of that kind from the nth on fails.
struct Fault {
    storage::FileCall call;
    int errnoValue;
    int nth = 1;
    bool andLater = false;
};

class InjectFaults {
  public:
    explicit InjectFaults(std::vector<Fault> faults)
        : faults_(std::move(faults)), hook_([this](storage::FileCall call, const auto&) {
              const int seen = ++seen_[call];
              for (const Fault& f : faults_) {
                  if (f.call == call && (seen == f.nth || (f.andLater && seen > f.nth)))
                      return f.errnoValue;
              }
              return 0;
          }) {}

  private:
    std::vector<Fault> faults_;
    std::map<storage::FileCall, int> seen_;
    FileCallHook hook_;
};

// Every entry under a folder: regular files with their bytes, folders, and symbolic links
// with their targets. Two pictures compare equal when the trees are the same byte for byte.
using TreePicture = std::map<std::string, std::string>;

inline TreePicture pictureOf(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    TreePicture picture;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).generic_string();
        if (entry.is_symlink()) {
            picture[name] = "link -> " + fs::read_symlink(entry.path()).generic_string();
        } else if (entry.is_directory()) {
            picture[name] = "folder";
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            picture[name] = "file " + std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return picture;
}

}  // namespace diary::testing

namespace diary::storage {
inline void PrintTo(FileCall call, std::ostream* os) {
    *os << diary::testing::nameOf(call);
}
}  // namespace diary::storage
