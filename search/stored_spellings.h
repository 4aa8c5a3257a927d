#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

// The diary stores its texts in code page 932 and the search compares folded UTF-8
// (text_fold.h). Decoding and folding every stored text costs more than reading the
// files; a text whose bytes cannot hold a word need not be decoded at all.
namespace diary::search {

// The code page 932 spellings (one or two bytes each) of the folded character that a word
// starts with: every character whose fold is that character, also where a voicing mark
// after it makes it that character (ｶ and か before ﾞ fold to が). A stored text that holds
// the word holds one of these byte strings. None are known (any text may hold the word)
// for a character that undecodable bytes fold to, and for an empty word.
class StoredSpellings {
  public:
    explicit StoredSpellings(std::string_view word);

    // Whether the stored bytes hold one of the spellings (true when none are known): false
    // means that the text cannot hold the word.
    bool heldBy(std::string_view stored) const;

  private:
    bool known_ = false;
    // The forms as one lookup per byte and per pair of bytes, so that the stored text is
    // looked through once whatever number of forms there are.
    std::bitset<256> single_;
    std::bitset<65536> pair_;
};

// Whether the stored bytes hold a spelling of each word: false means that the text cannot
// hold every word.
bool mayHoldAll(std::string_view stored, const std::vector<StoredSpellings>& words);

}  // namespace diary::search
