#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/environment.h"

namespace diary {
namespace {

// The clock gives local time, not UTC: nine hours ahead of UTC in a zone without summer
// time (given in POSIX form, so no time zone data is needed).
TEST(SystemClock, GivesLocalTimeNotUtc) {
    testing::ScopedTimeZone tokyo("JST-9");
    using namespace std::chrono;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto before = floor<seconds>(system_clock::now());
        const LocalDateTime now = SystemClock{}.now();
        const auto after = floor<seconds>(system_clock::now());
        if (floor<minutes>(before) != floor<minutes>(after)) continue;  // a minute turned
        const auto local = before + hours{9};
        const auto day = floor<days>(local);
        const hh_mm_ss time{local - day};
        EXPECT_EQ(now.date, year_month_day{day});
        EXPECT_EQ(now.hour, time.hours().count());
        EXPECT_EQ(now.minute, time.minutes().count());
        EXPECT_GE(now.second, 0);
        EXPECT_LE(now.second, 60);
        EXPECT_EQ(SystemClock{}.today(), now.date);
        return;
    }
    FAIL() << "the minute kept turning over";
}

}  // namespace
}  // namespace diary
