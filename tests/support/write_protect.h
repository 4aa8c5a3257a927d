#pragma once

// Files that a test cannot write, also when the tests run as root: root ignores permissions,
// so there the immutable attribute stops the writes (ext4, xfs, btrfs, tmpfs keep it).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace diary::testing {

// Sets or clears the immutable attribute of a file or folder: while set, nobody, root
// included, may change, rename, replace or delete it. False when the system or the file
// system has no such attribute, or the caller may not set it.
bool setImmutable(const std::filesystem::path& path, bool on);

// Keeps a file immutable while it lives. `ok()` is false when the attribute could not be set.
class ImmutableFile {
  public:
    explicit ImmutableFile(std::filesystem::path path);
    ~ImmutableFile();
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool ok() const { return ok_; }

  private:
    std::filesystem::path path_;
    bool ok_ = false;
};

// Makes a file or folder unwritable while it lives: an ordinary user loses the write
// permission, root gets the immutable attribute. On Windows a file gets the read-only
// attribute and a folder an access rule that denies everyone adding or removing entries
// (Windows ignores the read-only attribute of folders). `active()` is false when nothing
// works, and `reason()` says why.
class WriteProtect {
  public:
    explicit WriteProtect(std::filesystem::path path);
    ~WriteProtect();
    WriteProtect(const WriteProtect&) = delete;
    WriteProtect& operator=(const WriteProtect&) = delete;

    bool active() const { return active_; }
    const std::string& reason() const { return reason_; }

  private:
    std::filesystem::path path_;
    bool asRoot_ = false;
    bool folderRule_ = false;  // Windows: the folder's access rules were changed
    void* savedRules_ = nullptr;  // Windows: the folder's security descriptor before
    bool active_ = false;
    std::string reason_;
};

#define REQUIRE_WRITE_PROTECT(guard) \
    if (!(guard).active()) GTEST_SKIP() << "cannot make a file unwritable: " << (guard).reason()

}  // namespace diary::testing
