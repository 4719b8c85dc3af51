/*
 * Checks how a skinned text field picks its pictures and colours by key, insets its text, draws
 * its frame, shortens long text and reacts to a new skin. The loaded skin and the text measurer
 * are both global: SetUp loads the shared skin before each test, and a test that swaps the
 * measurer puts the previous one back at its end. Expected results are mostly tables that a loop
 * runs through, making a new field for each key. Pictures are identified by name, either from the
 * image object or from a pixel of the drawn result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ControlTestSupport.h"
#include "controls/XKTextField.h"
#include "gfx/Canvas.h"
#include "gfx/RecordingContext.h"
#include "ui/InterfaceLoader.h"
#include "ui/TextView.h"
#include "ui/testkit/TestKit.h"

namespace {

using testskin::IdentifierSkin;

// Made on the first call and kept for the whole run. It holds the pictures for all the keys the
// tests expect to find images for, plus three colours.
IdentifierSkin& fieldSkin() {
    static IdentifierSkin* s = [] {
        auto* skin = new IdentifierSkin;
        skin->addFamily("ZOR_IDC_TEXT_BOX");
        skin->addFamily("ZOR_IDC_CNTRL_AREA_TEXT_BOX");
        for (const char* p : {"_LEFT", "_RIGHT", "_CENTER"}) {
            // The second character tells the centre from the ends: for _CENTER it is C, which
            // gives a width of 2, while _LEFT and _RIGHT get 4.
            skin->add(std::string("ZOR_IDC_STATUS_BAR") + p, {p[1] == 'C' ? 2 : 4, 20});
            for (const char* v : {"_TOP", "_BOTTOM", ""}) skin->add(std::string("ZOR_IDC_MULTILINE_1") + p + v, {4, 4});
        }
        // ImagesByKey reads these three back as the background, the enabled text and caret, and
        // the disabled text colour, in this order. Their values are far apart, so a mix-up cannot
        // pass.
        skin->skin.color(0x10000004, 250, 250, 250);
        skin->skin.color(0x1000000A, 10, 20, 30);
        skin->skin.color(0x1000000B, 110, 120, 130);
        return skin;
    }();
    return *s;
}

class TextFieldTest : public ::testing::Test {
protected:
    // The last test of this fixture leaves its own skin loaded, so each test starts by loading the
    // shared one, whatever order they run in.
    void SetUp() override { fieldSkin().skin.load(); }
    IdentifierSkin& ids() { return fieldSkin(); }

    // Turns the cell's images into identifiers for comparison. A cell without a table and one with
    // an empty table both give an empty map, so callers that care about the difference must check
    // skins() themselves.
    std::map<std::string, std::string> table(const XKTextFieldCell& c) {
        std::map<std::string, std::string> out;
        if (c.skins())
            for (const auto& [k, image] : *c.skins()) out[k] = ids().identifierOf(image);
        return out;
    }
};

// Builds an expected table from each pairing of part and state. With the stem ZOR_IDC_TEXT_BOX,
// _LEFT and _HOVER give the key _LEFT_HOVER and the identifier ZOR_IDC_TEXT_BOX_LEFT_HOVER. A
// single empty state gives entries named by the part alone.
std::map<std::string, std::string> parts(const std::string& stem, std::vector<std::string> ps, std::vector<std::string> ms,
                                          const std::string& shortSuffix = "") {
    std::map<std::string, std::string> out;
    for (const auto& p : ps)
        for (const auto& m : ms) out[p + m + shortSuffix] = stem + p + m;
    return out;
}

const std::vector<std::string> kMouse{"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};

// Whether a colour taken from the skin is the one the skin was written with (8 bits a channel).
bool isRGB(const std::optional<gfx::Color>& c, int r, int g, int b) {
    // Channels run from 0 to 1, so they are scaled back to 255 first. The tolerance of half a step
    // absorbs rounding but still tells neighbours apart: 10 passes for 10, while 11 is off by 1
    // and fails.
    auto same = [](double v, int w) { return std::abs(v * 255.0 - w) < 0.5; };
    // An absent colour yields false, because the test of c comes first and the channels are then
    // not read.
    return c && same(c->red(), r) && same(c->green(), g) && same(c->blue(), b);
}

}  // namespace

TEST_F(TextFieldTest, ImagesByKey) {
    std::map<std::string, std::string> multi;
    for (const std::string p : {"_LEFT", "_RIGHT", "_CENTER"})
        for (const std::string v : {"_TOP", "_BOTTOM", ""}) multi[p + v] = "ZOR_IDC_MULTILINE_1" + p + v;
    // Several keys share the text box pictures and differ only in which parts they take. The
    // status bar is the odd one: its identifiers carry no state, yet the cell files them under
    // _NORMAL.
    const std::map<std::string, std::map<std::string, std::string>> cases{
        {"ZOR_IDC_SINGLELINE_FRAME", parts("ZOR_IDC_TEXT_BOX", {"_LEFT", "_RIGHT", "_CENTER"}, kMouse)},
        {"ZOR_IDC_VIEW_SLDR_RAIL", parts("ZOR_IDC_TEXT_BOX", {"_LEFT", "_RIGHT", "_CENTER"}, kMouse)},
        {"ZOR_IDC_NORIGHT", parts("ZOR_IDC_TEXT_BOX", {"_LEFT", "_CENTER"}, kMouse)},
        {"ZOR_IDC_NOSIDE", parts("ZOR_IDC_TEXT_BOX", {"_CENTER"}, kMouse)},
        {"ZOR_IDC_CNTRL_AREA_TEXT_BOX", parts("ZOR_IDC_CNTRL_AREA_TEXT_BOX", {"_LEFT", "_RIGHT", "_CENTER"}, {""})},
        {"ZOR_IDC_MULTILINE_1", multi},
        {"ZOR_IDC_STATUS_BAR", {{"_LEFT_NORMAL", "ZOR_IDC_STATUS_BAR_LEFT"},
                                {"_RIGHT_NORMAL", "ZOR_IDC_STATUS_BAR_RIGHT"},
                                {"_CENTER_NORMAL", "ZOR_IDC_STATUS_BAR_CENTER"}}},
        {"ZOR_IDC_OTHER", {}},
    };
    for (const auto& [key, expected] : cases) {
        auto f = core::make<XKTextField>(gfx::Rect{0, 0, 100, 20});
        f->setSkinKey(key);
        // Even the unknown key ZOR_IDC_OTHER gets a table, only an empty one. This has to be
        // asserted first, since table() would return the same empty map for a cell with none.
        ASSERT_TRUE(f->xkCell()->skins()) << key;
        EXPECT_EQ(table(*f->xkCell()), expected) << key;
        EXPECT_TRUE(isRGB(f->xkCell()->enableTextColor(), 10, 20, 30)) << "colours with any key";
        EXPECT_TRUE(isRGB(f->xkCell()->disableTextColor(), 110, 120, 130));
        EXPECT_TRUE(isRGB(f->xkCell()->caretColor(), 10, 20, 30));
        EXPECT_TRUE(isRGB(f->xkCell()->backgroundColor(), 250, 250, 250));
    }
}

TEST_F(TextFieldTest, NewFieldIsPlainAndEditableAndTakesTheSkinOnlyWhenKeyed) {
    auto f = core::make<XKTextField>(gfx::Rect{0, 0, 100, 20});
    auto c = f->xkCell();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->isBezeled());
    EXPECT_FALSE(c->isBordered());
    EXPECT_FALSE(c->drawsBackground());
    EXPECT_TRUE(c->isEditable());
    EXPECT_TRUE(c->isEnabled());
    EXPECT_TRUE(c->sendsActionOnEndEditing());
    EXPECT_FALSE(c->skins());
    EXPECT_FALSE(c->caretColor()) << "made in code: nothing until its key is set";
    // Passing no key to a field that has none must not trigger the skin lookup that a real key
    // does.
    f->setSkinKey(std::nullopt);
    EXPECT_FALSE(c->skins()) << "no key, no announcement";
}

TEST_F(TextFieldTest, TextColourFollowsEnabledAndTheCaretTakesTheSkinsColour) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 200, 60});
    auto content = core::make<ui::View>(gfx::Rect{0, 0, 200, 60});
    window->setContentView(content);
    auto f = core::make<XKTextField>(gfx::Rect{10, 20, 150, 20});
    f->setSkinKey("ZOR_IDC_SINGLELINE_FRAME");
    content->addSubview(f);
    EXPECT_TRUE(isRGB(f->xkCell()->textColor(), 10, 20, 30));
    f->setEnabled(false);
    EXPECT_TRUE(isRGB(f->xkCell()->textColor(), 110, 120, 130));
    f->setEnabled(true);
    EXPECT_TRUE(isRGB(f->xkCell()->textColor(), 10, 20, 30));

    // Round trip through the window's field editor: its caret has the skin's colour, and what is
    // typed becomes the field's value when the editing ends.
    ASSERT_TRUE(window->makeFirstResponder(f));
    auto editor = f->currentEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(isRGB(editor->insertionPointColor(), 10, 20, 30));
    ui::testkit::EventScript(window).key("H").key("i").key("é").run(session);
    // Read while the editor is still open, so the field already reports the typed text. The cell's
    // own value is checked after the editing has ended.
    EXPECT_EQ(f->stringValue(), "Hié");
    ASSERT_TRUE(f->abortOrEndEditing());
    EXPECT_FALSE(f->currentEditor());
    EXPECT_EQ(f->xkCell()->stringValue(), "Hié");
}

TEST_F(TextFieldTest, DrawingRectByKey) {
    const gfx::Rect bounds{0, 0, 100, 20};
    auto plain = core::make<XKTextField>(bounds);
    // The plain field serves as the reference, so the test states only what a key adds and does
    // not depend on the insets the platform uses itself.
    const gfx::Rect base = plain->xkCell()->drawingRectForBounds(bounds);
    // Each pair is the shift of the left edge and the loss of width. For ZOR_IDC_SINGLELINE_FRAME,
    // 5 and 10 leave 5 points free on both sides; for ZOR_IDC_NORIGHT, 5 and 5 keep the right edge
    // where it was.
    const std::map<std::string, std::pair<double, double>> moves{
        {"ZOR_IDC_NORIGHT", {5, 5}}, {"ZOR_IDC_SINGLELINE_FRAME", {5, 10}}, {"ZOR_IDC_NOSIDE", {0, 0}}};
    for (const auto& [key, move] : moves) {
        auto f = core::make<XKTextField>(bounds);
        f->setSkinKey(key);
        const gfx::Rect r = f->xkCell()->drawingRectForBounds(bounds);
        EXPECT_EQ(r.x(), base.x() + move.first) << key;
        EXPECT_EQ(r.width(), base.width() - move.second) << key;
    }
}

// The frame pieces drawn for each key and state, read back from the pixels: the left
// piece at x 1, the centre at 50, the right end at 98.
TEST_F(TextFieldTest, FramePiecesForEachKeyAndState) {
    struct Case {
        std::string key;
        enum { Normal, Disabled, Pushed } state;
        std::string left, centre, right;  // identifiers; empty for the window's background
    };
    const std::string box = "ZOR_IDC_TEXT_BOX";
    // Where a key has no end piece, the centre runs on to that edge: ZOR_IDC_NORIGHT shows it at x
    // 98 and ZOR_IDC_NOSIDE at x 1 as well. Keys that draw no frame of their own expect three
    // empty names.
    const Case cases[] = {
        {"ZOR_IDC_SINGLELINE_FRAME", Case::Normal, box + "_LEFT_NORMAL", box + "_CENTER_NORMAL", box + "_RIGHT_NORMAL"},
        {"ZOR_IDC_SINGLELINE_FRAME", Case::Disabled, box + "_LEFT_DISABLE", box + "_CENTER_DISABLE", box + "_RIGHT_DISABLE"},
        {"ZOR_IDC_SINGLELINE_FRAME", Case::Pushed, box + "_LEFT_PUSHED", box + "_CENTER_PUSHED", box + "_RIGHT_PUSHED"},
        {"ZOR_IDC_NORIGHT", Case::Normal, box + "_LEFT_NORMAL", box + "_CENTER_NORMAL", box + "_CENTER_NORMAL"},
        {"ZOR_IDC_NOSIDE", Case::Normal, box + "_CENTER_NORMAL", box + "_CENTER_NORMAL", box + "_CENTER_NORMAL"},
        {"ZOR_IDC_STATUS_BAR", Case::Normal, "ZOR_IDC_STATUS_BAR_LEFT", "ZOR_IDC_STATUS_BAR_CENTER", "ZOR_IDC_STATUS_BAR_RIGHT"},
        {"ZOR_IDC_STATUS_BAR", Case::Disabled, "", "", ""},  // it has no disabled look
        {"ZOR_IDC_CNTRL_AREA_TEXT_BOX", Case::Normal, "", "", ""},  // its pictures are drawn by others
        {"ZOR_IDC_MULTILINE_1", Case::Normal, "", "", ""},
    };
    for (const auto& c : cases) {
        auto f = core::make<XKTextField>(gfx::Rect{0, 0, 100, 20});
        f->setSkinKey(c.key);
        if (c.state == Case::Disabled) f->setEnabled(false);
        // The pushed look comes from the highlight flag of the cell, so no mouse event is needed.
        if (c.state == Case::Pushed) f->xkCell()->setHighlighted(true);
        // A new canvas for each case, so a key that draws nothing cannot show pixels left by the
        // case before.
        auto canvas = gfx::Canvas::create({100, 20});
        f->xkCell()->drawWithFrame(canvas->context(), f->bounds(), *f);
        auto image = canvas->image();
        const std::string where = c.key + " state " + std::to_string(int(c.state));
        // The row y 10 is the middle of the 20 point high field. Here the identifier is looked up
        // from a pixel and not from an image object.
        EXPECT_EQ(ids().identifierOf(image->pixel(1, 10)), c.left) << where;
        EXPECT_EQ(ids().identifierOf(image->pixel(50, 10)), c.centre) << where;
        EXPECT_EQ(ids().identifierOf(image->pixel(98, 10)), c.right) << where;
    }
}

TEST_F(TextFieldTest, ShorteningTable) {
    gfx::TextAttributes attrs(gfx::Font::systemFont(10), std::nullopt);
    // The measurer is global, so the old one is kept and set again at the end.
    auto previous = gfx::setTextMeasurer(std::make_shared<gfx::FixedTextMeasurer>());  // 5 points a code point
    struct Case {
        std::string text;
        double width;
        std::optional<std::string> expected;
    };
    // The dots take 15 points. At width 29, abcdef needs 30 and is cut; 14 points remain, enough
    // for two characters, hence ab... with 25. In the accent case six code points need 30 in 25.
    // Keeping the e with its accent would need 30 again, and the two may not be separated, so only
    // the a stays.
    const Case cases[] = {
        {"abcdef", 100, "abcdef"},
        {"abcdef", 30, "abcdef"},   // exactly fits
        {"abcdef", 29, "ab..."},
        {"abcdef", 0, std::nullopt},  // no width: no answer, the value stays
        {"abcdef", 15, "..."},
        {"abcdef", 14, ""},         // narrower than "..." alone
        {"ßßßßßß", 25, "ßß..."},     // two-byte characters leave whole
        {"Grüße", 24, "G..."},
        {"日本語テキスト", 25, "日本..."},
        {"ae\xCC\x81" "bcd", 25, "a..."},  // an e with a combining accent goes as one character
        {"", 10, ""},
    };
    // EXPECT carries on after a failure, so the loop always reaches the line that restores the
    // measurer.
    for (const auto& c : cases)
        EXPECT_EQ(XKTextFieldCell::cutString(c.text, c.width, attrs), c.expected) << c.text << " in " << c.width;
    gfx::setTextMeasurer(previous);
}

TEST_F(TextFieldTest, ControlAreaBoxKeepsItsShortenedTextAndAnEmptyFieldIsSetUpOnce) {
    auto previous = gfx::setTextMeasurer(std::make_shared<gfx::FixedTextMeasurer>());
    auto f = core::make<XKTextField>(gfx::Rect{0, 0, 70, 20});
    f->setFont(gfx::Font::systemFont(10));
    f->setSkinKey("ZOR_IDC_CNTRL_AREA_TEXT_BOX");
    // Drawing replaces the value itself. Nine characters plus three dots make 12, or 60 points;
    // the field is 70 wide, but one character more would not fit.
    f->setStringValue("A comment that is far too long");
    gfx::RecordingContext ctx;
    f->xkCell()->drawWithFrame(ctx, f->bounds(), *f);
    EXPECT_EQ(f->stringValue(), "A comment...") << "12 characters of 5 points fit in 60";
    // The second drawing starts from the shortened text. It must find that this fits, or the value
    // would lose more characters with each redraw.
    f->xkCell()->drawWithFrame(ctx, f->bounds(), *f);
    EXPECT_EQ(f->stringValue(), "A comment...") << "the shortened text is kept and fits as it is";

    auto empty = core::make<XKTextField>(gfx::Rect{0, 0, 70, 20});
    empty->setSkinKey("ZOR_IDC_SINGLELINE_FRAME");
    EXPECT_FALSE(empty->xkCell()->insertSpaceFlag());
    // The first drawing of an empty field sets the flag, and the value has to stay empty all the
    // same.
    empty->xkCell()->drawWithFrame(ctx, empty->bounds(), *empty);
    EXPECT_TRUE(empty->xkCell()->insertSpaceFlag());
    EXPECT_EQ(empty->stringValue(), "");
    EXPECT_FALSE(empty->xkCell()->drawsBackground()) << "the skinned field never fills its background";
    gfx::setTextMeasurer(previous);
}

TEST_F(TextFieldTest, ReadFromADescriptionTheCellFollowsEverySkinChange) {
    const std::string xml = R"(<?xml version="1.0"?>
<interface>
  <window id="w" class="Window" contentRect="0 0 200 50" styleMask="1">
    <view id="f" class="XKTextField" frame="10 10 150 20"><extra>ZOR_IDC_NOSIDE</extra></view>
  </window>
</interface>)";
    auto result = ui::InterfaceLoader::loadString(xml, nullptr);
    ASSERT_TRUE(result.ok) << result.error;
    auto f = result.object<XKTextField>("f");
    ASSERT_TRUE(f && f->xkCell() && f->xkCell()->skins());
    EXPECT_EQ(f->skinKey(), "ZOR_IDC_NOSIDE");
    // One part, the centre, in four states.
    EXPECT_EQ(f->xkCell()->skins()->size(), 4u);

    testskin::TestSkin other;
    // ZOR_IDC_NOSIDE takes its centre from the text box pictures, so this one image is enough to
    // fill a table of size 1. The skin defines no colours, which shows whether the old caret
    // colour is dropped.
    other.image("ZOR_IDC_TEXT_BOX_CENTER_NORMAL", 2, 20, {9, 9, 9, 255});
    other.load();
    ASSERT_TRUE(f->xkCell()->skins());
    EXPECT_EQ(f->xkCell()->skins()->size(), 1u) << "replaced by the new skin's pictures";
    EXPECT_FALSE(f->xkCell()->caretColor()) << "the new skin has no caret colour";
}
