/*
 * Measures text as if every character were equally wide: the font size times advance_, with lines
 * the font size times line_ high. measure() takes lines as they stand between newlines,
 * measureInWidth() wraps them, and lineStartsInWidth() gives the byte offsets where wrapped lines
 * begin. The last two must work out the characters per line alike, or heights and line starts
 * would disagree.
 */
#include <algorithm>
#include <cmath>

#include "core/Utf8.h"
#include "gfx/Text.h"

namespace gfx {

Size FixedTextMeasurer::measure(std::string_view text, const TextAttributes& attributes) const {
    if (text.empty()) return {};
    double size = attributes.font.size();
    double widest = 0;
    int lines = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        widest = std::max(widest, double(core::codePointCount(line)) * size * advance_);
        ++lines;
        // A newline at the end leaves an empty last line, which has been counted by now, so "a\n"
        // makes two lines.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return {widest, lines * size * line_};
}

Size FixedTextMeasurer::measureInWidth(std::string_view text, const TextAttributes& attributes,
                                       double width) const {
    Size one = measure(text, attributes);
    if (attributes.lineBreak != LineBreakMode::WordWrap &&
        attributes.lineBreak != LineBreakMode::CharWrap) {
        // Modes that do not wrap keep the height and cut the width to what is available.
        return {std::min(one.width, std::max(width, 0.0)), one.height};
    }
    double advance = attributes.font.size() * advance_;
    if (!(width > 0) || !(advance > 0) || one.width <= width) return one;
    // Lines of whole characters only, at least one character per line.
    double perLine = std::max(1.0, std::floor(width / advance));
    double lines = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        // With an advance of 6 and a width of 20, 3 characters fit, so 7 characters take 3 lines;
        // an empty line still takes one.
        lines += std::max(1.0, std::ceil(double(core::codePointCount(line)) / perLine));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return {perLine * advance, lines * attributes.font.size() * line_};
}

std::vector<std::size_t> FixedTextMeasurer::lineStartsInWidth(std::string_view paragraph,
                                                              const TextAttributes& attributes,
                                                              double width) const {
    std::vector<std::size_t> starts{0};
    double advance = attributes.font.size() * advance_;
    if ((attributes.lineBreak != LineBreakMode::WordWrap && attributes.lineBreak != LineBreakMode::CharWrap) ||
        !(width > 0) || !(advance > 0))
        return starts;
    // As measureInWidth() counts them: whole characters, at least one a line.
    const auto perLine = std::size_t(std::max(1.0, std::floor(width / advance)));
    std::size_t characters = 0;
    for (std::size_t i = 0; i < paragraph.size(); i = core::nextCodePointBoundary(paragraph, i)) {
        // A start is added only when another character follows, so 6 characters at 3 a line give 0
        // and 3, with no empty line at the end.
        if (characters > 0 && characters % perLine == 0) starts.push_back(i);
        ++characters;
    }
    return starts;
}

}  // namespace gfx
