#pragma once

#include <filesystem>

namespace diary {

// One running program per diary home: an exclusive lock on the file RukaNote.lock in the
// home folder, held for the whole run. The system lets go of such a lock when its process
// ends, however it ends, so a file left behind by a process that died holds nobody out;
// the file is removed when its holder lets go of it.
//
// The lock is the system's own (flock on POSIX, LockFileEx on Windows). The file's content
// is the holder's process number, for a person who looks; nothing reads it, and it is not
// flushed to the disk: a lock lives only as long as its process.
class SingleInstance {
  public:
    explicit SingleInstance(std::filesystem::path home);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock; false when another running program holds
    // it or the file cannot be made.
    bool acquire();

  private:
    std::filesystem::path path_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace diary
