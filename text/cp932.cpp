#include "text/cp932.h"

#include "base/diary_error.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace diary::cp932 {
namespace {

std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

#ifdef _WIN32

// Windows has no iconv: the system's own code page 932 tables do the work, one character
// at a time so that every bad character becomes one "?", exactly as with iconv.

// Decodes one UTF-8 character at the start of `text`. Returns the number of bytes it
// takes; `cp` is -1 for an invalid sequence (then the count is the bytes to skip).
std::size_t nextCodePoint(std::string_view text, long& cp) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t n = utf8Length(lead);
    if (n == 1) {
        cp = lead < 0x80 ? static_cast<long>(lead) : -1;
        return 1;
    }
    long value = lead & (0xFF >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            cp = -1;
            return i;
        }
        value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    static constexpr long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid =
        value >= kSmallest[n] && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    cp = valid ? value : -1;
    return n;
}

void appendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Characters that the JIS tables and the code page 932 tables give different code points
// for the same glyph; both spellings are written with the code page's byte pair, as
// glibc's CP932 converter does on Linux.
long cp932Spelling(long cp) {
    switch (cp) {
        case 0x301C:
            return 0xFF5E;  // WAVE DASH -> FULLWIDTH TILDE
        case 0x2016:
            return 0x2225;  // DOUBLE VERTICAL LINE -> PARALLEL TO
        case 0x2212:
            return 0xFF0D;  // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS
        case 0x00A2:
            return 0xFFE0;  // CENT SIGN
        case 0x00A3:
            return 0xFFE1;  // POUND SIGN
        case 0x00AC:
            return 0xFFE2;  // NOT SIGN
        case 0x2014:
            return 0x2015;  // EM DASH -> HORIZONTAL BAR
        case 0x00A5:
            return 0x5C;  // YEN SIGN -> the byte 0x5C
        case 0x203E:
            return 0x7E;  // OVERLINE -> the byte 0x7E
        default:
            return cp;
    }
}

#else

// One iconv conversion descriptor per direction and thread; iconv_open is not cheap.
// iconv_open fails when the system cannot load the code page's converter (a gconv module
// missing, no file descriptor left): that is a DiaryError like any failure of the
// platform, so the operation that needed the text reports it before it changes a file.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw systemError(errno, std::string("iconv_open ") + from + " -> " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; at an unconvertible or invalid sequence, appends `replacement` and
    // skips the `skip(rest)` bytes of the bad character.
    template <class Skip>
    std::string run(std::string_view in, std::string_view replacement, Skip skip) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
        std::string out;
        out.reserve(in.size() * 2 + 8);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[256];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            const int error = errno;  // append may allocate, and allocation may touch errno
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r != static_cast<std::size_t>(-1)) continue;
            if (error == E2BIG) continue;
            // EILSEQ or EINVAL (incomplete sequence at the end)
            out.append(replacement);
            const std::size_t n = std::min(srcLeft, skip(std::string_view(src, srcLeft)));
            src += n;
            srcLeft -= n;
        }
        return out;
    }

  private:
    iconv_t cd_;
};

#endif

}  // namespace

#ifdef _WIN32

std::string encode(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        long cp = 0;
        i += nextCodePoint(utf8.substr(i), cp);
        if (cp < 0) {
            out += '?';
            continue;
        }
        cp = cp932Spelling(cp);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        wchar_t units[2];
        int unitCount = 1;
        if (cp >= 0x10000) {
            units[0] = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
            units[1] = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            unitCount = 2;
        } else {
            units[0] = static_cast<wchar_t>(cp);
        }
        char bytes[8];
        BOOL usedDefault = FALSE;
        const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, units, unitCount, bytes,
                                          sizeof bytes, nullptr, &usedDefault);
        if (n <= 0 || usedDefault) {
            out += '?';
        } else {
            out.append(bytes, static_cast<std::size_t>(n));
        }
    }
    return out;
}

std::string decode(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        std::size_t n = 1;
        if (isLeadByte(b)) {
            // A lead byte without a possible trail byte is bad alone (see the Linux branch).
            if (i + 1 >= bytes.size() || !isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
                out += '?';
                ++i;
                continue;
            }
            n = 2;
        } else if (b == 0x80 || b == 0xA0 || b >= 0xFD) {
            // Windows maps these to private-use code points; they are no characters.
            out += '?';
            ++i;
            continue;
        }
        wchar_t unit[2];
        const int r = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data() + i,
                                          static_cast<int>(n), unit, 2);
        if (r == 1) {
            appendUtf8(out, static_cast<unsigned long>(unit[0]));
        } else {
            out += '?';
        }
        i += n;
    }
    return out;
}

#else

std::string encode(std::string_view utf8) {
    thread_local Converter toCp932("CP932", "UTF-8");
    return toCp932.run(utf8, "?", [](std::string_view rest) {
        // Skip one whole UTF-8 character, or one byte of an invalid sequence.
        const std::size_t n = utf8Length(static_cast<unsigned char>(rest[0]));
        for (std::size_t i = 1; i < n; ++i) {
            if (i >= rest.size() || (static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return i;
        }
        return n;
    });
}

std::string decode(std::string_view bytes) {
    thread_local Converter fromCp932("UTF-8", "CP932");
    return fromCp932.run(bytes, "?", [](std::string_view rest) {
        // An unassigned pair is one bad character; a lead byte followed by a byte that can
        // never be a trail byte (a blank, a line end) is bad alone, so that byte survives.
        const auto b = static_cast<unsigned char>(rest[0]);
        if (!isLeadByte(b) || rest.size() < 2) return std::size_t{1};
        return isTrailByte(static_cast<unsigned char>(rest[1])) ? std::size_t{2} : std::size_t{1};
    });
}

#endif

std::string toField(std::string_view utf8, std::size_t width) {
    std::string bytes = encode(utf8);
    std::size_t cut = 0;
    while (cut < bytes.size()) {
        const std::size_t len = isLeadByte(static_cast<unsigned char>(bytes[cut])) ? 2 : 1;
        if (cut + len > width) break;
        cut += len;
    }
    bytes.resize(cut);
    bytes.append(width - cut, ' ');
    return bytes;
}

std::string leftChars(std::string_view utf8, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < utf8.size(); ++n) {
        i += utf8Length(static_cast<unsigned char>(utf8[i]));
    }
    return std::string(utf8.substr(0, std::min(i, utf8.size())));
}

std::string trimRight(std::string_view text) {
    std::size_t e = text.size();
    while (e > 0 && text[e - 1] == ' ') --e;
    return std::string(text.substr(0, e));
}

}  // namespace diary::cp932
