/*
 * Turns the raw bytes of camera text into code points and strips padding from byte strings, both
 * without failing on malformed input.
 */
#include "CameraText.h"

#include "core/Bytes.h"

namespace zordc {

std::u32string decodeUtf16(const std::uint8_t* bytes, std::size_t length, std::endian order) {
    std::u32string out;
    const core::ByteReader in(bytes, length, order);
    for (std::uint64_t i = 0; auto unit = in.u16At(i); i += 2) {
        const char32_t u = *unit;
        if (u >= 0xD800 && u <= 0xDBFF) {
            const auto low = in.u16At(i + 2);
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra step keeps
                // the low half from being read again.
                out.push_back(0x10000 + ((u - 0xD800) << 10) + (*low - 0xDC00));
                i += 2;
                continue;
            }
        }
        out.push_back(u >= 0xD800 && u <= 0xDFFF ? char32_t(0xFFFD) : u);
    }
    return out;
}

std::string trimWhitespace(const std::string& text) {
    // The explicit length keeps the NUL in the set.
    static const std::string blanks(" \t\r\n\v\f\0", 7);
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace zordc
