#pragma once
// Fonts, text attributes and text measuring. Production text goes through pango; tests that
// care about geometry install the fixed-metrics measurer so that widths are exact numbers.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"

namespace gfx {

class Font {
public:
    Font() = default;
    Font(std::string family, double size) : family_(std::move(family)), size_(size) {}
    static Font named(std::string family, double size) { return {std::move(family), size}; }
    // The toolkit's system and user fonts; they resolve to installed families (see Fonts.h).
    static Font systemFont(double size) { return {kSystemFamily, size}; }
    static Font userFont(double size) { return {kUserFamily, size}; }

    const std::string& family() const { return family_; }
    double size() const { return size_; }
    Font withSize(double size) const {
        Font f{family_, size};
        f.bold_ = bold_;
        return f;
    }
    // The bold (or the plain) form of this font: the font manager's trait conversion.
    bool isBold() const { return bold_; }
    Font withBold(bool bold) const {
        Font f = *this;
        f.bold_ = bold;
        return f;
    }

    static constexpr const char* kSystemFamily = ".SystemFont";
    static constexpr const char* kUserFamily = ".UserFont";

    friend bool operator==(const Font&, const Font&) = default;

private:
    std::string family_ = kUserFamily;
    double size_ = 12.0;
    bool bold_ = false;
};

enum class TextAlignment { Left, Right, Center, Justified, Natural };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct TextAttributes {
    TextAttributes() = default;
    explicit TextAttributes(Font f, std::optional<Color> c = std::nullopt, bool underlined = false)
        : font(std::move(f)), color(c), underline(underlined) {}

    Font font;
    std::optional<Color> color;  // no colour draws black
    bool underline = false;
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreak = LineBreakMode::WordWrap;
    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The size of the text set on one line per paragraph (no wrapping): the widest line and the
    // total line height.
    virtual Size measure(std::string_view text, const TextAttributes& attributes) const = 0;
    // The size of the text laid out within a width, wrapped as its line-break mode says.
    virtual Size measureInWidth(std::string_view text, const TextAttributes& attributes,
                                double width) const = 0;
    // Where the lines of one paragraph (a text without line feeds) start when it is laid out in
    // a width as measureInWidth() lays it out: byte offsets, the first 0. However long the
    // paragraph, the memory this takes stays that of a few kilobytes of text (pango lays a
    // paragraph out piece by piece), so a text of megabytes can be shown a line at a time.
    virtual std::vector<std::size_t> lineStartsInWidth(std::string_view paragraph,
                                                       const TextAttributes& attributes,
                                                       double width) const = 0;
};

// Every character (UTF-8 code point) advances size x advanceFactor; a line is size x lineFactor
// high. Lines break at '\n' only.
class FixedTextMeasurer : public TextMeasurer {
public:
    explicit FixedTextMeasurer(double advanceFactor = 0.5, double lineFactor = 1.25)
        : advance_(advanceFactor), line_(lineFactor) {}
    Size measure(std::string_view text, const TextAttributes& attributes) const override;
    Size measureInWidth(std::string_view text, const TextAttributes& attributes,
                        double width) const override;
    std::vector<std::size_t> lineStartsInWidth(std::string_view paragraph, const TextAttributes& attributes,
                                               double width) const override;

private:
    double advance_;
    double line_;
};

// The measurer that layout code uses when it has no context at hand: pango unless a test set
// another. Main thread only.
const TextMeasurer& textMeasurer();
// Installs a measurer (null goes back to pango) and answers the one it replaced.
std::shared_ptr<const TextMeasurer> setTextMeasurer(std::shared_ptr<const TextMeasurer> m);

// The pango measurer itself, whatever is installed.
const TextMeasurer& pangoTextMeasurer();

// How many characters of the text no installed font can show (pango draws each as a box
// holding its code); the fonts' fallback to other families is taken into account.
std::size_t missingGlyphs(std::string_view text, const TextAttributes& attributes);

// The first time a text with missing glyphs is drawn, one line on standard error names the
// font that lacks them and where the text came from: the origin last noted for that exact text
// (the string-table key it was translated from), else the text itself. Texts are noted as they
// are made, not when drawn, because by then nothing else knows their key. Thread-safe.
void noteTextOrigin(std::string_view text, std::string_view origin);

// What pango makes of a text: its logical extents, its ink (the pixels glyphs cover, relative
// to the top-left corner of the logical box), the number of lines, whether it was shortened with
// an ellipsis, and how many characters no installed font has a glyph for. width < 0: no width.
struct TextLayoutFacts {
    Size logical;
    Rect ink;
    int lines = 0;
    bool ellipsized = false;
    int unknownGlyphs = 0;
};
TextLayoutFacts pangoLayoutFacts(std::string_view text, const TextAttributes& attributes, double width);

// Where the last user-perceived character of a UTF-8 text starts: the last grapheme cluster as
// pango segments it, the last code point where the text is no valid UTF-8 or holds a NUL. 0 for
// an empty text.
std::size_t lastCharacterStart(std::string_view text);

// The text shortened at its end to fit width, with the installed measurer: the text itself when
// it fits; otherwise as many of its leading characters (whole clusters, never part of one) as fit
// in front of the ellipsis; the empty text when not even the ellipsis fits. One line: a line feed
// counts as a character of it.
std::string truncateTail(std::string_view text, double width, const TextAttributes& attributes,
                         std::string_view ellipsis = "\xE2\x80\xA6");  // U+2026

// Pango's measuring and drawing keep each thread's laid-out texts in a bounded cache (a few
// hundred layouts; long texts are not kept). How many this thread keeps, and dropping them all.
std::size_t keptTextLayouts();
void discardTextLayouts();

}  // namespace gfx
