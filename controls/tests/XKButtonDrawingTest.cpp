/*
 * Draws button cells off screen and compares the result with tables of cases. Where the choice of
 * picture matters, the cell is drawn into a canvas and sampled pixels are turned back into image
 * identifiers. Where text and placement matter, a recording context keeps the draw calls for
 * inspection. Cell states are mostly set directly through apply(), so no mouse events are needed.
 * The tint tests instead work out the mixed colour and allow a small rounding error.
 */
#include <gtest/gtest.h>

#include "XKButtonTestSupport.h"
#include "gfx/RecordingContext.h"
#include "ui/testkit/TestKit.h"

using namespace buttontest;

namespace {

// Supplies the grayNumber() hook with a value that a test can switch. The optional is always
// filled here, so the cell sees either true or false and never an absent answer.
class GrayButton : public XKButton {
public:
    using XKButton::XKButton;
    std::optional<bool> grayNumber() const override { return gray; }
    bool gray = true;
};

// An empty string means that no known picture was found at that point, which the cases use for
// images narrower than the button.
struct Drawn {
    std::string left, centre, right;
};

// Draws the cell into a canvas of its frame and names the identifiers found at the left edge,
// the middle and the right edge.
Drawn render(IdentifierSkin& ids, XKButton& b) {
    const gfx::Rect f = b.bounds();
    auto canvas = gfx::Canvas::create(f.size);
    b.cell()->drawWithFrame(canvas->context(), f, b);
    auto image = canvas->image();
    // Takes the middle row, where the frame pieces and the smaller single images can both be met.
    const int y = image->pixelHeight() / 2;
    // For a width of 40 the samples are at x = 1, 20 and 38. Staying one pixel in from either side
    // keeps the outer samples on the end pieces.
    return {ids.identifierOf(image->pixel(1, y)), ids.identifierOf(image->pixel(int(f.size.width / 2), y)),
            ids.identifierOf(image->pixel(int(f.size.width) - 2, y))};
}

// Each flag is a separate bit, so a case can combine them, as in kHighlighted | kHover = 6.
constexpr int kNone = 0, kDisabled = 1, kHighlighted = 2, kHover = 4, kOn = 8, kMixed = 16;

// Writes every state both ways, so a call with kNone also undoes what an earlier call set. Mixed
// is allowed before the state is assigned so that kMixed can take hold, and it wins if kOn is
// given too.
void apply(XKButtonCell& c, int flags) {
    c.setAllowsMixedState(true);
    c.setEnabled(!(flags & kDisabled));
    c.setHighlighted(flags & kHighlighted);
    c.setMouseOnMe(flags & kHover);
    c.setState(flags & kMixed ? ui::CellState::Mixed : flags & kOn ? ui::CellState::On : ui::CellState::Off);
}

}  // namespace

