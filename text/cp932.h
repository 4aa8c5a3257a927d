#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text in files is Windows code page 932 (Shift-JIS with the NEC and IBM rows); in
// memory it is UTF-8.
namespace diary::cp932 {

// UTF-8 -> CP932 bytes. A character CP932 cannot hold is written as "?" (0x3F), as
// Windows does; invalid UTF-8 bytes likewise.
std::string encode(std::string_view utf8);

// CP932 bytes -> UTF-8. Trailing blanks are kept. A byte sequence that is no CP932
// character (a lone lead byte at the end, an unassigned code) reads as "?".
std::string decode(std::string_view bytes);

// A fixed-width field: the text encoded, cut at `width` bytes without splitting a
// double-byte character, and padded with blanks to exactly `width` bytes.
std::string toField(std::string_view utf8, std::size_t width);

// True for the first byte of a double-byte CP932 character. Inline: a search looks at every
// byte of the diary's texts with it.
inline bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// True for a byte that may stand second in a double-byte character (0x40-0x7E, 0x80-0xFC).
inline bool isTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// The first `count` characters (code points) of a UTF-8 text, or all of it.
std::string leftChars(std::string_view utf8, std::size_t count);

// The text without its trailing blanks.
std::string trimRight(std::string_view text);

}  // namespace diary::cp932
