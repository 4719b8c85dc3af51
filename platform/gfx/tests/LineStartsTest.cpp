// Where the lines of a paragraph start: pango's piece-by-piece layout of a long paragraph breaks
// it where a layout of the whole paragraph does, and the fixed measurer where it counts lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/Text.h"

namespace gfx {
namespace {

// Words of varied lengths, so that lines end at many different places.
std::string words(std::size_t bytes) {
    static const char* const kWords[] = {"firmware", "a",      "camera",  "licence", "to",   "install",
                                         "update",   "lens",   "of",      "menu",    "body", "warranty",
                                         "flash",    "server", "Ärger",   "ß",       "naïve"};
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text += kWords[(i * 7 + i / 3) % std::size(kWords)];
        text += ' ';
    }
    return text;
}

int linesOf(const TextMeasurer& m, std::string_view text, const TextAttributes& a, double width) {
    return int(std::lround(m.measureInWidth(text, a, width).height / m.measure(" ", a).height));
}

TEST(LineStarts, APangoParagraphOfManyPiecesBreaksAsItsWholeLayoutDoes) {
    const TextMeasurer& m = pangoTextMeasurer();
    const TextAttributes a{Font::userFont(12)};
    struct Case {
        const char* what;
        std::string text;
        double width;
    } cases[] = {
        {"words", words(40'000), 400},
        {"one word without end", std::string(30'000, 'x'), 300},
        {"narrower than a word", words(20'000), 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::size_t> starts = m.lineStartsInWidth(c.text, a, c.width);
        ASSERT_FALSE(starts.empty());
        EXPECT_EQ(starts.front(), 0u);
        EXPECT_EQ(int(starts.size()), linesOf(m, c.text, a, c.width));
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : c.text.size();
            ASSERT_LT(starts[i], end) << i;
            // Every line on its own stays one line in the width.
            ASSERT_EQ(linesOf(m, std::string_view(c.text).substr(starts[i], end - starts[i]), a, c.width), 1)
                << "line " << i << " at " << starts[i];
        }
    }
}

TEST(LineStarts, ClippedTextsAndEmptyParagraphsAreOneLine) {
    TextAttributes clipped{Font::userFont(12)};
    clipped.lineBreak = LineBreakMode::Clip;
    const std::string text = words(20'000);
    EXPECT_EQ(pangoTextMeasurer().lineStartsInWidth(text, clipped, 100), std::vector<std::size_t>{0});
    EXPECT_EQ(pangoTextMeasurer().lineStartsInWidth("", TextAttributes{}, 100), std::vector<std::size_t>{0});
    // A width wider than a piece: the piece's end breaks the line, every line still under way.
    const std::vector<std::size_t> wide = pangoTextMeasurer().lineStartsInWidth(text, TextAttributes{}, 1e7);
    ASSERT_GT(wide.size(), 1u);
    EXPECT_LT(wide[1], 16'384u);
}

TEST(LineStarts, TheFixedMeasurerBreaksAfterAsManyCharactersAsFitALine) {
    const FixedTextMeasurer m;  // 6 points a character at 12 points
    const TextAttributes a{Font::userFont(12)};
    EXPECT_EQ(m.lineStartsInWidth("abcdefghij", a, 24), (std::vector<std::size_t>{0, 4, 8}));
    // Code points, not bytes.
    EXPECT_EQ(m.lineStartsInWidth("\xC3\xA4\xC3\xB6\xC3\xBC", a, 12), (std::vector<std::size_t>{0, 4}));
    EXPECT_EQ(m.lineStartsInWidth("abcdefghij", a, 1), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Broken text breaks where its characters are drawn: each stray continuation is one, a
    // sequence cut short is one and is never split.
    const std::string broken = "a\x80\x80\xE6\x97" "b";
    EXPECT_EQ(m.lineStartsInWidth(broken, a, 12), (std::vector<std::size_t>{0, 2, 5}));
    EXPECT_EQ(int(m.lineStartsInWidth(broken, a, 12).size()), linesOf(m, broken, a, 12));
    TextAttributes clipped = a;
    clipped.lineBreak = LineBreakMode::Clip;
    EXPECT_EQ(m.lineStartsInWidth("abcdefghij", clipped, 24), std::vector<std::size_t>{0});
    EXPECT_EQ(int(m.lineStartsInWidth("abcdefghij", a, 24).size()), linesOf(m, "abcdefghij", a, 24));
}

}  // namespace
}  // namespace gfx
