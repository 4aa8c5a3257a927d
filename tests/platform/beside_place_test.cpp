#include "widgets/beside_place.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace diary {
namespace {

// A screen of 1920 x 1040 (a task bar below) and a dialog of 640 x 420.
constexpr PixelRect kScreen{0, 0, 1920, 1040};
constexpr int kWidth = 640;
constexpr int kHeight = 420;
constexpr int kGap = 8;

struct PlaceCase {
    const char* name;
    PixelRect window;
    PixelRect screen;
    PixelPoint expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class BesidePlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(BesidePlace, StandsBesideTheWindowOnTheScreen) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(besidePlace(c.window, kWidth, kHeight, c.screen, kGap), c.expected);
}

const PlaceCase kCases[] = {
    {"RoomOnTheRight_RightOfIt", {100, 50, 520, 380}, kScreen, {628, 50}},
    {"RightJustFits", {100, 50, 1172, 380}, kScreen, {1280, 50}},
    {"RightOnePixelShort_LeftOfIt", {700, 50, 573, 380}, kScreen, {52, 50}},
    {"LeftJustFits", {648, 50, 1000, 380}, kScreen, {0, 50}},
    // Neither side has room: against the edge of the wider side, over as little as it can.
    {"NoRoom_MoreOnTheRight", {100, 50, 1400, 900}, kScreen, {1280, 50}},
    {"NoRoom_MoreOnTheLeft", {500, 50, 1400, 900}, kScreen, {0, 50}},
    {"LowWindow_MovedUpToStayOnTheScreen", {100, 900, 520, 380}, kScreen, {628, 620}},
    {"WindowAboveTheScreen_TopAtTheScreensTop", {100, -40, 520, 380}, kScreen, {628, 0}},
    {"ScreenLowerThanTheDialog_TopAtTheScreensTop",
     {100, 50, 520, 380},
     {0, 0, 1920, 300},
     {628, 0}},
    // A second screen right of the first, its origin not at 0.
    {"SecondScreen", {2000, 100, 520, 380}, {1920, 0, 1280, 1024}, {2528, 100}},
    {"SecondScreen_LeftOfIt", {2600, 100, 520, 380}, {1920, 0, 1280, 1024}, {1952, 100}},
};
INSTANTIATE_TEST_SUITE_P(Cases, BesidePlace, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace diary