TEST_F(ButtonTest, ImagesDrawnByTypeAndState) {
    const std::string PB = "ZOR_IDC_PUSH_BTN";
    // The rows fix an order of precedence: disabled beats pressed, and pressed beats hover. A type
    // 8 toggle that is on looks pushed, but hover replaces that look. A type 9 segment shows
    // ACTIVE or INACTIVE by its state even under the mouse, and only being disabled overrides it.
    struct Case {
        const char* name;
        CellSetup setup;
        int flags;
        // Also selects the picture for toolbar icons: at 30 the 30-point image is used, at 31 the
        // 48-point one.
        double width;
        // The check box rows draw without a border, except the type 10 row, which shows that this
        // type draws a check box with a border as well.
        bool bordered;
        Drawn expected;
    } cases[] = {
        {"push normal", {PB, {}, 4}, kNone, 40, true, {PB + "_LEFT_NORMAL", PB + "_CENTER_NORMAL", PB + "_RIGHT_NORMAL"}},
        {"push hover", {PB, {}, 4}, kHover, 40, true, {PB + "_LEFT_HOVER", PB + "_CENTER_HOVER", PB + "_RIGHT_HOVER"}},
        {"push pressed beats hover", {PB, {}, 4}, kHighlighted | kHover, 40, true,
         {PB + "_LEFT_PUSHED", PB + "_CENTER_PUSHED", PB + "_RIGHT_PUSHED"}},
        {"disabled beats pressed", {PB, {}, 4}, kDisabled | kHighlighted, 40, true,
         {PB + "_LEFT_DISABLE", PB + "_CENTER_DISABLE", PB + "_RIGHT_DISABLE"}},
        {"push on shows normal", {PB, {}, 4}, kOn, 40, true, {PB + "_LEFT_NORMAL", PB + "_CENTER_NORMAL", PB + "_RIGHT_NORMAL"}},
        {"toggle on is pushed", {"ZOR_IDC_PLAIN", {}, 8}, kOn, 40, true,
         {"ZOR_IDC_PLAIN_LEFT_PUSHED", "ZOR_IDC_PLAIN_CENTER_PUSHED", "ZOR_IDC_PLAIN_RIGHT_PUSHED"}},
        {"toggle on under the mouse hovers", {"ZOR_IDC_PLAIN", {}, 8}, kOn | kHover, 40, true,
         {"ZOR_IDC_PLAIN_LEFT_HOVER", "ZOR_IDC_PLAIN_CENTER_HOVER", "ZOR_IDC_PLAIN_RIGHT_HOVER"}},
        {"segment on", {"ZOR_IDC_SEGMENT", {}, 9}, kOn | kHover, 40, true,
         {"ZOR_IDC_SEGMENT_LEFT_ACTIVE", "ZOR_IDC_SEGMENT_CENTER_ACTIVE", "ZOR_IDC_SEGMENT_RIGHT_ACTIVE"}},
        {"segment off", {"ZOR_IDC_SEGMENT", {}, 9}, kNone, 40, true,
         {"ZOR_IDC_SEGMENT_LEFT_INACTIVE", "ZOR_IDC_SEGMENT_CENTER_INACTIVE", "ZOR_IDC_SEGMENT_RIGHT_INACTIVE"}},
        {"segment disabled", {"ZOR_IDC_SEGMENT", {}, 9}, kDisabled | kOn, 40, true,
         {"ZOR_IDC_SEGMENT_LEFT_DISABLE", "ZOR_IDC_SEGMENT_CENTER_DISABLE", "ZOR_IDC_SEGMENT_RIGHT_DISABLE"}},
        {"push button 2 on", {"ZOR_IDC_PUSH_BTN_2"}, kOn, 40, true,
         {"ZOR_IDC_PUSH_BTN_2_LEFT_ON_NORMAL", "ZOR_IDC_PUSH_BTN_2_CENTER_ON_NORMAL", "ZOR_IDC_PUSH_BTN_2_RIGHT_ON_NORMAL"}},
        {"toolbar icon at 30 points uses the small image", {"ZOR_IDI_48_BACK"}, kNone, 30, true,
         {"ZOR_IDI_30_BACK_NORMAL", "", ""}},
        {"toolbar icon at 31 points", {"ZOR_IDI_48_BACK"}, kHover, 31, true, {"ZOR_IDI_48_BACK_HOVER", "", ""}},
        {"single-image toggle on", {"ZOR_IDC_PLAIN", {}, 7}, kOn, 12, true, {"ZOR_IDC_PLAIN_PUSHED", "ZOR_IDC_PLAIN_PUSHED", ""}},
        {"check box off", {"ZOR_IDC_CHECK_BOX"}, kNone, 12, false, {"ZOR_IDC_CHECK_BOX_OFF_NORMAL", "ZOR_IDC_CHECK_BOX_OFF_NORMAL", ""}},
        {"check box mixed", {"ZOR_IDC_CHECK_BOX"}, kMixed | kHover, 12, false,
         {"ZOR_IDC_CHECK_BOX_INDETERMINATE_HOVER", "ZOR_IDC_CHECK_BOX_INDETERMINATE_HOVER", ""}},
        {"check box off without suffix", {"ZOR_IDC_CHECK_BOX", {}, 0, 1, 1}, kNone, 12, false,
         {"ZOR_IDC_CHECK_BOX_NORMAL", "ZOR_IDC_CHECK_BOX_NORMAL", ""}},
        {"type 10 draws a check box even bordered", {PB, {}, 10}, kOn, 12, true, {PB + "_ON_NORMAL", PB + "_ON_NORMAL", ""}},
    };
    for (const auto& c : cases) {
        auto b = keyedButton(c.setup, {0, 0, c.width, 20});
        // An empty title keeps text off the sampled pixels, which would otherwise match no
        // identifier.
        b->setTitle("");
        b->setBordered(c.bordered);
        // Applied after the button is built, so the flags act on a finished image table and only
        // the choice within it changes.
        apply(*b->xkCell(), c.flags);
        const Drawn d = render(ids(), *b);
        EXPECT_EQ(d.left, c.expected.left) << c.name;
        EXPECT_EQ(d.centre, c.expected.centre) << c.name;
        EXPECT_EQ(d.right, c.expected.right) << c.name;
    }
}

