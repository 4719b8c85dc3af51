#pragma once
// Text as cameras send it: UTF-16 product identifiers and the UTF-8 fields of INQUIRY data.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zordc {

// Big-endian UTF-16 to code points; an unpaired surrogate becomes U+FFFD.
std::u32string decodeUtf16BigEndian(const std::uint8_t* bytes, std::size_t length);
std::string toUtf8(const std::u32string& text);
bool isValidUtf8(const std::string& bytes);
// Code points of UTF-8 text; a malformed byte becomes U+FFFD.
std::u32string fromUtf8(const std::string& text);
// Without blanks, tabs, line ends and NUL padding at both ends.
std::string trimWhitespace(const std::string& text);

}  // namespace zordc
