#pragma once

// Fixtures without Qt: a pinned clock, a temporary folder and file bytes written as hex.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace diary::testing {

// A clock pinned to one moment; tests move it by assigning `current`.
class FixedClock final : public Clock {
  public:
    explicit FixedClock(LocalDateTime t) : current(t) {}
    FixedClock(int y, int m, int d, int hour = 12, int minute = 0);
    LocalDateTime now() const override { return current; }
    LocalDateTime current;
};

// A temporary folder removed with the object.
class TempHome {
  public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Bytes from hex text ("89 EF 8B 63"); blanks are ignored.
std::string hexBytes(std::string_view hex);
std::string readFileBytes(const std::filesystem::path& file);
void writeFileBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace diary::testing
