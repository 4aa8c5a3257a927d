#include "search/stored_spellings.h"

#include <algorithm>
#include <cstdint>

#include "search/text_fold.h"
#include "text/cp932.h"

namespace diary::search {
namespace {

// The first UTF-8 character of a folded text ("" for an empty one).
std::string_view firstCharacter(std::string_view utf8) {
    if (utf8.empty()) return {};
    const auto lead = static_cast<unsigned char>(utf8[0]);
    const std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
    return utf8.substr(0, std::min(n, utf8.size()));
}

// A first character's UTF-8 bytes as one number, for a table that is sorted and searched
// without comparing strings.
std::uint32_t characterKey(std::string_view character) {
    std::uint32_t key = 0;
    for (const char c : character) key = key << 8 | static_cast<unsigned char>(c);
    return key;
}

// Whether a folded character is a kana (hiragana or katakana, full or half width), the only
// characters a voicing mark after them can join.
bool isKana(std::string_view character) {
    const std::uint32_t key = characterKey(character);
    return (key >= characterKey("\u3041") && key <= characterKey("\u30FF")) ||
           (key >= characterKey("\uFF66") && key <= characterKey("\uFF9F"));
}

struct Spelling {
    std::uint32_t character = 0;  // characterKey of the fold's first character
    std::uint16_t bytes = 0;      // the stored bytes, the lead byte high
    bool single = false;          // one byte (in the low half of `bytes`)
    auto operator<=>(const Spelling&) const = default;
};

struct Spellings {
    std::vector<Spelling> sorted;  // by character
    std::string undecodable;       // what the fold of bytes that do not decode starts with
};

// Every character of code page 932, decoded and folded once (about 11,000, at the first
// search of a run).
const Spellings& spellings() {
    static const Spellings table = [] {
        Spellings t;
        t.undecodable = firstCharacter(foldText(cp932::decode("\x81")));
        t.sorted.reserve(12000);
        std::string folded;
        const auto add = [&](const std::string& bytes) {
            const std::string text = cp932::decode(bytes);
            folded.clear();
            appendFolded(folded, text);
            const std::string_view alone = firstCharacter(folded);
            if (alone == t.undecodable) return;
            const auto b0 = static_cast<unsigned char>(bytes[0]);
            Spelling spelling{characterKey(alone), 0, bytes.size() == 1};
            spelling.bytes = static_cast<std::uint16_t>(
                spelling.single ? b0 : b0 << 8 | static_cast<unsigned char>(bytes[1]));
            t.sorted.push_back(spelling);
            if (!isKana(alone)) return;
            for (const char* mark : {"\uFF9E", "\uFF9F"}) {
                const std::string joined = foldText(text + mark);
                if (firstCharacter(joined) != alone) {
                    Spelling withMark = spelling;
                    withMark.character = characterKey(firstCharacter(joined));
                    t.sorted.push_back(withMark);
                }
            }
        };
        for (int b = 0x01; b <= 0xFF; ++b) {
            if (!cp932::isLeadByte(static_cast<unsigned char>(b)))
                add(std::string(1, static_cast<char>(b)));
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!cp932::isLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (cp932::isTrailByte(static_cast<unsigned char>(trail)))
                    add({static_cast<char>(lead), static_cast<char>(trail)});
            }
        }
        std::sort(t.sorted.begin(), t.sorted.end());
        return t;
    }();
    return table;
}

}  // namespace

StoredSpellings::StoredSpellings(std::string_view word) {
    const std::string_view first = firstCharacter(word);
    const Spellings& table = spellings();
    if (first.empty() || first == table.undecodable) return;
    known_ = true;
    const std::uint32_t key = characterKey(first);
    const auto forms = std::equal_range(
        table.sorted.begin(), table.sorted.end(), Spelling{key},
        [](const Spelling& a, const Spelling& b) { return a.character < b.character; });
    for (auto it = forms.first; it != forms.second; ++it) {
        if (it->single) {
            single_.set(it->bytes);
        } else {
            pair_.set(it->bytes);
        }
    }
}

bool StoredSpellings::heldBy(std::string_view stored) const {
    if (!known_) return true;
    // Character by character, as the text decodes: a lead byte and a possible trail byte
    // after it are one character, any other byte is one alone. So a byte that stands second
    // in a character is never taken for a character of its own.
    const std::size_t n = stored.size();
    for (std::size_t i = 0; i < n;) {
        const auto b0 = static_cast<unsigned char>(stored[i]);
        if (cp932::isLeadByte(b0) && i + 1 < n) {
            const auto b1 = static_cast<unsigned char>(stored[i + 1]);
            if (cp932::isTrailByte(b1)) {
                if (pair_[b0 << 8 | b1]) return true;
                i += 2;
                continue;
            }
        }
        if (single_[b0]) return true;
        ++i;
    }
    return false;
}

bool mayHoldAll(std::string_view stored, const std::vector<StoredSpellings>& words) {
    for (const StoredSpellings& word : words) {
        if (!word.heldBy(stored)) return false;
    }
    return true;
}

}  // namespace diary::search