TEST_F(ButtonTest, GrayNumberHookDrawsDisabledImagesOnlyAtRest) {
    // Set up by hand because the test needs its own subclass of the button.
    auto b = core::make<GrayButton>(gfx::Rect{0, 0, 40, 20});
    b->setSkinKey("ZOR_IDC_PUSH_BTN");
    b->xkCell()->setButtonType(4);
    b->setTitle("");
    // Makes the cell build its image table again, now that both the key and the type are set.
    b->xkCell()->notifyControlIsCreated();
    // The button is enabled, yet the hook alone makes it draw its disabled picture.
    EXPECT_EQ(render(ids(), *b).left, "ZOR_IDC_PUSH_BTN_LEFT_DISABLE");
    // Hovering outranks the hook, which still answers true at this point.
    apply(*b->xkCell(), kHover);
    EXPECT_EQ(render(ids(), *b).left, "ZOR_IDC_PUSH_BTN_LEFT_HOVER");
    // Back at rest, so the hook's new answer is what decides between the normal and the disabled
    // picture.
    apply(*b->xkCell(), kNone);
    b->gray = false;
    EXPECT_EQ(render(ids(), *b).left, "ZOR_IDC_PUSH_BTN_LEFT_NORMAL");
}

TEST_F(ButtonTest, PulseOverlayFollowsTheCount) {
    // The last value is the default flag, which adds the _ANIMATION pieces to the table. Without
    // them there would be no overlay to draw.
    auto b = keyedButton({"ZOR_IDC_PUSH_BTN", {}, 4, 1, 0, true});
    b->setTitle("");
    auto c = b->xkCell();
    // Set before the animation is switched on, to show that a count by itself draws nothing extra.
    c->setAnimationCount(20);
    EXPECT_EQ(render(ids(), *b).left, "ZOR_IDC_PUSH_BTN_LEFT_NORMAL") << "default flag but no pulse: no overlay";
    c->setInAnimation(true);
    // Only the ends of the pulse can be read back as identifiers. At a count between 0 and 20 the
    // two pictures mix into a colour that belongs to neither.
    EXPECT_EQ(render(ids(), *b).left, "ZOR_IDC_PUSH_BTN_LEFT_ANIMATION_NORMAL") << "full count: the overlay covers";
    EXPECT_EQ(render(ids(), *b).centre, "ZOR_IDC_PUSH_BTN_CENTER_ANIMATION_NORMAL");
    c->setAnimationCount(0);
    EXPECT_EQ(render(ids(), *b).left, "ZOR_IDC_PUSH_BTN_LEFT_NORMAL") << "count 0: fraction 0, no overlay";
}

