#pragma once
// UTF-8, strictly: no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut
// short. Property lists, XML answers, string tables, typed and pasted text and the camera's text
// fields all come from outside and are checked, decoded, encoded, mended and walked here; nothing
// else looks at the bits of a byte to find where a character starts.
//
// Broken text is read as the Unicode standard recommends: each well-formed sequence is one code
// point, and so is each maximal subpart of an ill-formed one (the longest run of bytes that
// starts a well-formed sequence, or else a single byte), which decodes as one U+FFFD. "\xE6\x97z"
// is thus two code points, U+FFFD and 'z'; "\xC0\xAF" (an overlong '/') is two U+FFFD, since no
// well-formed sequence starts with 0xC0. Counting, walking and mending agree with decoding, so a
// caret, a cut or a count never lands inside what is drawn as one character.
//
// Offsets are byte offsets into the text. The boundaries are the offsets where a code point
// starts and the end of the text; an offset past the end is taken as the end.

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

bool isValidUtf8(std::string_view bytes);

// The code points of the text; a maximal subpart of an ill-formed sequence decodes as U+FFFD, so
// a broken text never hides the characters after it.
std::u32string decodeUtf8(std::string_view text);

// The text itself when it is valid; otherwise the text with each maximal subpart of an ill-formed
// sequence replaced by U+FFFD (what encoding the decoded text gives), the rest byte for byte.
std::string mendUtf8(std::string_view text);

// Every code point in its shortest form. Code points are not checked: the keyboard's function
// keys travel as private-use characters, and whatever the caller decoded goes back as it was.
std::string encodeUtf8(std::u32string_view text);
std::string encodeUtf8(char32_t c);

// The first boundary after offset (the end for an offset at or past it).
std::size_t nextCodePointBoundary(std::string_view text, std::size_t offset);
// The last boundary before offset (0 for 0).
std::size_t previousCodePointBoundary(std::string_view text, std::size_t offset);
// offset when it is a boundary, else the boundary before it.
std::size_t codePointBoundaryAtOrBefore(std::string_view text, std::size_t offset);

std::size_t codePointCount(std::string_view text);
// Where code point `index` starts; the end for an index at or past the count.
std::size_t codePointOffset(std::string_view text, std::size_t index);
// The first `count` code points, or the whole text when it has fewer.
std::string_view firstCodePoints(std::string_view text, std::size_t count);

}  // namespace core
