#pragma once
// A skin for the toolbar buttons, the text fields and the sound bar, made once per test suite and
// dropped after it: every toolbar icon per mouse state, the status-bar frame, the sound bar's
// two pictures and the title colours (the disabled ones a mid grey, to see the lightening rule).

#include <gtest/gtest.h>

#include <memory>

#include "CatalogueRows.h"
#include "ControlTestSupport.h"
#include "controls/catalogue/XKSkinStatusBarTextFields.h"
#include "controls/catalogue/XKToolbarButtons.h"

namespace cataloguetest {

class ToolbarAndFieldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        skin_ = std::make_unique<testskin::IdentifierSkin>();
        auto& s = *skin_;
        auto states = [&](const std::string& key) {
            for (const char* m : {"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"}) s.add(key + m, {10, 20});
        };
        // The toolbar keys as the rows file gives them.
        for (const auto& c : catalogueRows()) {
            if (!c.line.name.starts_with("XKSkinTButton")) continue;
            const Resolved r = resolved(c.line.name);
            if (r.skin.starts_with("ZOR_")) states(r.skin);
            for (const auto& k : splitOn(r.value("keys"), ",")) states(k);
        }
        states("ZOR_IDI_30_PRINT");
        s.addFamily(resolved("XKSkinStatusBarStaticTextField").skin);
        s.add("ZOR_IDC_LINK_SOUND_BAR", {3, 10});
        s.add("ZOR_IDC_LINK_SOUND_BAR_RED", {3, 10});
        s.skin.color(0x10000006, 0x20, 0x30, 0x40);
        s.skin.color(0x10000007, 128, 128, 128);
        s.skin.color(0x10000008, 0xF0, 0xF0, 0xF0);
        s.skin.color(0x10000009, 0x40, 0x80, 0xC0);
        s.skin.load();
    }
    static void TearDownTestSuite() { skin_.reset(); }

    testskin::IdentifierSkin& ids() { return *skin_; }
    gfx::Color skinColor(std::uint32_t id) { return skin_->skin.skin()->colorWithInfoID(id).value(); }

    static inline std::unique_ptr<testskin::IdentifierSkin> skin_;
};

}  // namespace cataloguetest
