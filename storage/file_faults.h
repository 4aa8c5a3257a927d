#pragma once

#include <filesystem>
#include <functional>

// A seam in the file layer: every system call that the record and settings files make
// asks a hook first, so a test can make one chosen call fail the way the system would
// (a full disk at the flush, a failing close) and check that the files stay as they were.
// Without a hook, which is always the case in the program, each call runs as it is.
namespace diary::storage {

enum class FileCall {
    Stat,  // the state of a path or of an open file (size, type)
    Open,
    Read,
    Write,
    Sync,  // flushing a file to disk
    Truncate,
    Close,  // the file is closed all the same; only the result is an error
    Unlink,
    Rename,
    // Flushing a folder's entries to disk after a rename into it, so that the new name
    // survives a power loss. The file has been replaced by then: a failure is not reported.
    SyncFolder,
};

// Returns 0 to let the call run, or an errno value that the call then fails with.
using FileFaultHook = std::function<int(FileCall call, const std::filesystem::path& path)>;

// Installs the hook (an empty one removes it). One thread only, like the file layer.
void setFileFaultHook(FileFaultHook hook);

}  // namespace diary::storage
