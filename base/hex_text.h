#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace diary {

// Bytes as lower-case hex digits, two per byte, and back; nullopt for text of an odd
// length or with a character that is no hex digit.
std::string toHex(std::string_view bytes);
std::optional<std::string> fromHex(std::string_view hex);

}  // namespace diary
