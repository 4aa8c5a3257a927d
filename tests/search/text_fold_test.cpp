#include "search/text_fold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace diary::search {
namespace {

struct MatchCase {
    const char* name;
    const char* text;
    const char* query;
    bool found;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class QueryMatches : public ::testing::TestWithParam<MatchCase> {};

TEST_P(QueryMatches, AsAReaderWouldSee) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(containsAll(foldText(c.text), queryWords(c.query)), c.found)
        << "text \"" << c.text << "\" query \"" << c.query << "\"";
}

const MatchCase kMatchCases[] = {
    // Case
    {"AsciiCaseBothWays", "Meeting with ABC", "abc MEETING", true},
    {"FullWidthCapitalAgainstSmall", "ＡＢＣ商事", "abc", true},
    {"GreekAndCyrillicCase", "Ωмега", "ωМЕГА", true},
    // Widths
    {"FullWidthDigits", "会議室３０２", "302", true},
    {"HalfWidthDigitsAgainstFullWidthQuery", "room 302", "ｒｏｏｍ　３０２", true},
    {"FullWidthPunctuation", "（株）", "(株)", true},
    {"HalfWidthKatakana", "ｶﾗｵｹ", "カラオケ", true},
    {"HalfWidthVoicedKana", "ｶﾞｯｺｳ", "ガッコウ", true},
    {"HalfWidthSemiVoicedKana", "ﾊﾟｰﾃｨｰ", "パーティー", true},
    {"VoicedIsNotUnvoiced", "ｶﾞｯｺｳ", "カッコウ", false},
    {"SemiVoicedIsNotVoiced", "パン", "バン", false},
    {"HalfWidthVuAndWo", "ｳﾞｨｵﾗ ｦﾞ", "ヴィオラ ヺ", true},
    {"CombiningVoicedMark", "か\u3099っこう", "がっこう", true},
    {"MarkAfterNoKanaStaysAMark", "Aﾞ", "a゛", true},
    {"HalfWidthPunctuationAndLongVowel", "｢ｺｰﾋｰ｣､", "「コーヒー」、", true},
    // Kana
    {"HiraganaFindsKatakana", "ハイシャ", "はいしゃ", true},
    {"KatakanaFindsHiragana", "はいしゃ", "ハイシャ", true},
    {"SmallKanaStaySmall", "ハイシヤ", "はいしゃ", false},
    {"HalfWidthKatakanaFindsHiragana", "ﾊｲｼｬ", "はいしゃ", true},
    {"IterationMarks", "いすゞ ヽ", "イスヾ ゝ", true},
    // Spellings that code page 932 reads back differently from how they are typed
    {"WaveDashAgainstFullWidthTilde", "9時～10時", "9時〜10時", true},
    {"MinusAgainstFullWidthHyphen", "－5度", "−5度", true},
    {"YenSignAgainstStoredBackslash", "\\500", "¥500", true},
    {"FullWidthYen", "￥500", "¥500", true},
    // Several words
    {"AllWordsInAnyOrder", "歯医者 10時 予約", "予約 歯医者", true},
    {"OneWordMissing", "歯医者 10時 予約", "歯医者 キャンセル", false},
    {"FullWidthBlankSeparatesWords", "歯医者の予約", "予約　歯医者", true},
    {"RunsOfBlanksAndTabs", "歯医者の予約", "  予約 \t　 歯医者  ", true},
    {"WordsMayOverlapInTheText", "abc", "ab bc", true},
    // CJK inside ASCII
    {"CjkInsideAscii", "meeting会議room", "ING会議R", true},
    {"AsciiInsideCjk", "第3四半期", "3四", true},
    {"KanjiIsExact", "会議", "会話", false},
    // Nothing to look for
    {"EmptyQueryFindsNothing", "anything", "", false},
    {"BlankQueryFindsNothing", "a b", " 　 ", false},
};

INSTANTIATE_TEST_SUITE_P(Fold, QueryMatches, ::testing::ValuesIn(kMatchCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FoldText, GivesOneSpellingPerCharacter) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"ＡＢＣ ａｂｃ ABC", "abc abc abc"},
        {"０１２３４５６７８９", "0123456789"},
        {"ｶﾞｷﾞｸﾞｹﾞｺﾞ ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ ﾊﾞﾎﾞ", "がぎぐげご ぱぴぷぺぽ ばぼ"},
        {"ﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞ ｻﾞｿﾞ ｳﾞ", "だぢづでど ざぞ ゔ"},
        {"ｧｨｩｪｫｬｭｮｯ", "ぁぃぅぇぉゃゅょっ"},
        {"ｱﾝ ﾜｦ ｰ", "あん わを ー"},
        {"ヴァ ヵヶ ヷ", "ゔぁ ゕゖ ヷ"},
        {"ﾜﾞ", "ヷ"},
        {"漢字 かな", "漢字 かな"},
        {"ﾞ", "゛"},
        {"ﾟ", "゜"},
        {"a\r\nb", "a\r\nb"},
    };
    for (const auto& c : cases) EXPECT_EQ(foldText(c.in), c.out) << c.in;
}

TEST(FoldText, InvalidBytesFoldToTheReplacementCharacter) {
    EXPECT_EQ(foldText("a\xFF"
                       "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(foldText("\xE4\xBC"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // cut three-byte character
    EXPECT_EQ(foldText("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong "/"
}

TEST(QueryWords, SplitsAtEveryKindOfBlank) {
    EXPECT_EQ(queryWords("歯医者　予約 Ａ"), (std::vector<std::string>{"歯医者", "予約", "a"}));
    EXPECT_TRUE(queryWords(" \t　\n").empty());
}

}  // namespace
}  // namespace diary::search
