#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Utf8.h"

namespace {

TEST(Utf8, DecodesMalformedBytesOneAtATimeAsReplacementCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string want;
    };
    for (const Case& c : std::vector<Case>{
             {"one to four bytes", "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x93\xB7", U"a\u00E9\u65E5\U0001F4F7"},
             {"a NUL is a character", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
             {"cut short before an ASCII letter", "\xE6\x97z", U"\uFFFD\uFFFDz"},
             {"a stray continuation", "\x80z", U"\uFFFDz"},
             {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
             {"a surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
             {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
             {"the last code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
         }) {
        EXPECT_EQ(core::decodeUtf8(c.text), c.want) << c.name;
        EXPECT_EQ(core::isValidUtf8(c.text), c.want.find(U'\uFFFD') == std::u32string::npos) << c.name;
    }
}

TEST(Utf8, EncodesEachCodePointInItsShortestForm) {
    EXPECT_EQ(core::encodeUtf8(U"a\u00E9\u65E5\U0001F4F7"), "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x93\xB7");
    EXPECT_EQ(core::encodeUtf8(U'\u07FF'), "\xDF\xBF");
    EXPECT_EQ(core::encodeUtf8(U'\u0800'), "\xE0\xA0\x80");
    EXPECT_EQ(core::encodeUtf8(char32_t(0xF701)), "\xEF\x9C\x81") << "a function key's private-use character";
}

}  // namespace
