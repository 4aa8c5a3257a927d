#include "base/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/diary_error.h"
#include "support/environment.h"

namespace diary {
namespace {

// The expected outcome of toInt16: a value, or the error number it must raise.
struct Int16Case {
    const char* text;
    int value;  // used when error == 0
    int error;
};

void expectInt16Cases() {
    const std::vector<Int16Case> cases = {
        {"8", 8, 0},
        {"8.4", 8, 0},
        {"8.5", 8, 0},  // halves to even
        {"9.5", 10, 0},
        {"21.5", 22, 0},
        {"22.5", 22, 0},
        {"-2.5", -2, 0},
        {"-3.5", -4, 0},
        {"0.5", 0, 0},
        {".5", 0, 0},
        {"1.5", 2, 0},
        {"5.", 5, 0},
        {"08", 8, 0},
        {" 12 ", 12, 0},
        {"\t7\t", 7, 0},
        {"+3", 3, 0},
        {"-0", 0, 0},
        {"1e2", 100, 0},
        {"32767", 32767, 0},
        {"-32768", -32768, 0},
        {"-32768.5", -32768, 0},  // halves to even stays inside the range
        {"32767.4", 32767, 0},
        {"abc", 0, err::TypeMismatch},
        {"", 0, err::TypeMismatch},
        {"   ", 0, err::TypeMismatch},
        {"12abc", 0, err::TypeMismatch},
        {"1 2", 0, err::TypeMismatch},
        {"-", 0, err::TypeMismatch},
        {".", 0, err::TypeMismatch},
        {"1.2.3", 0, err::TypeMismatch},
        {"1,5", 0, err::TypeMismatch},
        {"70000", 0, err::Overflow},
        {"32768", 0, err::Overflow},
        {"32767.5", 0, err::Overflow},
        {"-32769", 0, err::Overflow},
        {"1e400", 0, err::Overflow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        try {
            const int v = toInt16(c.text);
            EXPECT_EQ(c.error, 0) << "no error raised";
            EXPECT_EQ(v, c.value);
        } catch (const DiaryError& e) {
            EXPECT_EQ(e.number(), c.error);
        }
    }
}

TEST(ToInt16, NumberTextsRoundHalvesToEvenIntoSixteenBits) {
    expectInt16Cases();
}

// The Qt application takes the C locale from the environment; a decimal-comma locale must
// not change how "21.5" reads.
TEST(ToInt16, DecimalPointDoesNotFollowTheCLocale) {
    // Puts the C locale back however the test ends.
    struct RestoreLocale {
        std::string saved = std::setlocale(LC_NUMERIC, nullptr);
        ~RestoreLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    } restore;
    bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
#ifdef _WIN32
    // Windows names its locales differently and always has them.
    if (!switched) switched = std::setlocale(LC_NUMERIC, "German_Germany.1252") != nullptr;
#endif
    if (!switched) {
        // No compiled German locale: compile one into a private folder (needs the locale
        // sources of the "locales" package) and point glibc at it.
        const auto dir = std::filesystem::temp_directory_path() / "rukanote-test-locales";
        std::filesystem::create_directories(dir);
        const std::string cmd =
            "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::filesystem::exists(dir / "de_DE.UTF-8" / "LC_NUMERIC") ||
            std::system(cmd.c_str()) == 0) {
            testing::setEnvVar("LOCPATH", dir.string().c_str());
            switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        }
    }
    if (!switched) {
        GTEST_SKIP() << "no decimal-comma locale available (install the Debian package "
                        "\"locales\" so that localedef can build de_DE.UTF-8)";
    }
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
    expectInt16Cases();
    EXPECT_EQ(leadingNumber("8.4"), 8.4);
    EXPECT_EQ(plainNumberText(8.4), "8.4");
}

TEST(ParseNumber, AnswersWithoutErrors) {
    EXPECT_EQ(parseNumber(" -12000 "), -12000.0);
    EXPECT_EQ(parseNumber("100"), 100.0);
    EXPECT_EQ(parseNumber("0.25"), 0.25);
    EXPECT_FALSE(parseNumber("").has_value());
    EXPECT_FALSE(parseNumber("1OO").has_value());
    EXPECT_FALSE(parseNumber("0x10").has_value());
    EXPECT_FALSE(parseNumber("inf").has_value());
    EXPECT_FALSE(parseNumber("nan").has_value());
}

struct LeadingCase {
    const char* text;
    double value;
};

TEST(LeadingNumber, NumberThatATextBeginsWith) {
    const std::vector<LeadingCase> cases = {
        {"08.4", 8.4},  {" 12x", 12},      {"abc", 0},    {"", 0},        {"   ", 0},
        {"-5", -5},     {"  -5.5m", -5.5}, {"12:30", 12}, {"3.", 3},      {".5", 0.5},
        {"1e3x", 1000}, {"2e", 2},         {"-", 0},      {"1.2.3", 1.2}, {"７", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value);
    }
}

TEST(RoundHalfAwayFromZero, PatternHashZero) {
    EXPECT_EQ(roundHalfAwayFromZero(27.5), 28);
    EXPECT_EQ(roundHalfAwayFromZero(28.5), 29);
    EXPECT_EQ(roundHalfAwayFromZero(-27.5), -28);
    EXPECT_EQ(roundHalfAwayFromZero(0.49), 0);
    EXPECT_EQ(roundHalfAwayFromZero(2.5), 3);
    EXPECT_EQ(roundHalfAwayFromZero(-0.4), 0);
    try {
        roundHalfAwayFromZero(1e300);
        ADD_FAILURE() << "no error raised";
    } catch (const DiaryError& e) {
        EXPECT_EQ(e.number(), err::Overflow);
    }
}

TEST(RoundToInt16, SameRuleForNumbersInHand) {
    EXPECT_EQ(roundToInt16(21.5), 22);
    EXPECT_EQ(roundToInt16(22.5), 22);
    EXPECT_EQ(roundToInt16(-32768.4), -32768);
    try {
        roundToInt16(40000.0);
        ADD_FAILURE() << "no error raised";
    } catch (const DiaryError& e) {
        EXPECT_EQ(e.number(), err::Overflow);
    }
}

TEST(PlainNumberText, WholeNumbersWithoutPoint) {
    EXPECT_EQ(plainNumberText(8), "8");
    EXPECT_EQ(plainNumberText(-1200), "-1200");
    EXPECT_EQ(plainNumberText(8.4), "8.4");
    EXPECT_EQ(plainNumberText(0), "0");
}

}  // namespace
}  // namespace diary
