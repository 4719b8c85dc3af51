#pragma once
// Comparisons that ignore the case of ASCII letters only, as the protocols' names (URL schemes,
// HTTP field names) are compared. Independent of the locale: under a locale whose single-byte
// character set folds other letters too, std::tolower would let a byte of a UTF-8 sequence match
// another byte; here every byte outside A-Z stands for itself.

#include <algorithm>
#include <string_view>

namespace core {

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

constexpr bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace core
