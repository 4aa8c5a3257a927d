#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace diary {

// A text read as a number with optional blanks around it, rounded to the nearest whole
// number with halves to even, into 16 bits: "8.4" -> 8, "21.5" -> 22, " 12 " -> 12.
// Error 13 for a text that is no number (the empty text too), error 6 beyond -32768..32767.
std::int16_t toInt16(std::string_view text);

// A text read as a number with optional blanks (space, tab) around it: sign, digits with
// an optional decimal point, optional exponent. nullopt for a text that is no number.
std::optional<double> parseNumber(std::string_view text);

// The same rounding for a number already in hand (error 6 beyond 16 bits).
std::int16_t roundToInt16(double value);

// The number that a text begins with, leading blanks skipped; 0 when it begins with no
// number: "08.4" -> 8.4, " 12x" -> 12, "abc" -> 0, "" -> 0.
double leadingNumber(std::string_view text);

// The pattern "#0": the nearest whole number, halves away from zero (27.5 -> 28,
// -27.5 -> -28).
long long roundHalfAwayFromZero(double value);

// A number written as plain decimal text without blanks: 8 -> "8", 8.4 -> "8.4".
std::string plainNumberText(double value);

// FNV-1a, 64 bits: a hash of bytes that is the same on every platform and every run, to
// name a text in a file without writing the text itself.
std::uint64_t stableHash(std::string_view bytes);

}  // namespace diary
