#pragma once
// A skin for the toolbar buttons, the text fields and the sound bar, made once per test suite and
// dropped after it: every toolbar icon per mouse state, the status-bar frame, the sound bar's
// two pictures and the title colours (the disabled ones a mid grey, to see the lightening rule).

#include <gtest/gtest.h>

#include <memory>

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
        for (const auto& r : xkcatalogue::kToolbarButtonRows)
            for (std::string_view k : {r.skinKey, r.skinKeys[0], r.skinKeys[1]})
                if (!k.empty()) states(std::string(k));
        states("ZOR_IDI_30_PRINT");
        s.addFamily(xkcatalogue::kStatusBarSkinKey);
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
