#pragma once

#include <optional>
#include <span>
#include <string_view>

// The papers the planner pages are printed on: office sizes, and the refills of paper
// planners, which are printed on the refill itself or centred on an A4 sheet with crop
// marks to cut them out. Sizes in millimetres, portrait (width <= height).
namespace diary::printing {

struct Paper {
    const char* key;    // the command line's name: "A4", "B5", "JIS-B4", "bible", ...
    const char* label;  // what the print settings show, UTF-8
    double widthMm, heightMm;
    bool refill;  // a planner refill, smaller than every office paper
};

// A4, A5, B5 (JIS, 182 x 257 mm: a Japanese "B5" is JIS, not ISO's 176 x 250), B4 (JIS),
// A3, Letter, then the refills バイブル (95 x 171), ミニ6穴 (80 x 126) and M5 (62 x 105).
std::span<const Paper> papers();
// The paper of a command-line name, letter case ignored; nullopt for an unknown name.
std::optional<Paper> paperNamed(std::string_view key);
// The sheet a refill is centred on when it is not printed on the refill itself.
const Paper& a4Paper();

}  // namespace diary::printing
