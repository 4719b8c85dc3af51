/*
 * Holds one skin that is built on first use and loaded again before each ButtonTest. keyedButton
 * turns a CellSetup into a button whose cell is configured, given its keys and then announced.
 * tableOf translates the images such a cell took back into identifier strings, so they can be
 * compared with the expected tables that product and merged put together. loadHighlightSkin works
 * on whatever skin the caller passes, and wipes it first.
 */
#pragma once
// What the button test programs share: one skin holding every family the rules may name, the
// fixture that loads it, and the helpers that build a keyed button and read its image table.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "XKSkinFramework/XKSkinColorIDs.h"
#include "controls/XKButton.h"

namespace buttontest {

using testskin::IdentifierSkin;

// One skin for the whole file: every family the rules may name.
inline IdentifierSkin& sharedSkin() {
    // Built once by the lambda on the first call and never deleted, so the reference stays valid
    // until the process ends.
    static IdentifierSkin* s = [] {
        auto* skin = new IdentifierSkin;
        for (const char* stem : {"ZOR_IDC_CHECK_BOX", "ZOR_IDC_RADIO_BTN", "ZOR_IDC_PUSH_BTN", "ZOR_IDC_PUSH_BTN_2",
                                 "ZOR_IDC_SEGMENT", "ZOR_IDI_48_BACK", "ZOR_IDI_30_BACK", "ZOR_IDI_QX_48_GO", "ZOR_IDI_QX_30_GO",
                                 "ZOR_IDC_HELP_BTN", "ZOR_IDC_PLAIN"})
            skin->addFamily(stem);
        skin->add("ZOR_IDC_STAGE_ICON", {6, 6});
        skin->add("ZOR_IDC_FULL_ICON_NORMAL", {6, 6});
        skin->add("ZOR_IDC_FULL_ICON_HOVER", {6, 6});
        skin->add("ZOR_IDC_FULL_ICON_ACTIVE", {6, 6});
        skin->add("ZOR_IDC_FULL_ICON_INACTIVE", {6, 6});
        // Every colour differs in its red component and has no green or blue, so a test can tell
        // from red alone which identifier was looked up: 2 means 0x10000007, and 7 means
        // 0x10000005.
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
    // Only the load is repeated for each test; the images and colours added on first use stay in
    // the object.
    void SetUp() override { sharedSkin().skin.load(); }
    IdentifierSkin& ids() { return sharedSkin(); }
};

struct CellSetup {
    // A case names just the leading fields it needs: CellSetup{"ZOR_IDC_PLAIN"} has a key, no icon
    // key, button type 0, icon type 1, rule type 0 and is not the default button.
    CellSetup(std::optional<std::string> k = std::nullopt, std::optional<std::string> i = std::nullopt, int bt = 0,
              int it = 1, int rt = 0, bool d = false)
        : key(std::move(k)), icon(std::move(i)), buttonType(bt), iconType(it), ruleType(rt), isDefault(d) {}
    std::optional<std::string> key, icon;
    int buttonType, iconType, ruleType;
    bool isDefault;
};

// Everything is set before notifyControlIsCreated, because a button cell has no images until it is
// announced. A test that changes a key afterwards has to see to the announcement itself.
inline std::shared_ptr<XKButton> keyedButton(const CellSetup& s, gfx::Rect frame = {0, 0, 40, 20}) {
    auto b = core::make<XKButton>(frame);
    auto c = b->xkCell();
    c->setButtonType(s.buttonType);
    c->setIconType(s.iconType);
    c->setSkinIDRuleType(s.ruleType);
    c->setIsDefaultButton(s.isDefault);
    b->setSkinKey(s.key);
    b->setIconKey(s.icon);
    c->notifyControlIsCreated();
    return b;
}

// The skins that the ring and the tint must follow, loaded in turn: two with highlight colours
// of their own, then one without.
struct HighlightSkin {
    const char* name;
    // Without a value the package does not define kButtonHighlight at all, which is a different
    // case from defining it as black.
    std::optional<gfx::Pixel> highlight;
};
inline const std::vector<HighlightSkin> kHighlightSkins = {
    {"sunrise", gfx::Pixel{200, 40, 40, 255}}, {"harbour", gfx::Pixel{30, 60, 210, 255}}, {"plain", std::nullopt}};

// Loads `load` as a new package of `skin`, with the images `addImages` puts in it.
inline void loadHighlightSkin(testskin::TestSkin& skin, const HighlightSkin& load,
                              const std::function<void(testskin::TestSkin&)>& addImages = nullptr) {
    // The reset comes first so nothing carries over: without it "plain", loaded after "harbour",
    // would still have the 30, 60, 210 highlight. Images and colour must both be in place before
    // the load.
    skin.reset();
    if (addImages) addImages(skin);
    if (load.highlight) skin.color(xkcolor::kButtonHighlight, load.highlight->r, load.highlight->g, load.highlight->b);
    skin.load(load.name);
}

// Entries come out in key order, so equal tables give equal text; an empty table gives an empty
// string.
inline std::string describe(const std::map<std::string, std::string>& table) {
    std::string out;
    for (const auto& [k, v] : table) out += k + "=" + v + " ";
    return out;
}

// Keys are the cell's own suffixes, values the full identifiers. A cell that took no skin gives an
// empty table, so comparing with an empty table does not tell that from a cell holding an empty
// set.
inline std::map<std::string, std::string> tableOf(IdentifierSkin& ids, const XKButtonCell& cell) {
    std::map<std::string, std::string> out;
    if (cell.skins())
        for (const auto& [k, image] : *cell.skins()) out[k] = ids.identifierOf(image);
    return out;
}

// Builds every combination of the suffix lists: stem "S" with {"_LEFT"} and {"_NORMAL", "_HOVER"}
// gives "_LEFT_NORMAL" = "S_LEFT_NORMAL" and "_LEFT_HOVER" = "S_LEFT_HOVER". The default for the
// third list is one empty string, not an empty list, which would leave the table empty.
inline std::map<std::string, std::string> product(const std::string& stem, std::vector<std::string> a, std::vector<std::string> b,
                                           std::vector<std::string> c = {""}) {
    std::map<std::string, std::string> out;
    for (const auto& x : a)
        for (const auto& y : b)
            for (const auto& z : c) out[x + y + z] = stem + x + y + z;
    return out;
}

inline const std::vector<std::string> kMouse{"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};
inline const std::vector<std::string> kParts{"_LEFT", "_RIGHT", "_CENTER"};
inline const std::vector<std::string> kWindow{"_ACTIVE", "_INACTIVE", "_DISABLE"};

// insert keeps entries that are already there, so where both tables have a key the value from `a`
// wins. `a` is taken by value and the caller's table stays as it was.
inline std::map<std::string, std::string> merged(std::map<std::string, std::string> a, const std::map<std::string, std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

}  // namespace buttontest
