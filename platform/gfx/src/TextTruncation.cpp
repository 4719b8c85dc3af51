#include <pango/pango.h>

#include <string>
#include <vector>

#include "core/Utf8.h"
#include "gfx/Text.h"

namespace gfx {

namespace {

// What pango segments: valid UTF-8 without NULs.
bool segmentable(std::string_view text) {
    return core::isValidUtf8(text) && text.find('\0') == std::string_view::npos;
}

// Byte offsets of the cursor positions inside the text (where a cluster begins), the end
// excluded; every code point start for text that pango does not segment.
std::vector<std::size_t> clusterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    if (text.empty()) return starts;
    if (!segmentable(text)) {
        for (std::size_t i = 0; i < text.size(); i = core::nextCodePointBoundary(text, i))
            starts.push_back(i);
        return starts;
    }
    std::vector<PangoLogAttr> attrs(core::codePointCount(text) + 1);
    pango_get_log_attrs(text.data(), int(text.size()), -1, pango_language_get_default(), attrs.data(),
                        int(attrs.size()));
    std::size_t at = 0;
    for (std::size_t i = 0; at < text.size(); ++i, at = core::nextCodePointBoundary(text, at))
        if (i == 0 || attrs[i].is_cursor_position) starts.push_back(at);
    return starts;
}

}  // namespace

std::size_t lastCharacterStart(std::string_view text) {
    if (text.empty()) return 0;
    if (!segmentable(text)) return core::previousCodePointBoundary(text, text.size());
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
