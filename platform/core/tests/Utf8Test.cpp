/*
 * Checks UTF-8 decoding, mending, encoding and the boundary arithmetic against tables written by
 * hand. One rule ties them together: the longest beginning of a valid sequence that breaks off
 * counts as one code point, and so does a byte that can begin or continue nothing. Counts, offsets
 * and boundaries must therefore agree with what decodeUtf8() yields, for broken text as much as
 * for valid text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/Utf8.h"

namespace {

TEST(Utf8, DecodesEachMaximalSubpartOfABrokenSequenceAsOneReplacementCharacter) {
    struct Case {
        const char* name;
        // A std::string and not a C string, so that a case can hold a NUL when it is given its
        // length.
        std::string text;
        std::u32string want;
    };
    // E6 97 is a sound start of a three-byte sequence, so with z after it the pair becomes one
    // U+FFFD and the z survives. In E0 80 AF the second byte may not follow E0, so the sequence
    // breaks after one byte and the three bytes become three replacements. ED A0 (a surrogate) and
    // F4 90 (beyond the last code point) break in the same way.
    for (const Case& c : std::vector<Case>{
             {"one to four bytes", "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x93\xB7", U"a\u00E9\u65E5\U0001F4F7"},
             {"a NUL is a character", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
             {"cut short before an ASCII letter", "\xE6\x97z", U"\uFFFDz"},
             {"cut short before another sequence", "\xF0\x9F\xC3\xA9", U"\uFFFD\u00E9"},
             {"cut short at the end", "ok\xF0\x9F\x93", U"ok\uFFFD"},
             {"a stray continuation", "\x80z", U"\uFFFDz"},
             {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
             {"overlong in three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
             {"bytes that start nothing", "\xFF\xFEz", U"\uFFFD\uFFFDz"},
             {"a surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
             {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
             {"the last code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
         }) {
        EXPECT_EQ(core::decodeUtf8(c.text), c.want) << c.name;
        // No case contains a genuine U+FFFD, so finding one in the wanted text means the input was
        // broken. A case that encodes U+FFFD itself would need another test of validity.
        EXPECT_EQ(core::isValidUtf8(c.text), c.want.find(U'\uFFFD') == std::u32string::npos) << c.name;
        // Mending is the one policy for broken text: what decoding makes of it, and valid text
        // (a NUL included) as it stands.
        EXPECT_EQ(core::mendUtf8(c.text), core::encodeUtf8(c.want)) << c.name;
    }
}

// The boundary questions, answered from a list of where each code point starts, written by hand
// for every text: every offset up to past the end is asked.
TEST(Utf8, BoundariesCountsAndOffsetsFollowTheCodePointsDecodingFinds) {
    struct Case {
        const char* name;
        std::string text;
        // Byte offsets in ascending order, the first being 0 for any text that is not empty; the
        // binary searches below depend on that.
        std::vector<std::size_t> starts;
    };
    for (const Case& c : std::vector<Case>{
             {"empty", "", {}},
             {"ASCII", "ab", {0, 1}},
             {"one to four bytes", "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x93\xB7", {0, 1, 3, 6}},
             {"the last code point", "\xF4\x8F\xBF\xBF", {0}},
             {"a stray continuation first", "\x80z", {0, 1}},
             {"a run of stray continuations", "a\x80\x80\x80\x80\x80", {0, 1, 2, 3, 4, 5}},
             {"continuations after a whole sequence", "\xE6\x97\xA5\x80\x80", {0, 3, 4}},
             {"a continuation just past a four-byte sequence", "\xF0\x9F\x93\xB7\xB7", {0, 4}},
             {"three bytes cut short at the end", "ok\xE6\x97", {0, 1, 2}},
             {"four bytes cut short at the end", "\xF0\x9F\x93", {0}},
             {"a lead byte at the end", "a\xC3", {0, 1}},
             {"cut short before ASCII", "\xE6\x97z", {0, 2}},
             {"cut short before another sequence", "\xF0\x9F\xC3\xA9", {0, 2}},
             {"overlong", "\xC0\xAF", {0, 1}},
             {"overlong in three bytes", "\xE0\x80\xAF", {0, 1, 2}},
             {"a surrogate", "\xED\xA0\x80", {0, 1, 2}},
             {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0, 1, 2, 3}},
             {"bytes that start nothing", "\xFF\xFE", {0, 1}},
         }) {
        SCOPED_TRACE(c.name);
        const std::string_view text = c.text;
        const std::size_t size = text.size();
        // The end of the text is a boundary too, so the list is never empty and holds 0 even for
        // empty text.
        std::vector<std::size_t> boundaries = c.starts;
        boundaries.push_back(size);
        EXPECT_EQ(core::codePointCount(text), c.starts.size());
        EXPECT_EQ(core::decodeUtf8(text).size(), c.starts.size());
        for (std::size_t offset = 0; offset <= size + 2; ++offset) {
            SCOPED_TRACE(::testing::Message() << "offset " << offset);
            const std::size_t clamped = std::min(offset, size);
            // `after` is the first boundary beyond the offset and `from` the first at or beyond
            // it. With boundaries 0, 1, 3, 6, 10, offset 4 gives next 6, previous 3, at-or-before
            // 3; offset 3 gives next 6, previous 1, at-or-before 3.
            const auto after = std::upper_bound(boundaries.begin(), boundaries.end(), clamped);
            const auto from = std::lower_bound(boundaries.begin(), boundaries.end(), clamped);
            // At or past the end `after` has no element to read, so the answer expected is the
            // size; likewise nothing lies before `from` at offset 0 in the line below.
            EXPECT_EQ(core::nextCodePointBoundary(text, offset), offset >= size ? size : *after);
            EXPECT_EQ(core::previousCodePointBoundary(text, offset), clamped == 0 ? 0 : *(from - 1));
            EXPECT_EQ(core::codePointBoundaryAtOrBefore(text, offset), *(after - 1));
        }
        for (std::size_t index = 0; index <= c.starts.size() + 2; ++index) {
            SCOPED_TRACE(::testing::Message() << "index " << index);
            // An index past the last code point maps to the end, so firstCodePoints() then returns
            // the whole text.
            const std::size_t at = index < c.starts.size() ? c.starts[index] : size;
            EXPECT_EQ(core::codePointOffset(text, index), at);
            EXPECT_EQ(core::firstCodePoints(text, index), text.substr(0, at));
        }
        // Adding even one to the largest size_t wraps to 0, so these calls hold only if the
        // argument is limited before any arithmetic.
        constexpr std::size_t far = std::numeric_limits<std::size_t>::max();
        EXPECT_EQ(core::nextCodePointBoundary(text, far), size);
        EXPECT_EQ(core::previousCodePointBoundary(text, far), core::previousCodePointBoundary(text, size));
        EXPECT_EQ(core::codePointBoundaryAtOrBefore(text, far), size);
        EXPECT_EQ(core::codePointOffset(text, far), size);
    }
}

TEST(Utf8, EncodesEachCodePointInItsShortestForm) {
    EXPECT_EQ(core::encodeUtf8(U"a\u00E9\u65E5\U0001F4F7"), "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x93\xB7");
    // U+07FF is the last code point that fits in two bytes and U+0800 below the first that needs
    // three, so the pair pins down where the length changes.
    EXPECT_EQ(core::encodeUtf8(U'\u07FF'), "\xDF\xBF");
    EXPECT_EQ(core::encodeUtf8(U'\u0800'), "\xE0\xA0\x80");
    EXPECT_EQ(core::encodeUtf8(char32_t(0xF701)), "\xEF\x9C\x81") << "a function key's private-use character";
}

}  // namespace
