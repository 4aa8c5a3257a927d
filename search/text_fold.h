#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text form in which search compares: two texts that a Japanese reader takes for the
// same word fold to the same bytes.
namespace diary::search {

// Folds UTF-8 text for comparison, one character at a time:
// - full-width ASCII (Ａ, ０, ！) becomes ASCII, the ideographic blank a plain blank;
// - half-width katakana becomes full-width, a following half-width (or combining) voicing
//   mark joining its kana (ｶﾞ -> ガ, ﾊﾟ -> パ);
// - katakana becomes hiragana (ガ -> が);
// - Latin, Greek and Cyrillic capitals become small letters;
// - the characters that code page 932 and the JIS tables spell with different code points
//   (〜 and ～, − and －, ‖ and ∥, ¥ and ￥ ...) become one spelling, so a typed query
//   finds text read back from the files.
// Invalid UTF-8 bytes fold to U+FFFD.
std::string foldText(std::string_view utf8);
// The same, appended to `out`.
void appendFolded(std::string& out, std::string_view utf8);

// The words of a query: the folded query split at blanks (ASCII or full-width) and other
// white space; empty words dropped.
std::vector<std::string> queryWords(std::string_view query);

// True when every word occurs in the folded text (and there is at least one word).
bool containsAll(std::string_view foldedText, const std::vector<std::string>& words);

}  // namespace diary::search
