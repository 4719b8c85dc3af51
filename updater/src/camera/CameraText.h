#pragma once
// Text as cameras send it: UTF-16 product identifiers and the UTF-8 fields of INQUIRY data.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zordc {

// UTF-16 in the given byte order to code points; an unpaired surrogate becomes U+FFFD, an odd
// last byte is left out.
std::u32string decodeUtf16(const std::uint8_t* bytes, std::size_t length, std::endian order);
// Without blanks, tabs, line ends and NUL padding at both ends.
std::string trimWhitespace(const std::string& text);

}  // namespace zordc
