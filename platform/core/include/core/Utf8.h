#pragma once
// UTF-8, strictly: no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut
// short. Property lists, XML answers, string tables, typed and pasted text and the camera's text
// fields all come from outside and are checked, decoded and encoded here.

#include <string>
#include <string_view>

namespace core {

bool isValidUtf8(std::string_view bytes);

// The code points of the text. A malformed sequence decodes as U+FFFD one byte at a time, so a
// broken text never hides the characters after it.
std::u32string decodeUtf8(std::string_view text);

// Every code point in its shortest form. Code points are not checked: the keyboard's function
// keys travel as private-use characters, and whatever the caller decoded goes back as it was.
std::string encodeUtf8(std::u32string_view text);
std::string encodeUtf8(char32_t c);

}  // namespace core
