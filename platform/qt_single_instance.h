#pragma once

#include <QLockFile>
#include <filesystem>
#include <memory>

namespace diary {

// One running program per diary home: a lock file in the home folder, held for the whole
// run. A lock left by a process that has died is taken over.
class SingleInstance {
  public:
    explicit SingleInstance(const std::filesystem::path& home);
    // True when this process now holds the lock; false when another running instance does.
    bool acquire();

  private:
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace diary
