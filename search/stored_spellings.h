#pragma once

#include <string>
#include <string_view>
#include <vector>

// The diary stores its texts in code page 932 and the search compares folded UTF-8
// (text_fold.h). Decoding and folding every stored text costs more than reading the
// files; a text whose bytes cannot hold a word need not be decoded at all.
namespace diary::search {

// The code page 932 spellings (one or two bytes each) of the folded character that
// `word` starts with: every character whose fold is that character, also where a voicing
// mark after it makes it that character (ｶ and か before ﾞ fold to が). A stored text that
// holds a word holds one of these byte strings. nullptr when the bytes tell nothing: for a
// character that undecodable bytes fold to, and for an empty word.
const std::vector<std::string>* storedSpellingsOfFirstCharacter(std::string_view word);

// Whether the stored bytes hold one of the spellings of each word's first character (true
// for a word without spellings): false means that the text cannot hold every word.
bool mayHoldAll(std::string_view stored,
                const std::vector<const std::vector<std::string>*>& spellings);

}  // namespace diary::search
