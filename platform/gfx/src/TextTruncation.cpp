#include <pango/pango.h>

#include <string>
#include <vector>

#include "gfx/Text.h"

namespace gfx {

namespace {

std::size_t lastCodePointStart(std::string_view s) {
    std::size_t i = s.size();
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) break;
    }
    return i;
}

// Byte offsets of the cursor positions inside the text (where a cluster begins), the end
// excluded; every code point start for text that is no valid UTF-8.
std::vector<std::size_t> clusterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    if (text.empty()) return starts;
    if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
        return starts;
    }
    const glong chars = g_utf8_strlen(text.data(), gssize(text.size()));
    std::vector<PangoLogAttr> attrs(std::size_t(chars) + 1);
    pango_get_log_attrs(text.data(), int(text.size()), -1, pango_language_get_default(), attrs.data(),
                        int(attrs.size()));
    const char* p = text.data();
    for (glong i = 0; i < chars; ++i, p = g_utf8_next_char(p))
        if (i == 0 || attrs[std::size_t(i)].is_cursor_position) starts.push_back(std::size_t(p - text.data()));
    return starts;
}

}  // namespace

std::size_t lastCharacterStart(std::string_view text) {
    if (text.empty()) return 0;
    if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return lastCodePointStart(text);
    const std::vector<std::size_t> starts = clusterStarts(text);
    return starts.empty() ? 0 : starts.back();
}

std::string truncateTail(std::string_view text, double width, const TextAttributes& attributes,
                         std::string_view ellipsis) {
    const TextMeasurer& m = textMeasurer();
    if (m.measure(text, attributes).width <= width) return std::string(text);
    // The longest head that fits, found among the cluster boundaries: a longer head is never
    // narrower, so the search may halve the range.
    const std::vector<std::size_t> starts = clusterStarts(text);
    const auto fits = [&](std::size_t headBytes) {
        std::string candidate(text.substr(0, headBytes));
        candidate += ellipsis;
        return m.measure(candidate, attributes).width <= width;
    };
    std::size_t lo = 0, hi = starts.size();  // heads of starts[k] bytes, k in [0, size)
    if (!fits(0)) return std::string();
    // Invariant: the head ending before starts[lo] fits; the one ending before starts[hi] (or the
    // whole text, for hi == size) does not.
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (fits(starts[mid])) lo = mid;
        else hi = mid;
    }
    std::string out(text.substr(0, starts.empty() ? 0 : starts[lo]));
    out += ellipsis;
    return out;
}

}  // namespace gfx
