#include "base/palette.h"

#include <array>

namespace diary {

std::optional<Rgb> paletteColor(int code) {
    static constexpr std::array<Rgb, 16> kPalette{{
        {0, 0, 0},
        {0, 0, 128},
        {0, 128, 0},
        {0, 128, 128},
        {128, 0, 0},
        {128, 0, 128},
        {128, 128, 0},
        {192, 192, 192},
        {128, 128, 128},
        {0, 0, 255},
        {0, 255, 0},
        {0, 255, 255},
        {255, 0, 0},
        {255, 0, 255},
        {255, 255, 0},
        {255, 255, 255},
    }};
    if (code < 0 || code > 15) return std::nullopt;
    return kPalette[static_cast<std::size_t>(code)];
}

}  // namespace diary
