/*
 * Exercises measuring, laying out, shortening and drawing text, mostly with the real pango
 * measurer and the installed fonts, so sizes are checked by relation or range. Where exact numbers
 * are wanted, FixedTextMeasurer gives sizes that follow from the font size and the number of code
 * points. Drawing tests paint into a small canvas and then search its pixels for alpha above zero.
 * Two kinds of state outlive a call: layouts kept per thread, which a test clears with
 * discardTextLayouts() before it counts or compares them, and the installed measurer, which a test
 * that replaces it puts back.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "TestImages.h"
#include "gfx/Canvas.h"
#include "gfx/Fonts.h"
#include "gfx/Text.h"

namespace gfx {
namespace {

TEST(Text, FontsOfTheDesignMapToInstalledFamilies) {
    EXPECT_EQ(resolvedFamily(Font::named("Helvetica", 11)), "Liberation Sans");
    EXPECT_EQ(resolvedFamily(Font::systemFont(11)), "DejaVu Sans");
    EXPECT_EQ(resolvedFamily(Font::userFont(12)), "DejaVu Sans");
    // pangoFamily is the request and resolvedFamily the font found for it. The request needs only
    // to begin with the font's own name, so whatever follows the name is left open.
    EXPECT_TRUE(pangoFamily(Font::named("DejaVu Serif", 9)).starts_with("DejaVu Serif"));
    EXPECT_EQ(resolvedFamily(Font::named("DejaVu Serif", 9)), "DejaVu Serif");
}

// A character of the supplementary private use area, which no font has.
constexpr std::string_view kNoGlyph = "\xF3\xB0\x80\x80";

TEST(Text, JapaneseTextHasGlyphsInEveryFamilyWeAskFor) {
    for (const Font& font : {Font::named("Helvetica", 12), Font::systemFont(12), Font::userFont(12),
                             Font::named("DejaVu Serif", 12), Font::named("Helvetica", 12).withBold(true)}) {
        const TextAttributes a{font};
        // DejaVu Sans has no kana, so a zero here relies on another installed font supplying the
        // glyphs. The count is about the text as shown, not about the first family alone.
        EXPECT_EQ(missingGlyphs("ファームウェアを更新しています。「次へ」", a), 0u) << pangoFamily(font);
        EXPECT_EQ(missingGlyphs("Kameragehäuse, Mettre à jour", a), 0u) << pangoFamily(font);
        // The same character stands here twice and counts twice: occurrences are counted, not
        // distinct characters.
        EXPECT_EQ(missingGlyphs(std::string("a") + std::string(kNoGlyph) + "b" + std::string(kNoGlyph), a), 2u)
            << pangoFamily(font);
    }
    EXPECT_EQ(missingGlyphs("", TextAttributes{}), 0u);
}

// Everything written to standard error while fn runs.
template <typename Fn>
std::string standardErrorOf(Fn fn) {
    ::testing::internal::CaptureStderr();
    // Googletest allows one capture of standard error at a time, so fn must not start another, and
    // calls of this helper cannot be nested.
    fn();
    return ::testing::internal::GetCapturedStderr();
}

// The search resumes one byte after each hit, so overlapping hits count too: "aa" is found twice
// in "aaa".
std::size_t countOf(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(Text, ATextDrawnWithMissingGlyphsIsReportedOnceByItsOrigin) {
    const TextAttributes a{Font::systemFont(12)};
    const std::string keyed = "Boxes " + std::string(kNoGlyph);
    // Two bad characters and a line break in one text: the report has to use the plural and to
    // write the break in escaped form.
    const std::string unkeyed = "Loose\nlines " + std::string(kNoGlyph) + std::string(kNoGlyph);
    noteTextOrigin(keyed, "IDS_FIRST");
    noteTextOrigin(keyed, "IDS_BOXES");  // the latest origin holds
    auto canvas = Canvas::create({200, 40});
    const std::string err = standardErrorOf([&] {
        // Frame 0 makes the first layouts, frame 1 makes them again after the discard, and frame 2
        // can use the kept ones. Nine draws in all, of which six have a character without a glyph,
        // may leave two reports.
        for (int frame = 0; frame < 3; ++frame) {
            // Laid out afresh as well as kept: neither makes a second report.
            if (frame == 1) discardTextLayouts();
            canvas->context().drawString(keyed, {0, 0}, a);
            // The second text goes through the rectangle call, so both ways of drawing have to
            // report.
            canvas->context().drawStringInRect(unkeyed, {0, 0, 200, 40}, a);
            canvas->context().drawString("Update", {0, 20}, a);
        }
        // Measuring draws nothing and reports nothing.
        (void)pangoTextMeasurer().measure("Measured " + std::string(kNoGlyph), a);
    });
    // One line for each of the two texts. A raw line break from the second text would make this
    // three.
    EXPECT_EQ(countOf(err, "\n"), 2u) << err;
    EXPECT_EQ(countOf(err, "DejaVu Sans has no glyph for 1 character of the text of IDS_BOXES (\"Boxes "), 1u)
        << err;
    // The expected text holds a backslash and an n, not a line break. This text was given no
    // origin, so the report quotes it directly where the other names its key.
    EXPECT_EQ(countOf(err, "DejaVu Sans has no glyph for 2 characters of \"Loose\\nlines "), 1u) << err;
    EXPECT_EQ(countOf(err, "IDS_FIRST"), 0u) << err;
    EXPECT_EQ(countOf(err, "Measured"), 0u) << err;
}

TEST(Text, TheReportOfALongTextShowsItsBeginning) {
    // The character without a glyph comes first, so it lies inside the part that the report
    // quotes. With 200 words of 8 bytes the text is 1604 bytes long.
    std::string licence = std::string(kNoGlyph);
    for (int i = 0; i < 200; ++i) licence += " Licence";
    auto canvas = Canvas::create({100, 20});
    const std::string err = standardErrorOf(
        [&] { canvas->context().drawString(licence, {0, 0}, TextAttributes{Font::named("Helvetica", 10)}); });
    EXPECT_NE(err.find("Liberation Sans has no glyph for 1 character of \""), std::string::npos) << err;
    // The quotation stops inside a word, two letters into "Licence", and the dots mark the cut.
    EXPECT_NE(err.find(" Licence Li...\"; they show as empty boxes"), std::string::npos) << err;
    // The limit covers the entire report, wording included, so the quoted part cannot grow with
    // the text.
    EXPECT_LT(err.size(), 200u) << err;
}

TEST(Text, PangoMeasuresGrowWithTextAndSize) {
    const TextMeasurer& m = pangoTextMeasurer();
    TextAttributes small{Font::named("Helvetica", 11)};
    TextAttributes large{Font::named("Helvetica", 22)};
    Size a = m.measure("Update", small);
    Size b = m.measure("Update firmware", small);
    Size c = m.measure("Update", large);
    EXPECT_GT(a.width, 10);
    EXPECT_GT(b.width, a.width);
    // Twice the font size gives twice the width. The tolerance of 1 leaves room for rounding of
    // the glyph advances.
    EXPECT_NEAR(c.width, 2 * a.width, 1.0);
    EXPECT_GT(a.height, 11);
    EXPECT_LT(a.height, 20);
    EXPECT_EQ(m.measure("", small), Size());
    // Two paragraphs are two lines high; a narrow width wraps onto more lines.
    EXPECT_NEAR(m.measure("a\nb", small).height, 2 * a.height, 0.5);
    // At most 40 wide, the text needs at least two lines. The half unit is slack for rounding, as
    // in the check above.
    EXPECT_GT(m.measureInWidth("Update firmware now", small, 40).height, 2 * a.height - 0.5);
    // Underline does not change the box.
    TextAttributes underlined = small;
    underlined.underline = true;
    EXPECT_EQ(m.measure("Update", underlined), a);
    // The bold form is wider, is measured apart from the plain one, and keeps its trait through a
    // size change.
    TextAttributes bold{small.font.withBold(true)};
    EXPECT_GT(m.measure("Update", bold).width, a.width);
    // Measured again after the bold form: a kept layout looked up without regard to weight would
    // answer with the bold width here.
    EXPECT_EQ(m.measure("Update", small), a);
    EXPECT_TRUE(bold.font.withSize(20).isBold());
    EXPECT_FALSE(bold.font.withBold(false).isBold());
}

TEST(Text, InvalidTextIsMeasuredAndDrawnWhatRemains) {
    const TextMeasurer& m = pangoTextMeasurer();
    TextAttributes a(Font::named("Helvetica", 11));
    double ab = m.measure("ab", a).width;
    using namespace std::string_view_literals;
    // The sv suffix keeps all three bytes, where a plain C string would end at the NUL. The NUL
    // adds no width, so the result is that of "ab".
    EXPECT_NEAR(m.measure("a\0b"sv, a).width, ab, 0.01);
    // The literal is split because a hex escape takes every hex digit that follows, and "b" is
    // one. Unlike the NUL, these bytes take up room.
    EXPECT_GT(m.measure("a\xFF\xFE" "b", a).width, ab);
    // A sequence cut short is one U+FFFD, however many of its bytes are there.
    const double replaced = m.measure("a\xEF\xBF\xBD" "b", a).width;
    // F0 9F 93 are the first three bytes of a four-byte sequence. One replacement for each byte
    // would come out wider than the single U+FFFD measured above.
    EXPECT_NEAR(m.measure("a\xF0\x9F\x93" "b", a).width, replaced, 0.01);
    auto canvas = Canvas::create({40, 20});
    // Nothing is compared: the draw has to get through a lead byte without its continuation and a
    // NUL at the end of the view.
    canvas->context().drawString("a\xC3" "b\0"sv, {0, 0}, a);
}

TEST(Text, FixedMeasurerCountsCodePoints) {
    FixedTextMeasurer m(0.5, 1.25);
    TextAttributes a{Font::named("Helvetica", 10)};
    EXPECT_EQ(m.measure("abcd", a), Size(20, 12.5));
    EXPECT_EQ(m.measure("\xC3\xA9t\xC3\xA9", a), Size(15, 12.5));  // "été": three characters
    // Broken text as it is drawn: 'a', then one U+FFFD each for the stray continuation and the
    // sequence cut short.
    EXPECT_EQ(m.measure("a\x80\xE6\x97", a), Size(15, 12.5));
    // The width is that of the longest line, 6 * 5 = 30, and the height that of two lines, 2 *
    // 12.5 = 25.
    EXPECT_EQ(m.measure("ab\nabcdef", a), Size(30, 25));
    // A width of 20 holds four characters, so the text breaks into "abcd" and "ef" and is two
    // lines high.
    EXPECT_EQ(m.measureInWidth("abcdef", a, 20), Size(20, 25));
    a.lineBreak = LineBreakMode::Clip;
    // Clipping keeps the text on one line and cuts its natural width of 30 down to the 20 given.
    EXPECT_EQ(m.measureInWidth("abcdef", a, 20), Size(20, 12.5));
}

TEST(Text, InstalledMeasurerIsUsedUntilRemoved) {
    auto fixed = std::make_shared<FixedTextMeasurer>();
    auto previous = setTextMeasurer(fixed);
    EXPECT_EQ(&textMeasurer(), fixed.get());
    // The measurer is shared by everything that asks textMeasurer(), so leaving the fixed one
    // installed would change the sizes seen by later tests.
    setTextMeasurer(previous);
    EXPECT_EQ(&textMeasurer(), &pangoTextMeasurer());
}

// Rows of the canvas that hold any ink.
std::pair<int, int> inkRows(const Image& image) {
    // Both stay -1 when the image is blank. Rows count from the top of the image, whichever way
    // the drawing context was flipped.
    int first = -1, last = -1;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (image.pixel(x, y).a > 0) {
                if (first < 0) first = y;
                last = y;
                // One inked pixel settles the row. Faint pixels from smoothed glyph edges count as
                // ink as well.
                break;
            }
        }
    }
    return {first, last};
}

TEST(Text, StringAtAPointSitsOnTheVisualCornerOfItsBox) {
    // At (0, 0): above the bottom edge when y is up, below the top edge when flipped; either way
    // the glyphs stay inside the measured box.
    TextAttributes a{Font::named("Helvetica", 12)};
    double h = pangoTextMeasurer().measure("Hg", a).height;
    for (bool flipped : {false, true}) {
        auto canvas = Canvas::create({40, 60});
        // Flipping takes the canvas height and moves the origin to the top edge, so {0, 0} then
        // names the upper left corner.
        if (flipped) canvas->context().flip(60);
        canvas->context().drawString("Hg", {0, 0}, a);
        auto [first, last] = inkRows(*canvas->image());
        // Stops here on a blank canvas, since a last row of -1 would satisfy the flipped check
        // below.
        ASSERT_GE(first, 0) << "flipped " << flipped;
        if (flipped) {
            EXPECT_LT(last, h);
        } else {
            // The box fills the lowest h units, and image rows count downwards, so the first row
            // it can touch is 60 - h.
            EXPECT_GE(first, 60 - h);
        }
    }
}

TEST(Text, StringInARectangleStartsAtItsTopAndIsClipped) {
    TextAttributes a{Font::named("Helvetica", 12)};
    a.color = Color::calibratedRGB(1, 0, 0);
    for (bool flipped : {false, true}) {
        auto canvas = Canvas::create({60, 60});
        GraphicsContext& ctx = canvas->context();
        if (flipped) ctx.flip(60);
        // Rows 20 to 29 from the top of the canvas in both cases.
        ctx.drawStringInRect("Hg Hg Hg Hg Hg Hg Hg", {0, flipped ? 20.0 : 30.0, 30, 10}, a);
        auto image = canvas->image();
        auto [first, last] = inkRows(*image);
        EXPECT_GE(first, 20) << "flipped " << flipped;
        EXPECT_LE(last, 29) << "flipped " << flipped;
        for (int y = 0; y < 60; ++y) {
            // The rectangle covers columns 0 to 29, so column 30 is the first one outside it.
            EXPECT_EQ(image->pixel(30, y).a, 0) << "clipped at the right edge, row " << y;
        }
    }
}

TEST(Text, AlignmentMovesTheLineWithinTheRectangle) {
    TextAttributes a{Font::named("Helvetica", 12)};
    // Searches column by column, so the first inked pixel found is the leftmost. It writes into
    // the shared attributes, which is why each call sets both the alignment and the mode.
    auto leftmostInk = [&](TextAlignment alignment, LineBreakMode mode) {
        a.alignment = alignment;
        a.lineBreak = mode;
        auto canvas = Canvas::create({100, 20});
        canvas->context().drawStringInRect("ab", {0, 0, 100, 20}, a);
        auto image = canvas->image();
        for (int x = 0; x < 100; ++x) {
            for (int y = 0; y < 20; ++y) {
                if (image->pixel(x, y).a > 0) return x;
            }
        }
        return -1;
    };
    for (LineBreakMode mode : {LineBreakMode::WordWrap, LineBreakMode::Clip}) {
        int left = leftmostInk(TextAlignment::Left, mode);
        int centre = leftmostInk(TextAlignment::Center, mode);
        int right = leftmostInk(TextAlignment::Right, mode);
        // The bounds allow for font differences: a text about 13 wide in a width of 100 starts
        // near 0 at the left, near 43 in the centre and near 87 at the right.
        EXPECT_LT(left, 5);
        EXPECT_GT(centre, 35);
        EXPECT_LT(centre, 50);
        EXPECT_GT(right, 80);
    }
}

// Pixels of one text drawn into a fresh canvas.
std::vector<std::vector<Pixel>> drawn(std::string_view text, const TextAttributes& a, Rect box,
                                      bool inRect) {
    // Leaves 4 units beyond the far corner of the box, so ink outside the box shows in the
    // comparison too. The box {2, 2, 56, 40} gives a canvas of 62 by 46.
    auto canvas = Canvas::create({box.maxX() + 4, box.maxY() + 4});
    if (inRect) canvas->context().drawStringInRect(text, box, a);
    else canvas->context().drawString(text, box.origin, a);
    return test::rowsOf(*canvas->image());
}

TEST(Text, KeptLayoutsDrawAndMeasureLikeFreshOnes) {
    // Neighbours that differ in one thing the layout depends on: none may answer for another.
    struct Case {
        const char* what;
        std::string text;
        TextAttributes attributes;
        Rect box;
        bool inRect;
    };
    TextAttributes base{Font::named("Helvetica", 12)};
    // Each change is made to a copy of base, so a case differs from it in just what its lambda
    // sets and nothing carries over to the next.
    auto with = [&](auto change) {
        TextAttributes a = base;
        change(a);
        return a;
    };
    const Rect box{2, 2, 56, 40};
    const std::vector<Case> cases = {
        {"base", "Update the firmware", base, box, true},
        {"other text", "Update the firmwarf", base, box, true},
        {"at a point", "Update the firmware", base, box, false},
        {"narrower", "Update the firmware", base, {2, 2, 40, 40}, true},
        {"larger", "Update the firmware", with([](auto& a) { a.font = a.font.withSize(13); }), box, true},
        {"no size", "Update the firmware", with([](auto& a) { a.font = a.font.withSize(0); }), box, true},
        {"family", "Update the firmware", with([](auto& a) { a.font = Font::named("DejaVu Serif", 12); }), box, true},
        {"underlined", "Update the firmware", with([](auto& a) { a.underline = true; }), box, true},
        {"right", "Update the firmware", with([](auto& a) { a.alignment = TextAlignment::Right; }), box, true},
        {"characters", "Update the firmware", with([](auto& a) { a.lineBreak = LineBreakMode::CharWrap; }), box, true},
        {"truncated", "Update the firmware", with([](auto& a) { a.lineBreak = LineBreakMode::TruncateMiddle; }), box, true},
        {"clipped centre", "Upd", with([](auto& a) {
             a.lineBreak = LineBreakMode::Clip;
             a.alignment = TextAlignment::Center;
         }), box, true},
        {"clipped centre, wider", "Upd", with([](auto& a) {
             a.lineBreak = LineBreakMode::Clip;
             a.alignment = TextAlignment::Center;
         }), {2, 2, 80, 40}, true},
        {"coloured", "Update the firmware", with([](auto& a) { a.color = Color::calibratedRGB(0, 0, 1); }), box, true},
    };
    const TextMeasurer& m = pangoTextMeasurer();
    // What a case gives when no earlier case has left a layout behind; the later rounds are
    // compared with this.
    struct Fresh {
        std::vector<std::vector<Pixel>> pixels;
        Size size, sizeInWidth;
    };
    std::vector<Fresh> fresh;
    for (const Case& c : cases) {
        discardTextLayouts();
        Fresh f;
        f.pixels = drawn(c.text, c.attributes, c.box, c.inRect);
        // Cleared again, so that the sizes come from a new layout and not from the one the drawing
        // may have kept.
        discardTextLayouts();
        f.size = m.measure(c.text, c.attributes);
        f.sizeInWidth = m.measureInWidth(c.text, c.attributes, c.box.width());
        fresh.push_back(std::move(f));
    }
    discardTextLayouts();
    // The first round starts empty and fills the store while it compares. In the second, layouts
    // of the neighbouring cases are there as well, so a lookup that confuses two cases gives a
    // wrong size or picture.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            EXPECT_EQ(m.measure(c.text, c.attributes), fresh[i].size) << c.what;
            EXPECT_EQ(m.measureInWidth(c.text, c.attributes, c.box.width()), fresh[i].sizeInWidth) << c.what;
            // Compared inside EXPECT_TRUE so that a failure prints the name of the case and not
            // every pixel of both pictures.
            EXPECT_TRUE(drawn(c.text, c.attributes, c.box, c.inRect) == fresh[i].pixels) << c.what;
        }
    }
    // Without this, the rounds above would also pass if nothing were ever kept.
    EXPECT_GT(keptTextLayouts(), 0u);
}

TEST(Text, KeptLayoutsAreBounded) {
    const TextMeasurer& m = pangoTextMeasurer();
    TextAttributes a{Font::named("Helvetica", 11)};
    discardTextLayouts();
    Size first = m.measure("label 0", a);
    // Asks for 3000 different texts, far more than the 512 layouts that may stay.
    for (int i = 0; i < 3000; ++i) (void)m.measure("label " + std::to_string(i), a);
    EXPECT_LE(keptTextLayouts(), 512u);
    // Whether its layout was kept or had to be made again, the first label must measure the same.
    EXPECT_EQ(m.measure("label 0", a), first);
    // A long text is laid out every time and not kept.
    discardTextLayouts();
    std::string page(20000, 'w');
    Size once = m.measure(page, a);
    EXPECT_GT(once.width, 1000);
    EXPECT_EQ(keptTextLayouts(), 0u);
    EXPECT_EQ(m.measure(page, a), once);
}

TEST(Text, EachThreadKeepsItsOwnLayouts) {
    const TextMeasurer& m = pangoTextMeasurer();
    TextAttributes a{Font::named("Helvetica", 11)};
    discardTextLayouts();
    Size here = m.measure("Firmware", a);
    std::size_t keptHere = keptTextLayouts();
    Size there;
    // The other thread writes these by reference. They are read only after join(), which is what
    // orders the accesses without a lock.
    std::size_t keptThere = 0;
    std::thread other([&] {
        there = m.measure("Firmware", a);
        for (int i = 0; i < 50; ++i) (void)m.measure("other " + std::to_string(i), a);
        keptThere = keptTextLayouts();
        // Drawn after the count was taken, so the 51 expected below are the measured texts alone.
        auto canvas = Canvas::create({60, 20});
        canvas->context().drawString("Firmware", {0, 0}, a);
    });
    other.join();
    EXPECT_EQ(there, here);
    // "Firmware" and the 50 numbered texts, each with a layout of its own.
    EXPECT_GE(keptThere, 51u);
    // A store common to both threads would have grown by the 50 texts measured over there.
    EXPECT_EQ(keptTextLayouts(), keptHere);
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

// Shortening counts whole characters: a letter with its combining accent stays together, and
// the head is the longest that fits in front of the ellipsis.
TEST(TextTruncation, KeepsTheLongestHeadOfWholeCharactersThatFits) {
    // The expected strings below rest on this measurer: truncateTail gets its widths from the
    // installed one, so it must be in place before the loop and be put back after it.
    auto previous = setTextMeasurer(std::make_shared<FixedTextMeasurer>());  // a character is 5 wide at 10
    const TextAttributes a{Font::systemFont(10)};
    struct Case {
        const char* name;
        std::string text;
        double width;
        std::string ellipsis, expected;
    };
    const std::string eAcute = "e\xCC\x81";  // e and a combining acute: one character, two code points
    // Worked at 5 per code point: width 40 holds 8, three go to the dots, so "Camera body" keeps
    // "Camer". With the one-character ellipsis 7 are left, the space among them. An accented e
    // takes two, so at 40 "Cam" and one of them fill the 5 places, while at 35 only 4 are left and
    // the pair no longer fits. Invalid bytes count one each and come back unchanged.
    const std::vector<Case> cases = {
        {"fits", "Camera", 30, "...", "Camera"},
        {"shortened", "Camera body", 40, "...", "Camer..."},
        {"exactly", "Camera body", 55, "...", "Camera body"},
        {"the default ellipsis", "Camera body", 40, "\xE2\x80\xA6", "Camera \xE2\x80\xA6"},
        {"only the ellipsis", "Camera body", 15, "...", "..."},
        {"not even the ellipsis", "Camera body", 10, "...", ""},
        {"a cluster stays whole", "Cam" + eAcute + eAcute + "ra", 40, "...", "Cam" + eAcute + "..."},
        // Room for "Came..." but not for "Cam" with its accented e: the accent is never dropped.
        {"never part of a cluster", "Cam" + eAcute + eAcute + "ra", 35, "...", "Cam..."},
        {"no valid UTF-8", "Cam\xFF\xFEra body", 40, "...", "Cam\xFF\xFE..."},
        {"empty", "", 10, "...", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(truncateTail(c.text, c.width, a, c.ellipsis), c.expected) << c.name;
    // The answer is a byte offset: the last character starts at its "e", byte 2, and not at the
    // combining accent, byte 3.
    EXPECT_EQ(lastCharacterStart("ab" + eAcute), 2u);
    EXPECT_EQ(lastCharacterStart(""), 0u);
    setTextMeasurer(previous);
}

// What pango reports of a laid-out text: lines, wrapping, shortening and characters without a glyph.
TEST(TextLayoutFacts, CountLinesEllipsisAndMissingGlyphs) {
    TextAttributes a{Font::systemFont(13)};
    // A width of -1 sets no limit, so only line breaks in the text itself can make further lines.
    const TextLayoutFacts one = pangoLayoutFacts("Update", a, -1);
    EXPECT_EQ(one.lines, 1);
    EXPECT_FALSE(one.ellipsized);
    EXPECT_EQ(one.unknownGlyphs, 0);
    EXPECT_GT(one.ink.width(), 0);
    // The ink may reach slightly past the advance width of the line, hence the allowance of 1.
    EXPECT_LE(one.ink.maxX(), one.logical.width + 1);
    EXPECT_EQ(pangoLayoutFacts("First\nSecond", a, -1).lines, 2);
    a.lineBreak = LineBreakMode::WordWrap;
    EXPECT_GE(pangoLayoutFacts("Update the firmware of the camera", a, 60).lines, 3);
    a.lineBreak = LineBreakMode::TruncateTail;
    const TextLayoutFacts cut = pangoLayoutFacts("Update the firmware of the camera", a, 60);
    EXPECT_TRUE(cut.ellipsized);
    // The shortened line, ellipsis included, has to fit the 60 asked for, give or take rounding.
    EXPECT_LE(cut.logical.width, 60.5);
    a.lineBreak = LineBreakMode::Clip;
    // U+E000 is a private-use character that no font of ours has.
    EXPECT_EQ(pangoLayoutFacts("a\xEE\x80\x80z\xEE\x80\x81", a, -1).unknownGlyphs, 2);
    // An empty text has no lines at all, so a caller cannot count on at least one.
    EXPECT_EQ(pangoLayoutFacts("", a, -1).lines, 0);
}

}  // namespace
}  // namespace gfx
