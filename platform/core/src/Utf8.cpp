#include "core/Utf8.h"

#include <algorithm>

namespace core {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// One code point of a text: a well-formed sequence, or a maximal subpart of an ill-formed one.
struct Unit {
    std::size_t length;
    char32_t codePoint;  // U+FFFD where !valid
    bool valid;
};

// The unit starting at s[i] (i < s.size()). The ranges of the second byte are those of the
// standard's table of well-formed sequences: they leave out overlong forms (after 0xE0, 0xF0),
// surrogates (after 0xED) and code points above U+10FFFF (after 0xF4), so a sequence that would
// decode to one of them stops being a prefix at its second byte.
Unit unitAt(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return {1, c, true};
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        cp = c & 0x0F;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        cp = c & 0x07;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return {1, kReplacement, false};  // a continuation on its own, 0xC0, 0xC1, 0xF5 to 0xFF
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (k >= s.size() - i) return {k, kReplacement, false};
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if (cc < low || cc > high) return {k, kReplacement, false};
        cp = (cp << 6) | (cc & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {length, cp, true};
}

void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

}  // namespace

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        // ASCII needs no decoding; it is nearly all of most texts.
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const Unit u = unitAt(s, i);
        if (!u.valid) return false;
        i += u.length;
    }
    return true;
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const Unit u = unitAt(s, i);
        out.push_back(u.codePoint);
        i += u.length;
    }
    return out;
}

std::string mendUtf8(std::string_view s) {
    // A text that needs no mending (nearly every one) is copied as it stands.
    if (isValidUtf8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) {
        const Unit u = unitAt(s, i);
        if (u.valid) out.append(s.substr(i, u.length));
        else append(out, kReplacement);
        i += u.length;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) append(out, c);
    return out;
}

std::string encodeUtf8(char32_t c) {
    std::string out;
    append(out, c);
    return out;
}

std::size_t previousCodePointBoundary(std::string_view s, std::size_t offset) {
    offset = std::min(offset, s.size());
    if (offset == 0) return 0;
    // A byte that is no continuation starts a code point whatever comes before it, as sequences
    // go on with continuations only. A sequence is at most four bytes, so the code point holding
    // byte offset - 1 starts at or after the nearest such byte among the four ending there, found
    // by walking forward from it; with none among them, that byte is a continuation no sequence
    // reaches, a code point of its own.
    const std::size_t last = offset - 1;
    for (std::size_t back = 0; back < 4 && back <= last; ++back) {
        const std::size_t lead = last - back;
        if (isContinuation(static_cast<unsigned char>(s[lead]))) continue;
        std::size_t at = lead;
        for (std::size_t next = lead; next < offset; next += unitAt(s, next).length) at = next;
        return at;
    }
    return last;
}

std::size_t codePointBoundaryAtOrBefore(std::string_view s, std::size_t offset) {
    if (offset >= s.size()) return s.size();
    return previousCodePointBoundary(s, offset + 1);
}

std::size_t nextCodePointBoundary(std::string_view s, std::size_t offset) {
    if (offset >= s.size()) return s.size();
    const std::size_t start = codePointBoundaryAtOrBefore(s, offset);
    return start + unitAt(s, start).length;
}

std::size_t codePointCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n)
        i += static_cast<unsigned char>(s[i]) < 0x80 ? 1 : unitAt(s, i).length;
    return n;
}

std::size_t codePointOffset(std::string_view s, std::size_t index) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < index && i < s.size(); ++n)
        i += static_cast<unsigned char>(s[i]) < 0x80 ? 1 : unitAt(s, i).length;
    return i;
}

std::string_view firstCodePoints(std::string_view s, std::size_t count) {
    return s.substr(0, codePointOffset(s, count));
}

}  // namespace core
