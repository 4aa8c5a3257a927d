#include "printing/papers.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace diary::printing {
namespace {

constexpr std::array<Paper, 9> kPapers{{
    {"A4", "A4", 210, 297, false},
    {"A5", "A5", 148, 210, false},
    {"B5", "B5 (JIS)", 182, 257, false},
    {"JIS-B4", "B4 (JIS)", 257, 364, false},
    {"A3", "A3", 297, 420, false},
    {"Letter", "レター", 215.9, 279.4, false},
    {"bible", "バイブル (95×171 mm)", 95, 171, true},
    {"mini6", "ミニ6穴 (80×126 mm)", 80, 126, true},
    {"M5", "M5 (62×105 mm)", 62, 105, true},
}};

bool sameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::span<const Paper> papers() {
    return kPapers;
}

std::optional<Paper> paperNamed(std::string_view key) {
    for (const Paper& p : kPapers)
        if (sameKey(p.key, key)) return p;
    return std::nullopt;
}

const Paper& a4Paper() {
    return kPapers[0];
}

}  // namespace diary::printing
