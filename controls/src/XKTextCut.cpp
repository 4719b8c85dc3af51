#include "XKTextCut.h"

#include <pango/pango.h>

#include <vector>

namespace xkcontrols {

namespace {
std::size_t lastCodePointStart(const std::string& s) {
    std::size_t i = s.size();
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) break;
    }
    return i;
}
}  // namespace

std::size_t lastCharacterStart(const std::string& text) {
    if (text.empty()) return 0;
    if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return lastCodePointStart(text);
    const glong chars = g_utf8_strlen(text.data(), gssize(text.size()));
    std::vector<PangoLogAttr> attrs(std::size_t(chars) + 1);
    pango_get_log_attrs(text.data(), int(text.size()), -1, pango_language_get_default(), attrs.data(), int(attrs.size()));
    // The last cursor position before the end is where the last cluster begins.
    glong start = chars - 1;
    while (start > 0 && !attrs[std::size_t(start)].is_cursor_position) --start;
    return std::size_t(g_utf8_offset_to_pointer(text.data(), start) - text.data());
}

std::optional<std::string> cutString(const std::string& text, double width, const gfx::TextAttributes& attrs) {
    if (width == 0.0) return std::nullopt;
    const auto& m = gfx::textMeasurer();
    if (m.measure(text, attrs).width <= width) return text;
    std::string head = text;
    while (!head.empty()) {
        head.resize(lastCharacterStart(head));
        std::string candidate = head + "...";
        if (m.measure(candidate, attrs).width <= width) return candidate;
    }
    return std::string();
}

}  // namespace xkcontrols
