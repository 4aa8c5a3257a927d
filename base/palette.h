#pragma once

#include <cstdint>
#include <optional>

// Colours as the diary's files and windows name them: the standard 16-colour palette of
// the colour codes, and the light fills of the entry blocks.
namespace diary {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The standard 16-colour palette: 0 black, 1 blue (0,0,128), 4 red (128,0,0),
// 12 bright red (255,0,0), 15 white, ...; nullopt outside 0..15.
std::optional<Rgb> paletteColor(int code);

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBrightRed{255, 0, 0};  // palette 12: Sundays and holidays
// The fills of entry blocks: light grey for black (code 0) and every other code, light red
// for red (code 4), light blue for blue (code 1). Light grey is also the fill colour that
// the week area keeps between two entries.
inline constexpr Rgb kLightGrey{192, 192, 192};
inline constexpr Rgb kLightRed{255, 192, 192};
inline constexpr Rgb kLightBlue{128, 128, 255};

}  // namespace diary
