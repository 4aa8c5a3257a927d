#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/diary_error.h"

namespace diary {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the number at the start of text (sign, digits, decimal point, exponent),
// 0 when there is none.
std::size_t numberPrefixLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

// Reads the number that numberPrefixLength found. from_chars, unlike strtod, ignores the
// C locale, which the Qt application sets from the user's environment: a decimal comma
// locale must not change what "21.5" means.
double parsePrefix(std::string_view text, std::size_t length) {
    std::string_view body = text.substr(0, length);
    bool negative = false;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Too large gives infinity (an overflow for the callers), too small gives 0.
        const auto e = body.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

}  // namespace

std::int16_t roundToInt16(double value) {
    if (!std::isfinite(value)) throw DiaryError(err::Overflow);
    const double rounded = std::nearbyint(value);  // default rounding: halves to even
    if (rounded < -32768.0 || rounded > 32767.0) throw DiaryError(err::Overflow);
    return static_cast<std::int16_t>(rounded);
}

std::optional<double> parseNumber(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    const std::string_view body = text.substr(b, e - b);
    const std::size_t n = numberPrefixLength(body);
    if (n == 0 || n != body.size()) return std::nullopt;
    return parsePrefix(body, n);
}

std::int16_t toInt16(std::string_view text) {
    const std::optional<double> value = parseNumber(text);
    if (!value) throw DiaryError(err::TypeMismatch);
    return roundToInt16(*value);
}

double leadingNumber(std::string_view text) {
    std::size_t b = 0;
    while (b < text.size() && isBlank(text[b])) ++b;
    const std::string_view body = text.substr(b);
    const std::size_t n = numberPrefixLength(body);
    return n == 0 ? 0.0 : parsePrefix(body, n);
}

long long roundHalfAwayFromZero(double value) {
    // llround has no result for NaN or values beyond 64 bits; such values never come from
    // the diary's fields, so they are reported as an overflow rather than left undefined.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) throw DiaryError(err::Overflow);
    return std::llround(value);
}

std::string plainNumberText(double value) {
    // to_chars: always a decimal point, whatever the C locale says.
    char buf[64];
    std::to_chars_result r{};
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    } else {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    }
    return std::string(buf, r.ptr);
}

std::uint64_t stableHash(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace diary