TEST_F(ButtonTest, ThreePartTitleColoursAndPlacement) {
    ui::testkit::HeadlessSession session;  // 6.5 points a character, 16.25 a line at 13 points
    // The title "abcd" is 4 * 6.5 = 26 wide, so centred in 200 it starts at 100 - 13 = 87, at
    // height (30 - 16.25) / 2 = 6.875. Left and right alignment keep a margin of 10, giving 10 and
    // 164. With an icon of 6 and a gap of 5 the group is 37 wide and starts at 81.5: an icon on
    // the left puts the title at 92.5, one on the right puts the icon at 112.5. Flipping gives 30
    // - 6.875 - 16.25, which is 6.875 again.
    struct Case {
        const char* name;
        bool white, black, enabled;
        int imagePosition;
        gfx::TextAlignment alignment;
        bool flipped;
        // The red component, from 0 to 255, tells which text colour was picked: 1 for plain, 2 for
        // plain disabled, 4 for white disabled and 5 for black enabled.
        std::uint8_t colourRed;
        // An x of -1 means that the item must not be drawn at all.
        gfx::Point title, icon;
    } cases[] = {
        {"plain centred", false, false, true, 0, gfx::TextAlignment::Center, false, 1, {100 - 13, (30 - 16.25) / 2}, {-1, -1}},
        {"plain disabled", false, false, false, 0, gfx::TextAlignment::Left, false, 2, {10, (30 - 16.25) / 2}, {-1, -1}},
        {"white disabled", true, false, false, 0, gfx::TextAlignment::Right, false, 4, {200 - 26 - 10, (30 - 16.25) / 2}, {-1, -1}},
        {"black enabled", false, true, true, 0, gfx::TextAlignment::Center, false, 5, {87, (30 - 16.25) / 2}, {-1, -1}},
        {"flipped centred", false, false, true, 0, gfx::TextAlignment::Center, true, 1, {87, 30 - (30 - 16.25) / 2 - 16.25}, {-1, -1}},
        {"icon left, centred", false, false, true, 2, gfx::TextAlignment::Center, false, 1,
         {(200.0 - (6 + 26 + 5)) / 2 + 6 + 5, (30 - 16.25) / 2}, {(200.0 - (6 + 26 + 5)) / 2, 12}},
        {"icon right", false, false, true, 3, gfx::TextAlignment::Center, false, 1, {(200.0 - 37) / 2, (30 - 16.25) / 2},
         {(200.0 - 37) / 2 + 26 + 5, 12}},
        {"icon only", false, false, true, 1, gfx::TextAlignment::Center, false, 1, {-1, -1}, {97, 12}},
        {"icon overlaps: neither", false, false, true, 6, gfx::TextAlignment::Center, false, 1, {-1, -1}, {-1, -1}},
    };
    for (const auto& c : cases) {
        // Position 0 goes with no icon key, so those rows test the title alone. The other
        // positions all have an icon, including 6, where neither icon nor title may appear.
        auto b = keyedButton({"ZOR_IDC_PUSH_BTN", c.imagePosition ? std::optional<std::string>("ZOR_IDC_STAGE_ICON") : std::nullopt, 4},
                             {0, 0, 200, 30});
        auto cell = b->xkCell();
        cell->setIsWhiteText(c.white);
        if (c.black) cell->setIsBlackText(true);
        cell->notifyControlIsCreated();
        b->setTitle("abcd");
        b->setFlipped(c.flipped);
        b->setImagePosition(ui::ImagePosition(c.imagePosition));
        cell->setAlignment(c.alignment);
        cell->setEnabled(c.enabled);
        gfx::RecordingContext ctx;
        cell->drawWithFrame(ctx, b->bounds(), *b);
        std::optional<gfx::DrawCall> text, icon;
        for (const auto& d : ctx.draws()) {
            if (d.kind == gfx::DrawCall::Kind::DrawString) text = d;
            // The frame pieces are composited too, so the icon is picked out by its size of 6 by
            // 6.
            if (d.kind == gfx::DrawCall::Kind::Composite && d.image && d.image->size() == gfx::Size{6, 6}) icon = d;
        }
        // Stops here when the title is drawn against expectation or missing, before its point is
        // compared.
        ASSERT_EQ(text.has_value(), c.title.x != -1) << c.name;
        if (text) {
            EXPECT_EQ(text->point, c.title) << c.name;
            ASSERT_TRUE(text->attributes && text->attributes->color) << c.name;
            // Neighbouring values differ by 1 / 255, about 0.0039, so a tolerance of 0.002 cannot
            // confuse two of the colours.
            EXPECT_NEAR(text->attributes->color->red(), c.colourRed / 255.0, 0.002) << c.name;
        }
        ASSERT_EQ(icon.has_value(), c.icon.x != -1) << c.name;
        if (icon) {
            EXPECT_EQ(icon->point, c.icon) << c.name;
        }
    }
}

