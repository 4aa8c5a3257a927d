#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace diary {

// One running program per diary home: an exclusive lock on the file RukaNote.lock in the
// home folder, held for the whole run. The system lets go of such a lock when its process
// ends, however it ends, so a file left behind by a process that died holds nobody out;
// the file is removed when its holder lets go of it.
//
// The lock is the system's own (flock on POSIX, LockFileEx on Windows). The file's content
// says who holds it, "<process number> window" or "<process number> sync", so that a
// start that is refused can say what holds the diary; it is not flushed to the disk: a
// lock lives only as long as its process.
class SingleInstance {
  public:
    // What a holder is: the program with its window, or a sync from the command line.
    enum class Holder { Window, Sync, Unknown };

    explicit SingleInstance(std::filesystem::path home, Holder as = Holder::Window);
    // The same kind of lock on a file of its own (the sync's, in its folder).
    static std::unique_ptr<SingleInstance> onFile(std::filesystem::path file, Holder as);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock; false when another running program holds
    // it or the file cannot be opened as a lock (see refusal()).
    bool acquire();

    // Why the last acquire failed.
    struct Refusal {
        enum class Kind { Held, NotAFile, CannotOpen };
        Kind kind = Kind::Held;
        Holder holder = Holder::Unknown;  // Held: what the holder wrote in the file
        long pid = 0;                     // ... and its process number, 0 when unknown
    };
    const Refusal& refusal() const { return refusal_; }
    const std::filesystem::path& file() const { return path_; }

  private:
    struct OnFile {};
    SingleInstance(OnFile, std::filesystem::path file, Holder as);

    std::filesystem::path path_;
    Holder as_;
    Refusal refusal_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// What the refusal means, as the first sentence of a message (UTF-8): what holds the lock
// (the window or a sync from the command line, with its process number) or what is in
// the way of its file.
std::string refusalText(const SingleInstance& lock);

}  // namespace diary
