/*
 * Shortens text through gfx::truncateTail, after answering a width of exactly 0 itself.
 */
#include "XKTextCut.h"

namespace xkcontrols {

std::optional<std::string> cutString(const std::string& text, double width, const gfx::TextAttributes& attrs) {
    if (width == 0.0) return std::nullopt;
    return gfx::truncateTail(text, width, attrs, "...");
}

}  // namespace xkcontrols
