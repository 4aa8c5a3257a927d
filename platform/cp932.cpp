#include "platform/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace diary::cp932 {
namespace {

// One iconv conversion descriptor per direction and thread; iconv_open is not cheap.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " -> " + to);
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

std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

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
