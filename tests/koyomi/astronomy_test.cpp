// The sun and the moon against the worked examples of Meeus' "Astronomical Algorithms".
#include "koyomi/astronomy.h"

#include <gtest/gtest.h>

namespace diary::koyomi {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

TEST(NewMoon, MeeusExample49a) {
    // The new moon of February 1977 (k = -283): JDE 2443192.65118, 18 Feb 1977 3h37m42s TD.
    EXPECT_NEAR(newMoonJde(-283), 2443192.65118, 2 * kSecond);
}

TEST(NewMoon, LunationAtOrBeforeFindsTheLastNewMoonAtOrBeforeAMoment) {
    const double newMoon = newMoonJde(-283);
    EXPECT_EQ(lunationAtOrBefore(newMoon), -283);
    EXPECT_EQ(lunationAtOrBefore(newMoon - kSecond), -284);
    EXPECT_EQ(lunationAtOrBefore(newMoon + 29), -283);
}

TEST(SunLongitude, MeeusExample25b) {
    // 1992 October 13.0 TD: the apparent longitude 199°54'21.818" (VSOP87).
    EXPECT_NEAR(sunApparentLongitude(2448908.5), 199 + 54 / 60.0 + 21.818 / 3600, 1.0 / 3600);
}

TEST(SunLongitude, MeeusExample27aSolstice) {
    // The June solstice of 1962: JDE 2437837.39245 (1962 June 21, 21h25m08s TD).
    EXPECT_NEAR(sunLongitudeJde(90.0, 2437830.0), 2437837.39245, 60 * kSecond);
}

TEST(DeltaT, PublishedValues) {
    // Observed TT - UT (seconds): 1900 -2.7, 1950 29.1, 2000 63.8.
    EXPECT_NEAR(deltaTSeconds(1900), -2.7, 1.0);
    EXPECT_NEAR(deltaTSeconds(1950), 29.1, 1.0);
    EXPECT_NEAR(deltaTSeconds(2000), 63.8, 1.0);
}

TEST(JstDay, MidnightOfJapanStandardTime) {
    // 1977-02-18 03:37:42 TD is 12:37 JST of 18 February 1977: day 2605 since 1970.
    EXPECT_EQ(jstDayOf(2443192.65118), 2605);
    EXPECT_EQ(jstDayOf(jdeOfJstMidnight(2605)), 2605);
    EXPECT_EQ(jstDayOf(jdeOfJstMidnight(2605) - kSecond), 2604);
}

}  // namespace
}  // namespace diary::koyomi