// The plate of a button that Return presses takes a tint of the highlight colour over its
// pieces. The skin's own default button keeps its look and its pulse; a disabled button, or one
// with another key, shows nothing.
TEST_F(ButtonTest, ThePlateThatReturnPressesIsTintedUnlessTheSkinShowsItsOwnDefault) {
    const std::string PB = "ZOR_IDC_PUSH_BTN";
    struct Case {
        const char* what;
        std::string key;
        bool enabled, skinDefault, pulsing;
        std::string plate;  // the piece in the middle
        bool tinted;
    };
    const std::vector<Case> cases = {
        {"Return", "\r", true, false, false, PB + "_CENTER_NORMAL", true},
        {"Escape", "\x1b", true, false, false, PB + "_CENTER_NORMAL", false},
        {"Return, disabled", "\r", false, false, false, PB + "_CENTER_DISABLE", false},
        {"Return, the skin's default at rest", "\r", true, true, false, PB + "_CENTER_NORMAL", false},
        {"Return, the skin's default pulsing", "\r", true, true, true, PB + "_CENTER_ANIMATION_NORMAL", false},
    };
    // Returns the raw pixel and not an identifier, because a tinted plate no longer has the colour
    // of any one picture.
    const auto middle = [](XKButton& b) {
        const gfx::Rect f = b.bounds();
        auto canvas = gfx::Canvas::create(f.size);
        b.cell()->drawWithFrame(canvas->context(), f, b);
        auto image = canvas->image();
        return image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2);
    };
    for (const Case& c : cases) {
        // The two buttons differ only in their key equivalent, so any difference between their
        // pixels comes from the key.
        auto keyed = keyedButton({PB, {}, 4, 1, 0, c.skinDefault}), plain = keyedButton({PB, {}, 4, 1, 0, c.skinDefault});
        for (auto& b : {keyed, plain}) {
            b->setTitle("");
            b->setEnabled(c.enabled);
            b->xkCell()->setInAnimation(c.pulsing);
            // Set in every case, but it shows only when the pulse is on: the default at rest still
            // draws its normal piece.
            b->xkCell()->setAnimationCount(20);
        }
        keyed->setKeyEquivalent(c.key);
        const gfx::Pixel was = middle(*plain), shown = middle(*keyed);
        // Confirms that the untinted button shows the expected piece first, so the comparisons
        // below start from a known picture.
        ASSERT_EQ(ids().identifierOf(was), c.plate) << c.what;
        if (!c.tinted) {
            // Without a tint the pixels must match exactly, with no tolerance.
            EXPECT_EQ(shown, was) << c.what;
            continue;
        }
        const gfx::Color tint = keyed->xkCell()->defaultButtonColor();
        const double share = ui::ButtonCell::kDefaultButtonTint;
        // Mixes a pixel byte with a colour component from 0 to 1, hence the factor 255. With a
        // share of 0.25, a byte of 100 and a component of 1 this would give 75 + 63.75 = 138.75.
        const auto mixed = [&](std::uint8_t from, double to) { return (1 - share) * from + share * to * 255; };
        // A difference of 2 leaves room for rounding to whole bytes.
        EXPECT_NEAR(shown.r, mixed(was.r, tint.red()), 2) << c.what;
        EXPECT_NEAR(shown.g, mixed(was.g, tint.green()), 2) << c.what;
        EXPECT_NEAR(shown.b, mixed(was.b, tint.blue()), 2) << c.what;
        EXPECT_EQ(shown.a, was.a) << c.what << ": the plate keeps its shape";
    }
}

