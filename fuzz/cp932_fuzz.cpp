// The code page 932 codec on any bytes, both ways: decoding gives UTF-8 that encodes and
// decodes again to itself, a field is exactly its width and never ends in half a
// double-byte character, and cutting characters gives a prefix.

#include "fuzz_support.h"
#include "text/cp932.h"

namespace {

// True when `bytes` ends inside a double-byte character.
bool endsInLeadByte(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (diary::cp932::isLeadByte(static_cast<unsigned char>(bytes[i]))) {
            if (i + 1 == bytes.size()) return true;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fz = diary::fuzz;
    namespace cp = diary::cp932;
    const std::string_view bytes = fz::textOf(data, size);
    fz::expectOnlyDiaryErrors([&] {
        const std::string utf8 = cp::decode(bytes);
        if (cp::decode(cp::encode(utf8)) != utf8)
            fz::fault("decoded text does not survive encoding");
        for (std::size_t width :
             {std::size_t{0}, std::size_t{1}, std::size_t{10}, std::size_t{40}}) {
            const std::string field = cp::toField(utf8, width);
            if (field.size() != width) fz::fault("a field is not its width");
            if (endsInLeadByte(field)) fz::fault("a field ends in half a character");
        }
        const std::string left = cp::leftChars(utf8, size % 7);
        if (utf8.compare(0, left.size(), left) != 0) fz::fault("leftChars is no prefix");
    });
    // The bytes taken as UTF-8, valid or not.
    fz::expectOnlyDiaryErrors([&] {
        const std::string encoded = cp::encode(bytes);
        (void)cp::decode(encoded);
        (void)cp::toField(bytes, 40);
        (void)cp::leftChars(bytes, 5);
        (void)cp::trimRight(bytes);
    });
    return 0;
}
