#include "app/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/diary_error.h"

namespace diary {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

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

double parsePrefix(std::string_view text, std::size_t length) {
    return std::strtod(std::string(text.substr(0, length)).c_str(), nullptr);
}

}  // namespace

std::int16_t roundToInt16(double value) {
    if (!std::isfinite(value)) throw DiaryError(err::Overflow);
    const double rounded = std::nearbyint(value);  // default rounding: halves to even
    if (rounded < -32768.0 || rounded > 32767.0) throw DiaryError(err::Overflow);
    return static_cast<std::int16_t>(rounded);
}

std::int16_t toInt16(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    const std::string_view body = text.substr(b, e - b);
    const std::size_t n = numberPrefixLength(body);
    if (n == 0 || n != body.size()) throw DiaryError(err::TypeMismatch);
    return roundToInt16(parsePrefix(body, n));
}

double leadingNumber(std::string_view text) {
    std::size_t b = 0;
    while (b < text.size() && isBlank(text[b])) ++b;
    const std::string_view body = text.substr(b);
    const std::size_t n = numberPrefixLength(body);
    return n == 0 ? 0.0 : parsePrefix(body, n);
}

long long roundHalfAwayFromZero(double value) { return std::llround(value); }

std::string plainNumberText(double value) {
    char buf[64];
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    } else {
        std::snprintf(buf, sizeof buf, "%.15g", value);
    }
    return buf;
}

}  // namespace diary
