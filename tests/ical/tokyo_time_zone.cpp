// The iCalendar tests convert UTC and zoned times to the computer's local time; they
// pin it to Asia/Tokyo (UTC+9, no daylight saving) whatever the machine is set to.
#include <gtest/gtest.h>

#include "support/environment.h"

namespace {

class TokyoTimeZone : public ::testing::Environment {
  public:
    void SetUp() override { diary::testing::pinTokyoZone(); }
};

const auto* const kTokyo = ::testing::AddGlobalTestEnvironment(new TokyoTimeZone);

}  // namespace
