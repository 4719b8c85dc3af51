/*
 * Checks which image identifiers a button cell gathers for a given skin key, icon key and button
 * type. Each case builds a button, turns the cell's table back into a map of suffixes to
 * identifiers and compares it as a whole, so a surplus entry fails as surely as a missing one. The
 * later tests cover when that table is rebuilt, how a toolbar size rewrites the key, and how the
 * two text styles displace each other.
 */
#include <gtest/gtest.h>

#include "XKButtonTestSupport.h"

using namespace buttontest;

TEST_F(ButtonTest, ImageIdentifierRules) {
    const std::string CB = "ZOR_IDC_CHECK_BOX", PB = "ZOR_IDC_PUSH_BTN";
    struct Case {
        const char* name;
        // As the rows use it: the skin key, the icon key, the button type, the icon's staging (3
        // by window state, 4 for a single picture), a 1 to drop the _OFF suffix, and the default
        // flag.
        CellSetup setup;
        // Keys are the suffixes the cell looks up and values are full identifiers: "_LEFT_NORMAL"
        // leads to "ZOR_IDC_PUSH_BTN_LEFT_NORMAL". Icon entries start with "icon" instead.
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
             // The icon's own pictures come first. The small ones then join the same table under a
             // _TBAR_30 prefix, so both sizes are at hand when the cell is drawn.
             auto m = product("ZOR_IDI_48_BACK", {""}, kMouse);
             for (const auto& s : kMouse) m["_TBAR_30" + s] = "ZOR_IDI_30_BACK" + s;
             return m;
         }()},
        {"QX toolbar icon", {"ZOR_IDI_QX_48_GO"},
         [] {
             // Only the number changes from 48 to 30, and the QX part of the name stays.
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
        // A key that no rule covers still yields a table, though an empty one. Only the button
        // with no key, checked after the loop, has none.
        ASSERT_TRUE(b->xkCell()->skins()) << c.name;
        const auto got = tableOf(ids(), *b->xkCell());
        EXPECT_EQ(got, c.expected) << c.name << "\n got: " << describe(got) << "\nwant: " << describe(c.expected);
    }
    auto none = keyedButton({});
    EXPECT_FALSE(none->xkCell()->skins()) << "no key at all builds no table";
}

TEST_F(ButtonTest, DefaultFlagTakesEffectAtTheNextRebuild) {
    auto b = keyedButton({"ZOR_IDC_PUSH_BTN"});
    // Sets the flag without touching the table already built. The animation pieces appear only
    // after the cell is notified again.
    b->setIsDefaultButton(true);
    EXPECT_FALSE(b->xkCell()->skins()->count("_LEFT_ANIMATION_NORMAL"));
    b->xkCell()->notifyControlIsCreated();
    EXPECT_TRUE(b->xkCell()->skins()->count("_LEFT_ANIMATION_NORMAL"));
}

TEST_F(ButtonTest, ToolbarSizeChangesThePrefix) {
    struct Case {
        std::optional<std::string> key;
        // The rows put the limit at 48: a size of 47.5 already gives the 30-point prefix.
        float size;
        // The first ten characters are replaced whatever they are, so "ABCDEFGHIJ_TAIL" becomes
        // "ZOR_IDI_48" followed by "_TAIL". The five characters of "SHORT" are too few and stay as
        // they are.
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
    // Reads the table and not just the key, since a changed key alone would leave the old pictures
    // in place.
    EXPECT_EQ(tableOf(ids(), *b->xkCell())["_NORMAL"], "ZOR_IDI_48_BACK_NORMAL") << "the cell announced itself again";
    b->setSkinKey(std::nullopt);
    EXPECT_EQ(b->skinKey(), "ZOR_IDI_48_BACK") << "nil keeps the key";
}

TEST_F(ButtonTest, TextStylesExcludeEachOther) {
    auto cell = core::make<XKButtonCell>();
    cell->setIsBlackText(true);
    // The style set last wins, so switching on white has to switch off the black set just before.
    cell->setIsWhiteText(true);
    EXPECT_TRUE(cell->isWhiteText());
    EXPECT_FALSE(cell->isBlackText());
}
