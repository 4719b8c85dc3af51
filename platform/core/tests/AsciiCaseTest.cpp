/*
 * Checks ASCII case-insensitive comparison and prefix matching against tables of inputs. A failing
 * row prints its two texts, which identify it.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "core/AsciiCase.h"

namespace {

TEST(AsciiCase, OnlyTheLettersAToZFold) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    // "@" and "`", "[" and "{", and the two Latin-1 bytes differ only in bit 0x20, as letter pairs
    // do, so folding without a range check would wrongly match them. The split literals keep the
    // hex escape from swallowing the following E.
    for (const Case& c : std::vector<Case>{
             {"Content-Type", "content-type", true},
             {"CONTENT-LENGTH", "Content-Length", true},
             {"", "", true},
             {"Content-Type", "Content-Typ", false},
             {"Content-Type", "Content_Type", false},
             {"@", "`", false},  // the bytes just below 'A' and 'a'
             {"[", "{", false},  // and just above 'Z' and 'z'
             {"\xC4", "\xE4", false},  // Latin-1's upper and lower A-umlaut, or UTF-8 fragments
             {"stra\xC3\x9F" "e", "STRA\xC3\x9F" "E", true},
         }) {
        EXPECT_EQ(core::equalsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        // Swapped arguments must give the same answer.
        EXPECT_EQ(core::equalsIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

TEST(AsciiCase, PrefixesIgnoreCaseAndNeedTheWholePrefix) {
    struct Case {
        std::string_view text, prefix;
        bool starts;
    };
    // The empty prefix matches, and a text shorter than its prefix must not.
    for (const Case& c : std::vector<Case>{
             {"HTTPS://example.org", "https://", true},
             {"http://x", "HTTP://", true},
             {"anything", "", true},
             {"http:/", "http://", false},  // shorter than the prefix
             {"", "h", false},
             {"ftp://x", "http://", false},
         })
        EXPECT_EQ(core::startsWithIgnoringAsciiCase(c.text, c.prefix), c.starts) << c.text << " / " << c.prefix;
}

}  // namespace
