#include "week/week_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace diary::week {
namespace {

TEST(WeekGeometry, TimesAndHeights) {
    struct Case {
        int hour, minute;
        int y;
    };
    const Case cases[] = {{7, 0, 1050},  {8, 0, 1350},  {8, 10, 1400},
                          {13, 0, 2850}, {21, 0, 5250}, {12, 35, 2725}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        EXPECT_EQ(yOfTime(c.hour, c.minute), c.y);
        EXPECT_EQ(timeOfY(c.y), (TimeOfDay{c.hour, c.minute}));
    }
    // The fraction of (y - 1050) / 5 is dropped: 1354 is still 8:00, 1359 is 8:01.
    EXPECT_EQ(timeOfY(1354), (TimeOfDay{8, 0}));
    EXPECT_EQ(timeOfY(1359.9), (TimeOfDay{8, 1}));
    EXPECT_EQ(timeOfY(5300), (TimeOfDay{21, 10}));
}

TEST(WeekGeometry, ColumnsAndTheirBands) {
    // Where the design puts each day's blocks: the x stored in a week file's records.
    constexpr int kDesignedX[8] = {0, 330, 1330, 2330, 3330, 4330, 5330, 6330};
    for (int d = 1; d <= 7; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(columnX(d), kDesignedX[d]);
        EXPECT_EQ(columnOfX(columnLeft(d)), d);
        EXPECT_EQ(columnOfX(columnLeft(d) + 999.9), d);
        EXPECT_EQ(columnOfX(columnX(d)), d);
    }
    EXPECT_EQ(columnOfX(119.9), std::nullopt);
    EXPECT_EQ(columnOfX(7120), std::nullopt);
    EXPECT_EQ(columnOfX(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

TEST(WeekGeometry, BlockAndLabelPlaces) {
    EXPECT_EQ(blockRect(1330, 1350, 1650), (ViewRect{1330, 1350, 1380, 1650}));
    // The label's top keeps the half unit of an odd sum.
    EXPECT_EQ(labelPlace(1330, 1350, 1651), (ViewPoint{1380, 1430.5}));
    EXPECT_TRUE(blockRect(330, 1350, 1650).contains(380, 1650));
    EXPECT_FALSE(blockRect(330, 1350, 1650).contains(381, 1500));
}

TEST(WeekGeometry, TimeHintToTheNearestTenMinutes) {
    struct Case {
        double y;
        const char* hint;
    };
    const Case cases[] = {
        {1350, "その時間は8:00です"},
        {1374, "その時間は8:00です"},
        {1375, "その時間は8:10です"},
        {1325, "その時間は8:00です"},
        {1324.9, "その時間は7:50です"},
        {1400, "その時間は8:10です"},
        {2850, "その時間は13:00です"},
        {1100, "その時間は7:10です"},
        {5300, "その時間は21:10です"},
        {1050, "その時間は7:00です"},
        // Above 7:00 the remainder keeps the sign of the minutes (as the rule gives it).
        {1000, "その時間は7:-10です"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(timeHintText(c.y), c.hint);
    }
}

TEST(WeekGeometry, ClockText) {
    EXPECT_EQ(clockText(5, 3, 9, 5), "5月3日9時5分");
    EXPECT_EQ(clockText(12, 31, 23, 59), "12月31日23時59分");
    EXPECT_EQ(clockText(1, 1, 0, 0), "1月1日0時0分");
}

TEST(WeekGeometry, BlockColoursByCode) {
    struct Case {
        const char* name;
        float code;
        BlockColors colors;
    };
    const Rgb grey{192, 192, 192};
    const Case cases[] = {
        {"black", 0, {{0, 0, 0}, grey, false}},
        {"blue", 1, {{0, 0, 128}, {128, 128, 255}, false}},
        {"red", 4, {{128, 0, 0}, {255, 192, 192}, false}},
        {"other code, palette outline", 12, {{255, 0, 0}, grey, false}},
        {"white", 15, {{255, 255, 255}, grey, false}},
        {"outside the palette", 16, {{0, 0, 0}, grey, true}},
        {"negative", -1, {{0, 0, 0}, grey, true}},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), {{0, 0, 0}, grey, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blockColors(c.code), c.colors);
    }
}

TEST(WeekGeometry, PaletteColours) {
    EXPECT_EQ(paletteColor(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(paletteColor(1), (Rgb{0, 0, 128}));
    EXPECT_EQ(paletteColor(4), (Rgb{128, 0, 0}));
    EXPECT_EQ(paletteColor(7), (Rgb{192, 192, 192}));
    EXPECT_EQ(paletteColor(12), (Rgb{255, 0, 0}));
    EXPECT_EQ(paletteColor(15), (Rgb{255, 255, 255}));
    EXPECT_EQ(paletteColor(16), std::nullopt);
}

}  // namespace
}  // namespace diary::week