// The tint follows the skin as the focus ring does: every load recolours it, on a button that
// stays the same, and a skin without a highlight colour gives the platform's tint back.
TEST(ButtonTintTest, ThePlateThatReturnPressesTakesTheHighlightColourOfEachSkinLoaded) {
    ui::testkit::HeadlessSession session;
    auto button = keyedButton(CellSetup("ZOR_IDC_PUSH_BTN", std::nullopt, 4), {0, 0, 40, 20});
    button->setTitle("");
    button->setKeyEquivalent("\r");
    // A fresh platform cell supplies the colour expected for skins that bring none.
    const gfx::Color platformTint = ui::ButtonCell().defaultButtonColor();
    // One opaque grey for the whole plate. Being neither black nor white, it leaves room for the
    // tint to move each component up or down.
    const gfx::Pixel plate{90, 90, 90, 255};

    testskin::TestSkin skin;
    for (const HighlightSkin& load : kHighlightSkins) {
        SCOPED_TRACE(load.name);
        // The callback gives each skin the same three grey pieces, so the highlight colour is what
        // differs from one load to the next.
        loadHighlightSkin(skin, load, [&](testskin::TestSkin& s) {
            for (const char* part : {"_LEFT", "_CENTER", "_RIGHT"})
                s.image(std::string("ZOR_IDC_PUSH_BTN") + part + "_NORMAL", 4, 20, plate);
        });

        auto canvas = gfx::Canvas::create(button->bounds().size);
        // Draws the same button after each load, without announcing its cell again, so the new
        // tint has to be picked up unaided.
        button->cell()->drawWithFrame(canvas->context(), button->bounds(), *button);
        auto image = canvas->image();
        const gfx::Pixel shown = image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2);
        const double share = ui::ButtonCell::kDefaultButtonTint;
        // Here both values already run from 0 to 255, so there is no factor of 255 as in the test
        // above.
        const auto mixed = [&](std::uint8_t from, double to) { return (1 - share) * from + share * to; };
        // Skin components are used as bytes, while the platform's run from 0 to 1 and are scaled
        // to match.
        const double r = load.highlight ? load.highlight->r : platformTint.red() * 255;
        const double g = load.highlight ? load.highlight->g : platformTint.green() * 255;
        const double b = load.highlight ? load.highlight->b : platformTint.blue() * 255;
        EXPECT_NEAR(shown.r, mixed(plate.r, r), 2);
        EXPECT_NEAR(shown.g, mixed(plate.g, g), 2);
        EXPECT_NEAR(shown.b, mixed(plate.b, b), 2);
    }
}

TEST_F(ButtonTest, MissingFramePieceStillDrawsTitleButMissingCheckImageDrawsNothing) {
    ui::testkit::HeadlessSession session;
    // The right-hand piece is left out on purpose, and so is every check box image.
    testskin::TestSkin partial;
    partial.image("ZOR_IDC_PUSH_BTN_LEFT_NORMAL", 4, 20, {255, 0, 0, 255});
    partial.image("ZOR_IDC_PUSH_BTN_CENTER_NORMAL", 2, 20, {255, 0, 0, 255});
    partial.load();
    auto b = keyedButton({"ZOR_IDC_PUSH_BTN", {}, 4});
    b->setTitle("OK");
    gfx::RecordingContext ctx;
    b->cell()->drawWithFrame(ctx, b->bounds(), *b);
    // A frame is drawn whole or not at all: the left and centre pieces exist but are not drawn,
    // and the title is the single call that remains.
    ASSERT_EQ(ctx.draws().size(), 1u);
    EXPECT_EQ(ctx.draws()[0].kind, gfx::DrawCall::Kind::DrawString);

    auto box = keyedButton({"ZOR_IDC_CHECK_BOX"});
    box->setBordered(false);
    box->setTitle("Check");
    // The context is used a second time, so the title recorded for the first button has to go.
    ctx.clear();
    box->cell()->drawWithFrame(ctx, box->bounds(), *box);
    // Unlike the push button, a check box without its image drops its title as well.
    EXPECT_TRUE(ctx.draws().empty());
}
