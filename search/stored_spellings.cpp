#include "search/stored_spellings.h"

#include <map>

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

struct Spellings {
    std::map<std::string, std::vector<std::string>, std::less<>> byCharacter;
    std::string undecodable;  // what the fold of bytes that do not decode starts with
};

// Every character of code page 932, decoded and folded once (about 11,000, a few
// milliseconds, at the first search of a run).
const Spellings& spellings() {
    static const Spellings table = [] {
        Spellings t;
        t.undecodable = firstCharacter(foldText(cp932::decode("\x81")));
        const auto add = [&](const std::string& bytes) {
            const std::string text = cp932::decode(bytes);
            const std::string alone = foldText(text);
            if (firstCharacter(alone) == t.undecodable) return;
            t.byCharacter[std::string(firstCharacter(alone))].push_back(bytes);
            for (const char* mark : {"\uFF9E", "\uFF9F"}) {
                const std::string joined = foldText(text + mark);
                if (firstCharacter(joined) != firstCharacter(alone))
                    t.byCharacter[std::string(firstCharacter(joined))].push_back(bytes);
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
    const auto it = table.byCharacter.find(first);
    if (it == table.byCharacter.end()) return;
    for (const std::string& form : it->second) {
        const auto b0 = static_cast<unsigned char>(form[0]);
        if (form.size() == 1) {
            single_.set(b0);
        } else {
            pair_.set(b0 << 8 | static_cast<unsigned char>(form[1]));
        }
    }
}

bool StoredSpellings::heldBy(std::string_view stored) const {
    if (!known_) return true;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(stored[i]);
        if (single_[b0]) return true;
        if (i + 1 < stored.size() && pair_[b0 << 8 | static_cast<unsigned char>(stored[i + 1])])
            return true;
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
