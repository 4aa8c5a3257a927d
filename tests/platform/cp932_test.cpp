#include "text/cp932.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/diary_error.h"
#include "support/fakes.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace diary {
namespace {

using testing::hexBytes;

struct CodecCase {
    const char* name;
    const char* utf8;
    const char* hex;  // the CP932 bytes
};

// Characters that map both ways, one case per row of the code page that tends to go wrong.
TEST(Cp932, EncodesAndDecodesTheHardRows) {
    const std::vector<CodecCase> cases = {
        {"kanji", "会議", "89 EF 8B 63"},
        {"hiragana", "の", "82 CC"},
        {"fullwidth tilde", "\uFF5E", "81 60"},
        {"NEC row 13: circled one", "①", "87 40"},
        {"NEC row 13: roman numeral one", "Ⅰ", "87 54"},
        {"NEC row 13: n-ary summation", "∑", "87 94"},
        {"IBM extension kanji", "纊", "FA 5C"},
        {"IBM extension small roman numeral", "ⅰ", "FA 40"},
        {"half-width katakana", "ﾙｶﾉｰﾄ", "D9 B6 C9 B0 C4"},
        {"backslash stays 0x5C", "\\", "5C"},
        {"tilde stays 0x7E", "~", "7E"},
        {"trail byte 0x5C: hyou", "表", "95 5C"},
        {"trail byte 0x5C: katakana so", "ソ", "83 5C"},
        {"mixed with blanks", "a 予定 ", "61 20 97 5C 92 E8 20"},
        {"user-defined area", "\uE000", "F0 40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp932::encode(c.utf8), hexBytes(c.hex));
        EXPECT_EQ(cp932::decode(hexBytes(c.hex)), c.utf8);
    }
}

TEST(Cp932, WaveDashIsStoredAsTheFullwidthTilde) {
    // Input methods on Linux type U+301C where Windows ones type U+FF5E; both are 81 60.
    EXPECT_EQ(cp932::encode("10時\u301C12時"), hexBytes("31 30 8E 9E 81 60 31 32 8E 9E"));
    EXPECT_EQ(cp932::decode(hexBytes("81 60")), "\uFF5E");
}

TEST(Cp932, NecSelectedIbmRowReadsAsTheSameKanji) {
    // The same kanji has a second code in the NEC-selected rows; it reads, and is written
    // back in the IBM form.
    EXPECT_EQ(cp932::decode(hexBytes("ED 40")), "纊");
}

TEST(Cp932, UnmappableCharactersBecomeOneQuestionMarkEach) {
    const std::vector<CodecCase> cases = {
        {"emoji", "a😀b", "61 3F 62"},
        {"latin e acute", "café", "63 61 66 3F"},
        {"broken bar", "¦", "3F"},
        {"hangul", "한글", "3F 3F"},
        {"invalid UTF-8 byte",
         "a\xFF"
         "b",
         "61 3F 62"},
        {"truncated UTF-8 sequence at the end", "a\xE4\xBC", "61 3F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp932::encode(c.utf8), hexBytes(c.hex));
    }
}

TEST(Cp932, BytesThatAreNoCharacterDecodeAsQuestionMarks) {
    const std::vector<CodecCase> cases = {
        {"lone lead byte at the end", "?", "81"},
        {"lead byte before a blank keeps the blank", "? a", "81 20 61"},
        {"unassigned double-byte code", "?x", "85 40 78"},
        {"byte 0x80", "?", "80"},
        {"byte 0xA0", "?", "A0"},
        {"byte 0xFD", "?", "FD"},
        {"text after a bad byte survives", "?会議", "80 89 EF 8B 63"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp932::decode(hexBytes(c.hex)), c.utf8);
    }
}

TEST(Cp932, DecodeKeepsTrailingBlanksAndNulBytes) {
    EXPECT_EQ(cp932::decode(hexBytes("89 EF 8B 63 20 20 20 20 20 20")), "会議      ");
    EXPECT_EQ(cp932::decode(std::string("a\0b", 3)), std::string("a\0b", 3));
}

bool isValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80             ? 1
                              : (b & 0xE0) == 0xC0 ? 2
                              : (b & 0xF0) == 0xE0 ? 3
                              : (b & 0xF8) == 0xF0 ? 4
                                                   : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

// Whatever bytes a file holds, a reader gets valid UTF-8, and writing that text back and
// reading it again gives the same text: a record shown and saved unchanged stays unchanged.
TEST(Cp932, AnyBytesDecodeToTextThatRoundTrips) {
    std::mt19937 random(20031229);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : bytes) c = static_cast<char>(byte(random));
        const std::string text = cp932::decode(bytes);
        ASSERT_TRUE(isValidUtf8(text)) << ::testing::PrintToString(bytes);
        const std::string again = cp932::decode(cp932::encode(text));
        ASSERT_EQ(again, text) << ::testing::PrintToString(bytes);
        ASSERT_EQ(cp932::toField(text, 40).size(), 40u);
    }
}

struct FieldCase {
    const char* name;
    std::string utf8;
    std::size_t width;
    const char* hex;
};

TEST(Cp932, FieldsAreCutWithoutSplittingADoubleByteCharacter) {
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "会";
    std::string fortyHex;
    for (int i = 0; i < 20; ++i) fortyHex += "89 EF ";
    const std::vector<FieldCase> cases = {
        {"short text padded with blanks", "会議", 10, "89 EF 8B 63 20 20 20 20 20 20"},
        {"empty text is all blanks", "", 4, "20 20 20 20"},
        {"exactly full", "会議", 4, "89 EF 8B 63"},
        {"cut at an odd byte drops the split character", "a会議", 4, "61 89 EF 20"},
        {"cut at an even byte", "ab会議", 4, "61 62 89 EF"},
        {"half-width katakana are single bytes", "ﾙｶﾉｰﾄﾙｶﾉｰﾄﾙ", 10,
         "D9 B6 C9 B0 C4 D9 B6 C9 B0 C4"},
        {"twenty double-byte characters fill forty bytes", twenty, 40, fortyHex.c_str()},
        {"a 21st double-byte character is dropped", twenty + "会", 40, fortyHex.c_str()},
        {"one single byte before twenty double-byte characters", "a" + twenty, 40, nullptr},
        {"trail byte 0x5C is not taken for a single byte", "表表表", 5, "95 5C 95 5C 20"},
        {"unmappable character takes one byte", "😀会", 3, "3F 89 EF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string field = cp932::toField(c.utf8, c.width);
        EXPECT_EQ(field.size(), c.width);
        if (c.hex) {
            EXPECT_EQ(field, hexBytes(c.hex));
        } else {
            // 1 + 19 x 2 = 39 bytes of text and one blank.
            EXPECT_EQ(field, "a" + hexBytes(fortyHex).substr(0, 38) + " ");
        }
    }
}

TEST(Cp932, LeftCharsCountsCharactersNotBytes) {
    EXPECT_EQ(cp932::leftChars("会議の予定です", 5), "会議の予定");
    EXPECT_EQ(cp932::leftChars("abcdefg", 5), "abcde");
    EXPECT_EQ(cp932::leftChars("ab", 5), "ab");
    EXPECT_EQ(cp932::leftChars("a😀bcdef", 3), "a😀b");
    EXPECT_EQ(cp932::leftChars("", 5), "");
    // A cut-off UTF-8 sequence at the end is not read past.
    EXPECT_EQ(cp932::leftChars("a\xE4", 5), "a\xE4");
}

TEST(Cp932, TrimRightRemovesOnlyTrailingBlanks) {
    EXPECT_EQ(cp932::trimRight("会議      "), "会議");
    EXPECT_EQ(cp932::trimRight("  a b  "), "  a b");
    EXPECT_EQ(cp932::trimRight("    "), "");
}

TEST(Cp932, LeadAndTrailBytes) {
    EXPECT_TRUE(cp932::isLeadByte(0x81));
    EXPECT_TRUE(cp932::isLeadByte(0x9F));
    EXPECT_TRUE(cp932::isLeadByte(0xE0));
    EXPECT_TRUE(cp932::isLeadByte(0xFC));
    EXPECT_FALSE(cp932::isLeadByte(0x80));
    EXPECT_FALSE(cp932::isLeadByte(0xA0));
    EXPECT_FALSE(cp932::isLeadByte(0xB1));  // half-width katakana
    EXPECT_FALSE(cp932::isLeadByte(0xFD));
    EXPECT_TRUE(cp932::isTrailByte(0x40));
    EXPECT_TRUE(cp932::isTrailByte(0x5C));
    EXPECT_TRUE(cp932::isTrailByte(0xFC));
    EXPECT_FALSE(cp932::isTrailByte(0x7F));
    EXPECT_FALSE(cp932::isTrailByte(0x20));
}

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_SANITIZERS
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_SANITIZERS
#endif
#endif

#ifndef _WIN32
// The converter is loaded from a gconv module at its first use; when it cannot be (here: no
// file descriptor is left to open it with), the conversion fails as a DiaryError that the
// error report shows, not as an exception that ends the program. Run in a process of its
// own, where the module has not been loaded yet.
TEST(Cp932DeathTest, AConverterThatCannotBeOpenedIsADiaryError) {
#ifdef UNDER_SANITIZERS
    // The sanitizers' runtime opens descriptors of its own (a pipe to probe memory before a
    // report), so without any left it reports its own failure; the plain build runs this.
    GTEST_SKIP() << "needs file descriptors that the sanitizers' runtime would take";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = 0;
            ::setrlimit(RLIMIT_NOFILE, &limit);
            int failures = 0;
            for (const auto& convert :
                 {+[] { (void)cp932::encode("日記"); }, +[] { (void)cp932::decode("\x93\xFA"); }}) {
                try {
                    convert();
                } catch (const DiaryError& e) {
                    if (e.number() != 0 &&
                        e.description().find("iconv_open") != std::string::npos &&
                        e.description().find("errno") != std::string::npos)
                        ++failures;
                }
            }
            std::_Exit(failures == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace diary
