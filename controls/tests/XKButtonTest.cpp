/*
 * Checks a skinned button and its cell from the key they are given down to the pixels and strings
 * they draw. keyedButton configures a cell and then announces it, which builds the cell's image
 * table; tableOf turns that table back into identifiers, and render does the same for pixels of a
 * finished drawing, so expectations are written as identifier names. The tests share one skin,
 * which the fixture loads again before each of them. Settings have to be in place before the
 * announcement, because the table reflects the cell as it was at that moment. Later tests drive
 * windows, run loop modes and scripted mouse events to cover the pulse, the mouse-up action and
 * hover.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "XKSkinFramework/XKSkinConstants.h"
#include "controls/XKButton.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "gfx/RecordingContext.h"
#include "localize/XKLocalize.h"
#include "ui/NibLoader.h"
#include "ui/testkit/TestKit.h"

namespace {

using testskin::IdentifierSkin;

// One skin for the whole file: every family the rules may name.
IdentifierSkin& sharedSkin() {
    // Built on first use and kept through a pointer that is not deleted, so the skin stays valid
    // until the process ends, whatever order other statics are destroyed in.
    static IdentifierSkin* s = [] {
        auto* skin = new IdentifierSkin;
        // Stems listed here have pictures, but a picture alone does not give a key a rule:
        // ZOR_IDC_PLAIN is a family in the skin, yet as a key with button type 0 it yields an
        // empty table. Types 6, 7 and 8 make it usable.
        for (const char* stem : {"ZOR_IDC_CHECK_BOX", "ZOR_IDC_RADIO_BTN", "ZOR_IDC_PUSH_BTN", "ZOR_IDC_PUSH_BTN_2",
                                 "ZOR_IDC_SEGMENT", "ZOR_IDI_48_BACK", "ZOR_IDI_30_BACK", "ZOR_IDI_QX_48_GO", "ZOR_IDI_QX_30_GO",
                                 "ZOR_IDC_HELP_BTN", "ZOR_IDC_PLAIN"})
            skin->addFamily(stem);
        // This icon exists under its bare name only, so state lookups have to fall back to it.
        // ZOR_IDC_FULL_ICON is the opposite: it has some states but no bare picture, so its pushed
        // and disabled entries drop out of the table. The title test also recognises icons by this
        // 6 by 6 size.
        skin->add("ZOR_IDC_STAGE_ICON", {6, 6});
        skin->add("ZOR_IDC_FULL_ICON_NORMAL", {6, 6});
        skin->add("ZOR_IDC_FULL_ICON_HOVER", {6, 6});
        skin->add("ZOR_IDC_FULL_ICON_ACTIVE", {6, 6});
        skin->add("ZOR_IDC_FULL_ICON_INACTIVE", {6, 6});
        // Each colour id gets its own red value from 1 to 7, so a test can tell from the red
        // component alone which id was used for a title.
        skin->skin.color(0x10000006, 1, 0, 0);
        skin->skin.color(0x10000007, 2, 0, 0);
        skin->skin.color(0x10000008, 3, 0, 0);
        skin->skin.color(0x10000009, 4, 0, 0);
        skin->skin.color(0x1000000A, 5, 0, 0);
        skin->skin.color(0x1000000B, 6, 0, 0);
        skin->skin.color(0x10000005, 7, 0, 0);
        return skin;
    }();
    return *s;
}

class ButtonTest : public ::testing::Test {
protected:
    // Loading before each test puts the shared skin back after a test that loaded another one,
    // such as the partial skin in the missing-piece test.
    void SetUp() override { sharedSkin().skin.load(); }
    IdentifierSkin& ids() { return sharedSkin(); }
};

// Carries the cell settings of one table row. The constructor's defaults let a row stop early:
// {CB, {}, 0, 1, 1} reads as key CB, no icon key, button type 0, icon type 1, rule type 1 and not
// a default button.
struct CellSetup {
    CellSetup(std::optional<std::string> k = std::nullopt, std::optional<std::string> i = std::nullopt, int bt = 0,
              int it = 1, int rt = 0, bool d = false)
        : key(std::move(k)), icon(std::move(i)), buttonType(bt), iconType(it), ruleType(rt), isDefault(d) {}
    std::optional<std::string> key, icon;
    int buttonType, iconType, ruleType;
    bool isDefault;
};

// The default height of 20 keeps clear of 18, the height at which construction makes a check box
// with another title. The button type is set explicitly afterwards in either case.
std::shared_ptr<XKButton> keyedButton(const CellSetup& s, gfx::Rect frame = {0, 0, 40, 20}) {
    auto b = core::make<XKButton>(frame);
    auto c = b->xkCell();
    c->setButtonType(s.buttonType);
    c->setIconType(s.iconType);
    c->setSkinIDRuleType(s.ruleType);
    c->setIsDefaultButton(s.isDefault);
    b->setSkinKey(s.key);
    b->setIconKey(s.icon);
    // Has to come last. Setting a key builds no table by itself, and a flag changed after this
    // call stays without effect on the table until the next announcement or skin change.
    c->notifyControlIsCreated();
    return b;
}

std::string describe(const std::map<std::string, std::string>& table) {
    std::string out;
    for (const auto& [k, v] : table) out += k + "=" + v + " ";
    return out;
}

// A cell without a table and a cell with an empty one both give an empty map here, so a caller
// that cares about the difference must test skins() first.
std::map<std::string, std::string> tableOf(IdentifierSkin& ids, const XKButtonCell& cell) {
    std::map<std::string, std::string> out;
    if (cell.skins())
        for (const auto& [k, image] : *cell.skins()) out[k] = ids.identifierOf(image);
    return out;
}

// Builds an expected table by joining one suffix from each list: the joined suffix is the key, and
// the stem plus that suffix is the identifier. Three parts and four mouse states give 12 entries,
// among them "_LEFT_NORMAL" with "ZOR_IDC_PUSH_BTN_LEFT_NORMAL". A list holding just "" adds
// nothing to the name.
std::map<std::string, std::string> product(const std::string& stem, std::vector<std::string> a, std::vector<std::string> b,
                                           std::vector<std::string> c = {""}) {
    std::map<std::string, std::string> out;
    for (const auto& x : a)
        for (const auto& y : b)
            for (const auto& z : c) out[x + y + z] = stem + x + y + z;
    return out;
}

const std::vector<std::string> kMouse{"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};
const std::vector<std::string> kParts{"_LEFT", "_RIGHT", "_CENTER"};
// Segments use these window states in place of the mouse states, which is why they have no hover
// or pushed picture.
const std::vector<std::string> kWindow{"_ACTIVE", "_INACTIVE", "_DISABLE"};

// Insertion keeps the entry of the first map when both hold the same key. The first map is taken
// by value, so the caller's table is not changed.
std::map<std::string, std::string> merged(std::map<std::string, std::string> a, const std::map<std::string, std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

}  // namespace

// Covers how key and button type together choose a rule. The type can override what the key
// suggests: type 10 turns the push button key into a check box, and type 4 makes three parts of a
// toolbar icon key. Type 9 does not override the radio key, which keeps its two states.
TEST_F(ButtonTest, ImageIdentifierRules) {
    const std::string CB = "ZOR_IDC_CHECK_BOX", PB = "ZOR_IDC_PUSH_BTN";
    struct Case {
        const char* name;
        CellSetup setup;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"check box", {CB}, product(CB, {"_OFF", "_ON", "_INDETERMINATE"}, kMouse)},
        {"check box, off without suffix", {CB, {}, 0, 1, 1}, product(CB, {"", "_ON", "_INDETERMINATE"}, kMouse)},
        {"radio: two states", {"ZOR_IDC_RADIO_BTN"}, product("ZOR_IDC_RADIO_BTN", {"_OFF", "_ON"}, kMouse)},
        {"type 9 radio follows the radio rule", {"ZOR_IDC_RADIO_BTN", {}, 9}, product("ZOR_IDC_RADIO_BTN", {"_OFF", "_ON"}, kMouse)},
        {"push button", {PB}, product(PB, kParts, kMouse)},
        {"default push button", {PB, {}, 0, 1, 0, true},
         merged(product(PB, kParts, kMouse), product(PB, kParts, {"_ANIMATION"}, kMouse))},
        {"type 10 on the push key is a check box", {PB, {}, 10}, product(PB, {"_OFF", "_ON", "_INDETERMINATE"}, kMouse)},
        {"type 4 wins over an icon key stem", {"ZOR_IDI_48_BACK", {}, 4}, product("ZOR_IDI_48_BACK", kParts, kMouse)},
        {"type 8", {"ZOR_IDC_PLAIN", {}, 8}, product("ZOR_IDC_PLAIN", kParts, kMouse)},
        {"type 9 segments", {"ZOR_IDC_SEGMENT", {}, 9}, product("ZOR_IDC_SEGMENT", kParts, kWindow)},
        {"push button 2", {"ZOR_IDC_PUSH_BTN_2"}, product("ZOR_IDC_PUSH_BTN_2", kParts, {"_OFF", "_ON"}, kMouse)},
        {"toolbar icon with small images", {"ZOR_IDI_48_BACK"},
         [] {
             // A 48 point toolbar icon has eight entries: its own four states under the plain
             // state suffixes, and the four of the matching 30 point icon under "_TBAR_30" plus
             // the state. The drawing code can then switch size without a new table.
             auto m = product("ZOR_IDI_48_BACK", {""}, kMouse);
             for (const auto& s : kMouse) m["_TBAR_30" + s] = "ZOR_IDI_30_BACK" + s;
             return m;
         }()},
        {"QX toolbar icon", {"ZOR_IDI_QX_48_GO"},
         [] {
             // The same pairing with the QX prefix: the small pictures come from ZOR_IDI_QX_30_GO,
             // not from the plain 30 point family.
             auto m = product("ZOR_IDI_QX_48_GO", {""}, kMouse);
             for (const auto& s : kMouse) m["_TBAR_30" + s] = "ZOR_IDI_QX_30_GO" + s;
             return m;
         }()},
        {"named single-image key", {"ZOR_IDC_HELP_BTN"}, product("ZOR_IDC_HELP_BTN", {""}, kMouse)},
        {"type 6 on any key", {"ZOR_IDC_PLAIN", {}, 6}, product("ZOR_IDC_PLAIN", {""}, kMouse)},
        {"unknown key: empty table", {"ZOR_IDC_PLAIN"}, {}},
        {"staged icon falls back to the plain picture", {{}, "ZOR_IDC_STAGE_ICON"},
         {{"icon_NORMAL", "ZOR_IDC_STAGE_ICON"}, {"icon_HOVER", "ZOR_IDC_STAGE_ICON"},
          {"icon_PUSHED", "ZOR_IDC_STAGE_ICON"}, {"icon_DISABLE", "ZOR_IDC_STAGE_ICON"}}},
        {"staged icon mixes states and fallback", {{}, "ZOR_IDC_FULL_ICON"},
         {{"icon_NORMAL", "ZOR_IDC_FULL_ICON_NORMAL"}, {"icon_HOVER", "ZOR_IDC_FULL_ICON_HOVER"}}},
        {"no-stage icon", {{}, "ZOR_IDC_STAGE_ICON", 0, 4}, {{"icon", "ZOR_IDC_STAGE_ICON"}}},
        {"window-state icon", {{}, "ZOR_IDC_FULL_ICON", 0, 3},
         {{"icon_ACTIVE", "ZOR_IDC_FULL_ICON_ACTIVE"}, {"icon_INACTIVE", "ZOR_IDC_FULL_ICON_INACTIVE"}}},
    };
    for (const auto& c : cases) {
        auto b = keyedButton(c.setup);
        // Stops at a missing table, because tableOf would report it as an empty one and the
        // unknown-key row would pass for the wrong reason.
        ASSERT_TRUE(b->xkCell()->skins()) << c.name;
        const auto got = tableOf(ids(), *b->xkCell());
        EXPECT_EQ(got, c.expected) << c.name << "\n got: " << describe(got) << "\nwant: " << describe(c.expected);
    }
    // Having no key differs from having an unknown key: here the table is absent, while an unknown
    // key leaves a table that is present and empty.
    auto none = keyedButton({});
    EXPECT_FALSE(none->xkCell()->skins()) << "no key at all builds no table";
}

// The flag is stored at once, but the twelve extra "_ANIMATION" entries appear only when the table
// is built again, here through a second announcement.
TEST_F(ButtonTest, DefaultFlagTakesEffectAtTheNextRebuild) {
    auto b = keyedButton({"ZOR_IDC_PUSH_BTN"});
    b->setIsDefaultButton(true);
    EXPECT_FALSE(b->xkCell()->skins()->count("_LEFT_ANIMATION_NORMAL"));
    b->xkCell()->notifyControlIsCreated();
    EXPECT_TRUE(b->xkCell()->skins()->count("_LEFT_ANIMATION_NORMAL"));
}

namespace {

// Replaces the gray hook with a switchable answer. It starts as true, so a fresh button of this
// type draws as gray.
class GrayButton : public XKButton {
public:
    using XKButton::XKButton;
    std::optional<bool> grayNumber() const override { return gray; }
    bool gray = true;
};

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
    // Samples one row at half height, one pixel in from either side. A frame 40 wide is read at
    // columns 1, 20 and 38, and one 12 wide at 1, 6 and 10. A spot no picture covers comes back as
    // an empty identifier.
    const int y = image->pixelHeight() / 2;
    return {ids.identifierOf(image->pixel(1, y)), ids.identifierOf(image->pixel(int(f.size.width / 2), y)),
            ids.identifierOf(image->pixel(int(f.size.width) - 2, y))};
}

// Bits that can be joined with |, so a row can ask for two states at once and show which one wins.
constexpr int kNone = 0, kDisabled = 1, kHighlighted = 2, kHover = 4, kOn = 8, kMixed = 16;

// Writes each of the states on every call, so apply(c, kNone) also clears a hover or press left by
// an earlier call. Mixed takes precedence over on if both bits are given.
void apply(XKButtonCell& c, int flags) {
    c.setAllowsMixedState(true);
    c.setEnabled(!(flags & kDisabled));
    c.setHighlighted(flags & kHighlighted);
    c.setMouseOnMe(flags & kHover);
    c.setState(flags & kMixed ? ui::CellState::Mixed : flags & kOn ? ui::CellState::On : ui::CellState::Off);
}

}  // namespace

// The rows fix the order of precedence: disabled beats pressed, and pressed beats hover. For a
// type 8 toggle, on shows the pushed pictures, but hover beats that. Segments ignore the mouse and
// follow on, off and disabled. A toolbar icon uses its small picture at a width of 30 and the
// large one at 31.
TEST_F(ButtonTest, ImagesDrawnByTypeAndState) {
    const std::string PB = "ZOR_IDC_PUSH_BTN";
    struct Case {
        const char* name;
        CellSetup setup;
        int flags;
        double width;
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
        // Single-picture rows use a width of 12, so that the middle column 6 still falls on the
        // picture while column 10 lies past it. That is why their right identifier is empty.
        auto b = keyedButton(c.setup, {0, 0, c.width, 20});
        // An empty title keeps glyphs off the sampled middle pixel, whose colour has to be that of
        // a picture.
        b->setTitle("");
        b->setBordered(c.bordered);
        apply(*b->xkCell(), c.flags);
        const Drawn d = render(ids(), *b);
        EXPECT_EQ(d.left, c.expected.left) << c.name;
        EXPECT_EQ(d.centre, c.expected.centre) << c.name;
        EXPECT_EQ(d.right, c.expected.right) << c.name;
    }
}

// The hook turns an idle button gray without disabling it, and hover takes precedence over it. The
// hover is cleared before gray becomes false, so the last check sees the effect of the hook alone.
TEST_F(ButtonTest, GrayNumberHookDrawsDisabledImagesOnlyAtRest) {
    auto b = core::make<GrayButton>(gfx::Rect{0, 0, 40, 20});
    b->setSkinKey("ZOR_IDC_PUSH_BTN");
    b->xkCell()->setButtonType(4);
    b->setTitle("");
    b->xkCell()->notifyControlIsCreated();
    EXPECT_EQ(render(ids(), *b).left, "ZOR_IDC_PUSH_BTN_LEFT_DISABLE");
    apply(*b->xkCell(), kHover);
    EXPECT_EQ(render(ids(), *b).left, "ZOR_IDC_PUSH_BTN_LEFT_HOVER");
    apply(*b->xkCell(), kNone);
    b->gray = false;
    EXPECT_EQ(render(ids(), *b).left, "ZOR_IDC_PUSH_BTN_LEFT_NORMAL");
}

// Three things are needed for the overlay: the default flag when the table is built, the
// in-animation flag, and a count above 0. The count acts as opacity: at 20 the overlay hides the
// normal picture, and at 0 it leaves it untouched.
TEST_F(ButtonTest, PulseOverlayFollowsTheCount) {
    auto b = keyedButton({"ZOR_IDC_PUSH_BTN", {}, 4, 1, 0, true});
    b->setTitle("");
    auto c = b->xkCell();
    c->setAnimationCount(20);
    EXPECT_EQ(render(ids(), *b).left, "ZOR_IDC_PUSH_BTN_LEFT_NORMAL") << "default flag but no pulse: no overlay";
    c->setInAnimation(true);
    EXPECT_EQ(render(ids(), *b).left, "ZOR_IDC_PUSH_BTN_LEFT_ANIMATION_NORMAL") << "full count: the overlay covers";
    EXPECT_EQ(render(ids(), *b).centre, "ZOR_IDC_PUSH_BTN_CENTER_ANIMATION_NORMAL");
    c->setAnimationCount(0);
    EXPECT_EQ(render(ids(), *b).left, "ZOR_IDC_PUSH_BTN_LEFT_NORMAL") << "count 0: fraction 0, no overlay";
}

// The title "abcd" is 4 x 6.5 = 26 points wide, so centred in 200 it starts at 87, and its y is
// (30 - 16.25) / 2 = 6.875. Left and right alignment keep 10 points from the edge. With an icon,
// the group is 6 + 5 + 26 = 37 wide and starts at 81.5: an icon on the left puts the title at
// 92.5, and one on the right is drawn at 112.5.
TEST_F(ButtonTest, ThreePartTitleColoursAndPlacement) {
    ui::testkit::HeadlessSession session;  // 6.5 points a character, 16.25 a line at 13 points
    struct Case {
        const char* name;
        bool white, black, enabled;
        int imagePosition;
        gfx::TextAlignment alignment;
        bool flipped;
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
        // The icon key is given only when the row has an image position, so rows with position 0
        // also cover a cell without any icon entries.
        auto b = keyedButton({"ZOR_IDC_PUSH_BTN", c.imagePosition ? std::optional<std::string>("ZOR_IDC_STAGE_ICON") : std::nullopt, 4},
                             {0, 0, 200, 30});
        auto cell = b->xkCell();
        cell->setIsWhiteText(c.white);
        // The black and white styles exclude each other, so black is set just for its own row and
        // does not disturb the white one.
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
            // Frame pieces are composited as well, so the icon is told apart by its size. This
            // works only as long as no piece of the push button frame is 6 by 6.
            if (d.kind == gfx::DrawCall::Kind::Composite && d.image && d.image->size() == gfx::Size{6, 6}) icon = d;
        }
        ASSERT_EQ(text.has_value(), c.title.x != -1) << c.name;
        if (text) {
            EXPECT_EQ(text->point, c.title) << c.name;
            ASSERT_TRUE(text->attributes && text->attributes->color) << c.name;
            // Neighbouring red values lie 1/255, about 0.0039, apart. A tolerance of 0.002 absorbs
            // rounding but still rejects the colour of the next id.
            EXPECT_NEAR(text->attributes->color->red(), c.colourRed / 255.0, 0.002) << c.name;
        }
        ASSERT_EQ(icon.has_value(), c.icon.x != -1) << c.name;
        if (icon) {
            EXPECT_EQ(icon->point, c.icon) << c.name;
        }
    }
}

TEST_F(ButtonTest, MissingFramePieceStillDrawsTitleButMissingCheckImageDrawsNothing) {
    ui::testkit::HeadlessSession session;
    // Lacks the right piece on purpose. It is loaded before the buttons are made, so their tables
    // are built from it rather than from the shared skin.
    testskin::TestSkin partial;
    partial.image("ZOR_IDC_PUSH_BTN_LEFT_NORMAL", 4, 20, {255, 0, 0, 255});
    partial.image("ZOR_IDC_PUSH_BTN_CENTER_NORMAL", 2, 20, {255, 0, 0, 255});
    partial.load();
    auto b = keyedButton({"ZOR_IDC_PUSH_BTN", {}, 4});
    b->setTitle("OK");
    gfx::RecordingContext ctx;
    b->cell()->drawWithFrame(ctx, b->bounds(), *b);
    // One missing piece suppresses the whole frame, including the left and centre pieces that do
    // exist. The single call left is the title.
    ASSERT_EQ(ctx.draws().size(), 1u);
    EXPECT_EQ(ctx.draws()[0].kind, gfx::DrawCall::Kind::DrawString);

    auto box = keyedButton({"ZOR_IDC_CHECK_BOX"});
    box->setBordered(false);
    box->setTitle("Check");
    // The context gathers calls across drawings, so without clearing, the push button's title
    // would still be in the list. The check box is stricter than the frame: without its picture,
    // the title is left out too.
    ctx.clear();
    box->cell()->drawWithFrame(ctx, box->bounds(), *box);
    EXPECT_TRUE(ctx.draws().empty());
}

// Only a height of exactly 18 gives a check box, with button type 3 and its own default title. A
// tenth of a point either way gives the ordinary button.
TEST_F(ButtonTest, ConstructionByFrameHeight) {
    struct Case {
        double height;
        int type;
        const char* title;
    } cases[] = {{18.0, 3, "XKCheckBox"}, {17.9, 0, "XKButton"}, {18.1, 0, "XKButton"}};
    for (const auto& c : cases) {
        auto b = core::make<XKButton>(gfx::Rect{0, 0, 50, c.height});
        EXPECT_EQ(b->xkCell()->buttonType(), c.type) << c.height;
        EXPECT_EQ(b->title(), c.title) << c.height;
        EXPECT_TRUE(b->isEnabled());
        EXPECT_FALSE(b->xkCell()->skins()) << "nothing keyed, nothing announced";
    }
}

// The first ten characters of the key are replaced, whatever they are, by the prefix for the size:
// 48 gives ZOR_IDI_48, while 47.5 and 30 give ZOR_IDI_30. "ABCDEFGHIJ_TAIL" thus becomes
// "ZOR_IDI_48_TAIL", and the five characters of "SHORT" are too few to replace.
TEST_F(ButtonTest, ToolbarSizeChangesThePrefix) {
    struct Case {
        std::optional<std::string> key;
        float size;
        std::optional<std::string> expected;
    } cases[] = {
        {"ZOR_IDI_30_BACK", 48.0f, "ZOR_IDI_48_BACK"},
        {"ZOR_IDI_48_BACK", 47.5f, "ZOR_IDI_30_BACK"},
        {"ZOR_IDI_48_BACK", 30.0f, "ZOR_IDI_30_BACK"},
        {"ABCDEFGHIJ_TAIL", 48.0f, "ZOR_IDI_48_TAIL"},  // whatever the old prefix was
        {"SHORT", 48.0f, "SHORT"},                      // shorter than a prefix: left alone
        {std::nullopt, 48.0f, std::nullopt},
    };
    for (const auto& c : cases) {
        auto b = core::make<XKButton>(gfx::Rect{0, 0, 48, 48});
        b->setSkinKey(c.key);
        b->changeasToolbarButtonSize(c.size);
        EXPECT_EQ(b->skinKey(), c.expected) << c.key.value_or("(none)");
    }
    auto b = core::make<XKButton>(gfx::Rect{0, 0, 48, 48});
    b->setSkinKey("ZOR_IDI_30_BACK");
    b->changeasToolbarButtonSize(48.0f);
    // No announcement is made by the test, so a filled table shows that the resize did it. A
    // missing entry reads as an empty string here and fails the comparison.
    EXPECT_EQ(tableOf(ids(), *b->xkCell())["_NORMAL"], "ZOR_IDI_48_BACK_NORMAL") << "the cell announced itself again";
    b->setSkinKey(std::nullopt);
    EXPECT_EQ(b->skinKey(), "ZOR_IDI_48_BACK") << "nil keeps the key";
}

// The style set last wins, because setting white clears black.
TEST_F(ButtonTest, TextStylesExcludeEachOther) {
    auto cell = core::make<XKButtonCell>();
    cell->setIsBlackText(true);
    cell->setIsWhiteText(true);
    EXPECT_TRUE(cell->isWhiteText());
    EXPECT_FALSE(cell->isBlackText());
}

TEST_F(ButtonTest, RegistrationInCodeByDescriptionAndCopy) {
    // Made in code: observes at once but announces nothing until asked.
    auto b = core::make<XKButton>(gfx::Rect{0, 0, 40, 20});
    b->setSkinKey("ZOR_IDC_PUSH_BTN");
    EXPECT_FALSE(b->xkCell()->skins());
    ids().skin.load();
    ASSERT_TRUE(b->xkCell()->skins()) << "a skin change reaches the observing cell";
    // Three parts times four mouse states. The radio button read from the description below has 8,
    // from two states times four.
    EXPECT_EQ(b->xkCell()->skins()->size(), 12u);

    // Read from a description: the archived key, observed and announced at once.
    const std::string xml = R"(<?xml version="1.0"?>
<interface>
  <window id="w" class="Window" contentRect="0 0 100 50" styleMask="1">
    <view id="b" class="XKButton" frame="10 10 60 20" title="OK"><extra>ZOR_IDC_RADIO_BTN</extra></view>
    <view id="plain" class="XKButton" frame="10 30 60 20" title="No key"/>
  </window>
</interface>)";
    auto result = ui::NibLoader::loadString(xml, nullptr);
    ASSERT_TRUE(result.ok) << result.error;
    auto loaded = result.object<XKButton>("b");
    ASSERT_TRUE(loaded && loaded->xkCell());
    EXPECT_EQ(loaded->skinKey(), "ZOR_IDC_RADIO_BTN");
    ASSERT_TRUE(loaded->xkCell()->skins());
    EXPECT_EQ(loaded->xkCell()->skins()->size(), 8u);
    auto plain = result.object<XKButton>("plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->skinKey());
    EXPECT_FALSE(plain->xkCell()->skins());

    // Each registered cell handles a change once: its table is rebuilt once per change.
    int rebuilds = 0;
    // Counts the calls and then passes them on, so the cell still rebuilds its table. It needs no
    // explicit registration, since a cell observes skin changes from its construction.
    struct Counting : XKButtonCell {
        int* count = nullptr;
        void handleSkinChanged(const core::Notification& n) override {
            ++*count;
            XKButtonCell::handleSkinChanged(n);
        }
    };
    auto counting = core::make<Counting>();
    // Must be set before the next load, because the handler writes through this pointer without
    // checking it. The counter is declared earlier than the cell and so outlives it.
    counting->count = &rebuilds;
    ids().skin.load();
    EXPECT_EQ(rebuilds, 1);

    // The copy is registered and announced; the original's white flag is not carried over.
    auto original = b->xkCell();
    original->setIsWhiteText(true);
    original->setIconType(4);
    auto copy = std::dynamic_pointer_cast<XKButtonCell>(original->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->skinKey(), original->skinKey());
    EXPECT_EQ(copy->iconType(), 4);
    EXPECT_FALSE(copy->isWhiteText());
    ASSERT_TRUE(copy->skins());
    // Compares addresses, not contents: the copy must own a separate table, so that rebuilding one
    // leaves the other alone.
    EXPECT_NE(&*copy->skins(), &*original->skins());

    // Gone objects are never called: the centre holds no observation of them.
    const std::size_t before = core::NotificationCenter::defaultCenter().observationCount();
    // These are the last references to the two cells, so both are destroyed here. Each held one
    // observation, hence the drop by exactly 2.
    copy.reset();
    counting.reset();
    EXPECT_EQ(core::NotificationCenter::defaultCenter().observationCount(), before - 2);
    ids().skin.load();
    EXPECT_EQ(rebuilds, 1);
}

namespace {

// Records the animation count at the start of each redraw, so the list shows both how many redraws
// happened and which step each one displayed.
class PulseButton : public XKButton {
public:
    using XKButton::XKButton;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override {
        counts.push_back(xkCell()->animationCount());
        XKButton::drawRect(ctx, dirty);
    }
    std::vector<int> counts;
};

}  // namespace

// Starting twice is deliberate: a second timer would double the steps. The count climbs from 1 to
// 20 and falls back to 0, which is 40 steps in two seconds, or one every 0.05 seconds.
TEST_F(ButtonTest, PulseStepsInModalPanelModeOnlyWithOneTimer) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 100, 50});
    auto content = core::make<ui::View>(gfx::Rect{0, 0, 100, 50});
    window->setContentView(content);
    auto b = core::make<PulseButton>(gfx::Rect{10, 10, 60, 20});
    content->addSubview(b);
    b->setIsDefaultButton(true);
    session.settle();
    // Drops the first drawing of the new window, which is not a step of the pulse.
    b->counts.clear();

    b->startAnimation();
    b->startAnimation();
    EXPECT_TRUE(b->xkCell()->isInAnimation());
    auto& loop = core::RunLoop::current();
    loop.runMode(core::RunLoopMode::EventTracking, core::durationFromSeconds(1.0));
    EXPECT_TRUE(b->counts.empty()) << "the pulse does not run while the mouse is tracked";

    // Restarted so that the steps count from now rather than catch up the tracking second.
    b->stopAnimation();
    b->startAnimation();
    b->startAnimation();
    session.settle();
    b->counts.clear();
    loop.runMode(core::RunLoopMode::ModalPanel, core::durationFromSeconds(2.0));
    std::vector<int> expected;
    for (int i = 1; i <= 20; ++i) expected.push_back(i);
    for (int i = 19; i >= 0; --i) expected.push_back(i);
    EXPECT_EQ(b->counts, expected) << "one redraw per step, and one timer only; " << b->counts.size() << " steps";

    b->stopAnimation();
    EXPECT_FALSE(b->xkCell()->isInAnimation());
    EXPECT_FALSE(b->isAnimating());
    b->counts.clear();
    loop.runMode(core::RunLoopMode::Default, core::durationFromSeconds(0.5));
    EXPECT_LE(b->counts.size(), 1u) << "stopped: at most the one redisplay it asked for";

    // Leaving the window stops it too; a destroyed button leaves no live timer behind.
    b->startAnimation();
    {
        core::ReleasePool pool;  // the removed view is released with the pool of this scope
        b->removeFromSuperview();
    }
    EXPECT_FALSE(b->isAnimating());
    std::weak_ptr<PulseButton> weak = b;
    {
        // Destroying a button whose timer is running must free it at once; a timer that owned its
        // target would keep it alive and the weak pointer would not expire.
        auto probe = core::make<PulseButton>(gfx::Rect{10, 10, 60, 20});
        std::weak_ptr<PulseButton> w2 = probe;
        probe->startAnimation();
        probe.reset();
        EXPECT_TRUE(w2.expired()) << "never in a window";
    }
    // Restarted outside a window and then released, so the run loop below gets time to fire a
    // timer whose target is gone.
    b->startAnimation();
    b.reset();
    loop.runMode(core::RunLoopMode::ModalPanel, core::durationFromSeconds(0.2));
    EXPECT_TRUE(weak.expired()) << "the timer holds its target weakly";
}

// Covers two ways to fail, no localizer at all and a table that cannot be found. Both must show
// the key rather than an empty tip or the lookup's failure marker.
TEST_F(ButtonTest, ToolTipShowsTheKeyWhenTheLookupFails) {
    auto b = core::make<XKButton>(gfx::Rect{0, 0, 40, 20});
    XKLocalize::localizeObject(std::nullopt);
    b->setToolTip("IDS_NO_LOCALIZER");
    EXPECT_EQ(b->toolTip(), "IDS_NO_LOCALIZER");
    XKLocalize::localizeObject(std::string("/nonexistent/table.zlc"));
    b->setToolTip("IDS_MISSING_KEY");
    EXPECT_EQ(b->toolTip(), "IDS_MISSING_KEY") << "a lookup answering _NG_ shows the key";
    // The localizer is shared by the whole process, so it is cleared again to keep the missing
    // table out of later tests.
    XKLocalize::localizeObject(std::nullopt);
}

namespace {
// Receives both actions and logs them in order of arrival. The mouse-up handler also notes a
// missing sender in its entry, so that fault shows up in the same comparison as a wrong order.
class MouseUpTarget : public core::Object {
public:
    const core::SelectorTable& selectorTable() const override {
        // One table serves all instances. It extends the table of the base class, so selectors
        // known there still resolve.
        static const core::SelectorTable table(Object::selectorTable(), {
            {core::sel("clicked:"), core::method<&MouseUpTarget::clicked>()},
            {core::sel("released:"), core::method<&MouseUpTarget::released>()},
        });
        return table;
    }
    void clicked() { order.push_back("action"); }
    void released(const std::shared_ptr<XKButton>& sender) { order.push_back(sender ? "mouse-up" : "mouse-up without sender"); }
    std::vector<std::string> order;
};
}  // namespace

TEST_F(ButtonTest, MouseUpActionFollowsTheOrdinaryAction) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 100, 50});
    auto content = core::make<ui::View>(gfx::Rect{0, 0, 100, 50});
    window->setContentView(content);
    auto b = core::make<XKButton>(gfx::Rect{10, 10, 60, 20});
    content->addSubview(b);
    auto target = core::make<MouseUpTarget>();
    b->setTarget(target);
    b->setAction(core::sel("clicked:"));
    b->setMouseUpAction(core::sel("released:"));
    // The point (30, 20) lies inside the button, which spans 10 to 70 across and 10 to 30 up. The
    // same click on the disabled button must add nothing, so the log stays at two entries.
    ui::testkit::EventScript(window).at(0.1).click({30, 20}).run(session);
    EXPECT_EQ(target->order, (std::vector<std::string>{"action", "mouse-up"}));
    b->setEnabled(false);
    ui::testkit::EventScript(window).at(0.1).click({30, 20}).run(session);
    EXPECT_EQ(target->order.size(), 2u);
}

namespace {
std::string mouseStateOf(XKButton& b) { return b.xkCell()->mouseStateSuffix(&b); }
}  // namespace

// Tracking follows membership in a window: the border-only-inside setting is off before the button
// is added, on while it is there, and off again after removal.
TEST_F(ButtonTest, HoverTrackingWhileInAWindow) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 100, 50});
    auto content = core::make<ui::View>(gfx::Rect{0, 0, 100, 50});
    window->setContentView(content);
    auto b = keyedButton({"ZOR_IDC_PUSH_BTN", {}, 4}, {10, 10, 60, 20});
    EXPECT_FALSE(b->xkCell()->showsBorderOnlyWhileMouseInside());
    content->addSubview(b);
    EXPECT_TRUE(b->xkCell()->showsBorderOnlyWhileMouseInside());

    bool insideSeen = false;
    ui::testkit::EventScript(window)
        .at(0.1).mouseMoved({5, 5})
        .after(0.05).mouseMoved({30, 20})
        .after(0.05).probe([&] { insideSeen = b->xkCell()->isMouseOnMe(); })
        .after(0.05).mouseMoved({90, 45})
        .run(session);
    EXPECT_TRUE(insideSeen);
    EXPECT_FALSE(b->xkCell()->isMouseOnMe());

    // Ends with the pointer still inside, so the removal below happens during a hover and no exit
    // movement can be what clears it.
    ui::testkit::EventScript(window).at(0.1).mouseMoved({30, 20}).run(session);
    ASSERT_TRUE(b->xkCell()->isMouseOnMe());
    EXPECT_EQ(mouseStateOf(*b), "_HOVER");
    b->removeFromSuperview();
    EXPECT_FALSE(b->xkCell()->showsBorderOnlyWhileMouseInside());
    EXPECT_FALSE(b->xkCell()->isMouseOnMe()) << "leaving the window clears the hover";
}
