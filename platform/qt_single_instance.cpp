#include "platform/qt_single_instance.h"

#include <QString>

namespace diary {

SingleInstance::SingleInstance(const std::filesystem::path& home)
    : lock_(std::make_unique<QLockFile>(
          QString::fromStdU16String((home / "RukaNote.lock").u16string()))) {
    // Never stale by age: the program runs for days. A lock whose process is gone is
    // still recognised and taken over.
    lock_->setStaleLockTime(0);
}

bool SingleInstance::acquire() {
    return lock_->tryLock(0);
}

}  // namespace diary
