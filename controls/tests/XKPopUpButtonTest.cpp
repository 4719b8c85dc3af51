/*
 * Checks how a skinned pop-up button picks its pictures from a key and a type, how it draws them
 * as a framed control or a toolbar button, and how it selects items and shortens titles. Every
 * picture in the test skin can be traced back to its identifier, so tables, recorded drawings and
 * even single pixels are compared by name. The cell holds the table of pictures that the drawing
 * uses. A button made in code fills that table once, while one loaded from an interface
 * description refills it whenever another skin is loaded.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/XKPopUpButton.h"
#include "gfx/RecordingContext.h"
#include "ui/InterfaceLoader.h"
#include "ui/testkit/TestKit.h"

namespace {

using testskin::IdentifierSkin;

// One skin for the whole run, built on first use. Tests may load a different one, so the fixture
// loads this again each time.
IdentifierSkin& popUpSkin() {
    static IdentifierSkin* s = [] {
        auto* skin = new IdentifierSkin;
        for (const char* stem : {"ZOR_IDC_VLB_PULLDOWN", "ZOR_IDI_48_VIEW", "ZOR_IDI_30_VIEW", "ZOR_IDI_32_DISPLAY_MENU"})
            skin->addFamily(stem);
        // The text box of the plain pull-down has only its normal left and centre pictures.
        skin->add("ZOR_IDC_TEXT_BOX_LEFT_NORMAL", {4, 20});
        skin->add("ZOR_IDC_TEXT_BOX_CENTER_NORMAL", {2, 20});
        for (const char* m : {"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"}) skin->add(std::string("ZOR_IDC_PULLDOWN_BTN") + m, {12, 20});
        skin->add("ZOR_IDI_22_TOOL_BAR_ARROW_NORMAL", {5, 3});
        skin->add("ZOR_IDI_22_TOOL_BAR_ARROW_DISABLE", {5, 3});
        // The two colours differ in red, 10 against 11, so a test can tell which of them a title
        // was drawn in; FramedDrawing expects 10.
        skin->skin.color(0x1000000A, 10, 0, 0);
        skin->skin.color(0x1000000B, 11, 0, 0);
        return skin;
    }();
    return *s;
}

class PopUpTest : public ::testing::Test {
protected:
    void SetUp() override { popUpSkin().skin.load(); }
    IdentifierSkin& ids() { return popUpSkin(); }

    // The type goes in before the key. After both calls the cell already has its table, with no
    // creation notice or window needed.
    std::shared_ptr<XKPopUpButton> popUp(const std::string& key, int type, gfx::Rect frame = {0, 0, 120, 20}) {
        auto p = core::make<XKPopUpButton>(frame);
        p->setSkinType(type);
        p->setSkinKey(key);
        return p;
    }
    // Turns the cell's table into piece name and picture identifier, so that whole tables can be
    // compared at once. A cell without a table also gives an empty map, which is why ImageRules
    // checks skins() on its own first.
    std::map<std::string, std::string> table(const XKPopUpButton& p) {
        std::map<std::string, std::string> out;
        if (p.xkCell()->skins())
            for (const auto& [k, image] : *p.xkCell()->skins()) out[k] = ids().identifierOf(image);
        return out;
    }
};

}  // namespace

TEST_F(PopUpTest, ImageRules) {
    const std::vector<std::string> mouse{"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};
    struct Case {
        std::string key;
        int type;
        std::map<std::string, std::string> expected;
    };
    std::vector<Case> cases;
    {
        Case c{"ZOR_IDC_PULLDOWN_BTN", 0, {}};
        // The left and centre pieces use the same normal text box picture in all four states, and
        // only the right piece changes with the mouse. That makes 4 x 3 = 12 entries.
        for (const auto& m : mouse) {
            c.expected["_LEFT" + m] = "ZOR_IDC_TEXT_BOX_LEFT_NORMAL";
            c.expected["_CENTER" + m] = "ZOR_IDC_TEXT_BOX_CENTER_NORMAL";
            c.expected["_RIGHT" + m] = "ZOR_IDC_PULLDOWN_BTN" + m;
        }
        cases.push_back(c);
    }
    {
        Case c{"ZOR_IDC_VLB_PULLDOWN", 0, {}};
        for (const auto& m : mouse) {
            c.expected["_LEFT" + m] = "ZOR_IDC_VLB_PULLDOWN_LEFT" + m;
            c.expected["_CENTER" + m] = "ZOR_IDC_VLB_PULLDOWN_CENTER" + m;
        }
        cases.push_back(c);  // no "_BTN" pictures in this skin: no right piece
    }
    {
        Case c{"ZOR_IDI_48_VIEW", 1, {}};
        // A toolbar key also brings in the 30-point pictures under "_TBAR_30", besides its own
        // four and the two arrows: 4 + 4 + 2 = 10 entries.
        for (const auto& m : mouse) {
            c.expected[m] = "ZOR_IDI_48_VIEW" + m;
            c.expected["_TBAR_30" + m] = "ZOR_IDI_30_VIEW" + m;
        }
        c.expected["_ARROW_ACTIVE"] = "ZOR_IDI_22_TOOL_BAR_ARROW_NORMAL";
        c.expected["_ARROW_INACTIVE"] = "ZOR_IDI_22_TOOL_BAR_ARROW_DISABLE";
        cases.push_back(c);
    }
    // A key with no pictures in the skin, and a type other than 0 and 1, must each give a table
    // that exists but is empty.
    cases.push_back({"ZOR_IDC_OTHER", 0, {}});
    cases.push_back({"ZOR_IDI_48_VIEW", 2, {}});
    for (const auto& c : cases) {
        auto p = popUp(c.key, c.type);
        ASSERT_TRUE(p->xkCell()->skins()) << c.key << " type " << c.type;
        EXPECT_EQ(table(*p), c.expected) << c.key << " type " << c.type;
        EXPECT_TRUE(p->xkCell()->enableTitleColor()) << "colours come with or without images";
    }
}

TEST_F(PopUpTest, CellMadeInCodeTakesTheSkinOnceAndDescribedOneFollows) {
    auto p = popUp("ZOR_IDC_PULLDOWN_BTN", 0);
    auto first = p->xkCell()->skins()->at("_RIGHT_NORMAL");
    // An absent key is ignored: the button keeps the one it had.
    p->xkCell()->setSkinKey(std::nullopt);
    EXPECT_EQ(p->skinKey(), "ZOR_IDC_PULLDOWN_BTN");

    const std::string xml = R"(<?xml version="1.0"?>
<interface>
  <window id="w" class="Window" contentRect="0 0 200 50" styleMask="1">
    <view id="p" class="XKPopUpButton" frame="10 10 120 20"><extra>ZOR_IDC_PULLDOWN_BTN</extra>
      <menu title="m"><item title="One" tag="1"/><item title="Two" tag="2"/></menu>
    </view>
  </window>
</interface>)";
    // Loaded while the fixture's skin is still the current one, so this button starts with the
    // full table and the change below has something to take away.
    auto result = ui::InterfaceLoader::loadString(xml, nullptr);
    ASSERT_TRUE(result.ok) << result.error;
    auto loaded = result.object<XKPopUpButton>("p");
    ASSERT_TRUE(loaded && loaded->xkCell() && loaded->xkCell()->skins());
    EXPECT_FALSE(loaded->pullsDown());

    // This skin has a single picture, under a name that the first skin also has. The described
    // button therefore swaps that piece and drops from 12 entries to 1, while the other keeps the
    // very same picture object as before.
    testskin::TestSkin other;
    other.image("ZOR_IDC_PULLDOWN_BTN_NORMAL", 12, 20, {1, 2, 3, 255});
    other.load();
    EXPECT_EQ(p->xkCell()->skins()->at("_RIGHT_NORMAL"), first) << "made in code: does not follow";
    ASSERT_TRUE(loaded->xkCell()->skins()->count("_RIGHT_NORMAL"));
    EXPECT_NE(loaded->xkCell()->skins()->at("_RIGHT_NORMAL"), first) << "described: follows every change";
    EXPECT_EQ(loaded->xkCell()->skins()->size(), 1u) << "pieces the new skin lacks disappear";
}

TEST_F(PopUpTest, ConstructionAndSelectionByTag) {
    auto p = core::make<XKPopUpButton>(gfx::Rect{0, 0, 100, 20}, true);
    ASSERT_TRUE(p && p->xkCell());
    EXPECT_FALSE(p->pullsDown());
    EXPECT_TRUE(p->xkCell()->isBordered());
    EXPECT_TRUE(p->canDrawTitle());
    p->addItemsWithTitles({"A", "B", "C"});
    p->itemAtIndex(1)->setTag(7);
    p->itemAtIndex(2)->setTag(7);
    // Starting from item 0 makes both outcomes visible: an unknown tag must leave the selection
    // there, and tag 7, carried by items 1 and 2, must move it to 1.
    p->selectItemAtIndex(0);
    EXPECT_FALSE(p->selectItemWithTag(9));
    EXPECT_EQ(p->indexOfSelectedItem(), 0);
    EXPECT_TRUE(p->selectItemWithTag(7));
    EXPECT_EQ(p->indexOfSelectedItem(), 1) << "the first item of the tag";
}

TEST_F(PopUpTest, CutString) {
    ui::testkit::HeadlessSession session;  // 5 points a character at 10
    const gfx::TextAttributes attrs(gfx::Font::named("Helvetica", 10));
    // Six characters take exactly 30 points and stay whole. At 29 the dots use 15, and the 14 left
    // hold two characters. At 15 only the dots fit, at 14 not even those, which gives an empty
    // string, and a width of 0 gives no string at all. In the last case 20 - 15 = 5 leaves room
    // for one character of two bytes.
    struct Case {
        std::string text;
        double width;
        std::optional<std::string> expected;
    } cases[] = {
        {"abcdef", 30, "abcdef"},
        {"abcdef", 29, "ab..."},
        {"abcdef", 15, "..."},
        {"abcdef", 14, ""},
        {"abcdef", 0, std::nullopt},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 20, "\xC3\xA9..."},  // whole characters only
    };
    for (const auto& c : cases) EXPECT_EQ(XKPopUpButtonCell::cutString(c.text, c.width, attrs), c.expected) << c.text << " " << c.width;
}

TEST_F(PopUpTest, FramedDrawing) {
    ui::testkit::HeadlessSession session;
    auto p = popUp("ZOR_IDC_PULLDOWN_BTN", 0);
    p->addItemsWithTitles({" ", "A long title that will not fit"});
    p->selectItemAtIndex(0);
    gfx::RecordingContext ctx;
    p->cell()->drawWithFrame(ctx, p->bounds(), *p);
    ASSERT_EQ(ctx.draws().size(), 1u) << "a single-space title draws only the frame";
    EXPECT_EQ(ctx.draws()[0].kind, gfx::DrawCall::Kind::Composite);

    p->selectItemAtIndex(1);
    ctx.clear();
    p->cell()->drawWithFrame(ctx, p->bounds(), *p);
    ASSERT_EQ(ctx.draws().size(), 2u);
    // Kept in a variable so that the reference taken from it on the next line stays valid.
    const auto draws = ctx.draws();
    const auto& text = draws[1];
    EXPECT_EQ(text.point.x, 9) << "no item image: 4 + 5";
    ASSERT_TRUE(text.attributes && text.attributes->color);
    EXPECT_NEAR(text.attributes->color->red(), 10 / 255.0, 0.002);
    // The bound works out to 94 points: the 120-point width less a margin of 5, the start at 9 and
    // the 12-wide button picture.
    const double width = gfx::textMeasurer().measure(text.text, *text.attributes).width;
    EXPECT_LE(width, 120 - 5 - (9 + 12)) << "shortened to the room left of the drop-down button";
    EXPECT_EQ(text.text.substr(text.text.size() - 3), "...");

    // Real pixels: the right piece at the right edge, the normal centre stretched between.
    auto canvas = gfx::Canvas::create({120, 20});
    // The blank title goes back in so that no text covers the sampled pixels. The left piece fills
    // x 0 to 4 and the right one 108 to 120, so 1, 60 and 115 fall in three different pieces.
    p->selectItemAtIndex(0);
    p->cell()->drawWithFrame(canvas->context(), p->bounds(), *p);
    auto image = canvas->image();
    EXPECT_EQ(ids().identifierOf(image->pixel(1, 10)), "ZOR_IDC_TEXT_BOX_LEFT_NORMAL");
    EXPECT_EQ(ids().identifierOf(image->pixel(60, 10)), "ZOR_IDC_TEXT_BOX_CENTER_NORMAL");
    EXPECT_EQ(ids().identifierOf(image->pixel(115, 10)), "ZOR_IDC_PULLDOWN_BTN_NORMAL");
}

TEST_F(PopUpTest, ToolbarDrawing) {
    // The width decides the icon: under the same key, 38 points take the 30-point picture and 48
    // the 48-point one. An empty arrow name means that the icon must be the only thing drawn.
    struct Case {
        std::string key;
        double width;
        bool enabled;
        std::string icon, arrow;
    } cases[] = {
        {"ZOR_IDI_48_VIEW", 38, true, "ZOR_IDI_30_VIEW_NORMAL", "ZOR_IDI_22_TOOL_BAR_ARROW_NORMAL"},
        {"ZOR_IDI_48_VIEW", 48, false, "ZOR_IDI_48_VIEW_DISABLE", "ZOR_IDI_22_TOOL_BAR_ARROW_DISABLE"},
        {"ZOR_IDI_32_DISPLAY_MENU", 48, true, "ZOR_IDI_32_DISPLAY_MENU_NORMAL", ""},
    };
    for (const auto& c : cases) {
        auto p = popUp(c.key, 1, {0, 0, c.width, 20});
        p->xkCell()->setEnabled(c.enabled);
        gfx::RecordingContext ctx;
        p->cell()->drawWithFrame(ctx, p->bounds(), *p);
        std::vector<std::string> drawn;
        for (const auto& d : ctx.draws()) drawn.push_back(ids().identifierOf(d.image));
        std::vector<std::string> expected{c.icon};
        if (!c.arrow.empty()) expected.push_back(c.arrow);
        EXPECT_EQ(drawn, expected) << c.key << " " << c.width;
        if (!c.arrow.empty()) {
            ASSERT_GE(ctx.draws().size(), 2u) << c.key << " " << c.width;
            // The arrow picture is 5 wide, so it ends flush with the right edge: at 38 points it
            // starts at 33.
            EXPECT_EQ(ctx.draws()[1].point, (gfx::Point{c.width - 5, 2.0})) << "arrow at the right, 2 up";
        }
    }
}

TEST_F(PopUpTest, ToolbarSizeChangeAnnouncesTheNewKey) {
    auto p = popUp("ZOR_IDI_30_VIEW", 1);
    p->changeasToolbarButtonSize(48.0f);
    // The size inside the key is replaced and the icon follows at once. A key such as ZOR_X, which
    // holds no size, has to come through unchanged.
    EXPECT_EQ(p->skinKey(), "ZOR_IDI_48_VIEW");
    EXPECT_EQ(ids().identifierOf(p->iconImage()), "ZOR_IDI_48_VIEW_NORMAL");
    auto shortKey = popUp("ZOR_X", 1);
    shortKey->changeasToolbarButtonSize(48.0f);
    EXPECT_EQ(shortKey->skinKey(), "ZOR_X");
}
