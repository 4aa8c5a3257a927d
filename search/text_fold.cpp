#include "search/text_fold.h"

#include <cstdint>

namespace diary::search {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Reads one UTF-8 character at `at` and moves past it; a byte that starts no valid
// sequence reads as U+FFFD and is skipped alone.
char32_t nextChar(std::string_view s, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        ++at;
        return kReplacement;
    }
    if (at + length > s.size()) {
        ++at;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[at + i]);
        if ((b & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        value = (value << 6) | (b & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += length;
    return value;
}

// Writes c as UTF-8 at p and returns the end.
char* putUtf8(char* p, char32_t c) {
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return p;
}

// Half-width katakana and punctuation U+FF61..U+FF9F as their full-width forms; the two
// voicing marks at the end stand alone here (joining is done by the caller).
constexpr char16_t kHalfWidthKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3,  // ｡｢｣､･ｦｧｨ
    0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC,  // ｩｪｫｬｭｮｯｰ
    0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF,  // ｱｲｳｴｵｶｷｸ
    0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF,  // ｹｺｻｼｽｾｿﾀ
    0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD,  // ﾁﾂﾃﾄﾅﾆﾇﾈ
    0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF,  // ﾉﾊﾋﾌﾍﾎﾏﾐ
    0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9, 0x30EA,  // ﾑﾒﾓﾔﾕﾖﾗﾘ
    0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,          // ﾙﾚﾛﾜﾝﾞﾟ
};
static_assert(sizeof kHalfWidthKana / sizeof kHalfWidthKana[0] == 0xFF9F - 0xFF61 + 1);

enum class Mark { None, Voiced, SemiVoiced };

Mark voicingMark(char32_t c) {
    switch (c) {
        case 0xFF9E:  // ﾞ
        case 0x3099:  // combining voiced sound mark
            return Mark::Voiced;
        case 0xFF9F:  // ﾟ
        case 0x309A:  // combining semi-voiced sound mark
            return Mark::SemiVoiced;
        default:
            return Mark::None;
    }
}

// The folded kana `c` (hiragana after folding) with a voicing mark joined, or 0 when the
// kana takes no such mark.
char32_t joinMark(char32_t c, Mark mark) {
    const bool ka = c >= 0x304B && c <= 0x3062 && (c - 0x304B) % 2 == 0;  // か..ぢ
    const bool tsu = c == 0x3064 || c == 0x3066 || c == 0x3068;           // つ て と
    const bool ha = c >= 0x306F && c <= 0x307D && (c - 0x306F) % 3 == 0;  // は ひ ふ へ ほ
    if (mark == Mark::SemiVoiced) return ha ? c + 2 : 0;
    if (ka || tsu || ha) return c + 1;
    switch (c) {
        case 0x3046:
            return 0x3094;  // う -> ゔ
        case 0x309D:
            return 0x309E;  // ゝ -> ゞ
        case 0x308F:
            return 0x30F7;  // わ -> ヷ (no hiragana of its own)
        case 0x3090:
            return 0x30F8;  // ゐ -> ヸ
        case 0x3091:
            return 0x30F9;  // ゑ -> ヹ
        case 0x3092:
            return 0x30FA;  // を -> ヺ
        default:
            return 0;
    }
}

// One character folded on its own (voicing marks apart).
char32_t foldChar(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0xFF61 && c <= 0xFF9F) c = kHalfWidthKana[c - 0xFF61];
    if (c >= 0xFF01 && c <= 0xFF5E) return foldChar(c - 0xFEE0);  // full-width ASCII
    switch (c) {
        case 0x3000:
            return ' ';
        case 0x301C:  // 〜 WAVE DASH, which code page 932 reads back as ～
            return '~';
        case 0x2212:  // − MINUS SIGN, read back as －
            return '-';
        case 0x2016:  // ‖ read back as ∥
            return 0x2225;
        case 0x2014:  // — EM DASH, read back as ―
            return 0x2015;
        case 0x203E:  // ‾ OVERLINE, stored as the byte 0x7E
            return '~';
        case 0x00A5:  // ¥, stored as the byte 0x5C that reads back as a backslash
        case 0xFFE5:  // ￥
            return '\\';
        case 0xFFE0:
            return 0x00A2;  // ￠
        case 0xFFE1:
            return 0x00A3;  // ￡
        case 0xFFE2:
            return 0x00AC;  // ￢
        case 0xFFE3:
            return 0x00AF;  // ￣
        case 0xFFE4:
            return 0x00A6;  // ￤
        case 0x30FD:
            return 0x309D;  // ヽ -> ゝ
        case 0x30FE:
            return 0x309E;  // ヾ -> ゞ
        default:
            break;
    }
    if (c >= 0x30A1 && c <= 0x30F6) return c - 0x60;  // katakana -> hiragana
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

bool isBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::string foldText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    appendFolded(out, utf8);
    return out;
}

void appendFolded(std::string& out, std::string_view utf8) {
    // Folding never makes a character longer, except that a stray byte (1 byte) becomes
    // U+FFFD (3 bytes): three bytes per input byte always suffice.
    const std::size_t start = out.size();
    out.resize(start + 3 * utf8.size());
    char* p = out.data() + start;
    // The last folded character waits until the next one is known, so that a voicing mark
    // can still join it.
    char32_t pending = 0;
    bool havePending = false;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const char32_t raw = nextChar(utf8, at);
        const Mark mark = voicingMark(raw);
        if (mark != Mark::None && havePending) {
            if (const char32_t joined = joinMark(pending, mark)) {
                pending = joined;
                continue;
            }
        }
        if (havePending) p = putUtf8(p, pending);
        // A mark that joins nothing stands as the spacing mark ゛ or ゜.
        pending = mark == Mark::None ? foldChar(raw) : (mark == Mark::Voiced ? 0x309B : 0x309C);
        havePending = true;
    }
    if (havePending) p = putUtf8(p, pending);
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::vector<std::string> queryWords(std::string_view query) {
    const std::string folded = foldText(query);
    std::vector<std::string> words;
    std::string word;
    for (const char ch : folded) {
        if (isBlank(static_cast<unsigned char>(ch))) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

bool containsAll(std::string_view foldedText, const std::vector<std::string>& words) {
    if (words.empty()) return false;
    for (const auto& word : words) {
        if (foldedText.find(word) == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace diary::search
