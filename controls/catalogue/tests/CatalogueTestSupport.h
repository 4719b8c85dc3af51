#pragma once
// What the catalogue tests share: one skin holding every identifier family the tables name, a
// maker for a class by name (from a frame, or from an interface description), and the table of
// every family with the number of classes it holds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CatalogueRows.h"
#include "ControlTestSupport.h"
#include "XKSkinFramework/XKSkinInfo.h"
#include "controls/catalogue/XKCheckBoxes.h"
#include "controls/catalogue/XKColorMarkButtons.h"
#include "controls/catalogue/XKIconButtons.h"
#include "controls/catalogue/XKPushButtons.h"
#include "controls/catalogue/XKSkinMultipleSkinButton.h"
#include "controls/catalogue/XKSkinPopupButtons.h"
#include "controls/catalogue/XKSkinProgressIndicators.h"
#include "controls/catalogue/XKSkinScrollViews.h"
#include "controls/catalogue/XKSkinSliders.h"
#include "controls/catalogue/XKSkinTextFields.h"
#include "controls/catalogue/XKSkinImageViews.h"
#include "controls/catalogue/XKViewButtons.h"
#include "controls/catalogue/XKIconOnPushButtons.h"
#include "controls/catalogue/XKSkinMatrices.h"
#include "ui/InterfaceLoader.h"

namespace cataloguetest {

struct Family {
    const char* name;
    std::vector<xkcatalogue::Row> rows;
};

inline std::vector<Family> families() {
    auto all = [](const auto& table) { return std::vector<xkcatalogue::Row>(table.begin(), table.end()); };
    return {{"push and execute buttons", all(xkcatalogue::kPushButtonRows)},
            {"check boxes, radio, toggle and go buttons", all(xkcatalogue::kCheckBoxRows)},
            {"colour-mark buttons", all(xkcatalogue::kColorMarkRows)},
            {"icon buttons", all(xkcatalogue::kIconButtonRows)},
            {"pop-up buttons", all(xkcatalogue::kPopupRows)},
            {"multiple-skin buttons", all(xkcatalogue::kMultipleSkinRows)},
            {"sliders and stepper", all(xkcatalogue::kSliderRows)},
            {"progress indicators", all(xkcatalogue::kProgressRows)},
            {"scroll views", all(xkcatalogue::kScrollViewRows)},
            {"text fields", all(xkcatalogue::kTextFieldRows)},
            {"image views", all(xkcatalogue::kImageViewRows)},
            {"view, movie, sound and menu buttons", all(xkcatalogue::kViewButtonRows)},
            {"icon-on-push buttons", all(xkcatalogue::kIconOnPushRows)},
            {"button matrices and the favourite cell", all(xkcatalogue::kMatrixRows)}};
}

// The skin every catalogue test shares, drawn from the identifiers of the rows file (not from
// the code's tables, so that a key the code spells otherwise finds no pictures).
inline testskin::IdentifierSkin& sharedSkin() {
    static const std::unique_ptr<testskin::IdentifierSkin> skin = [] {
        auto made = std::make_unique<testskin::IdentifierSkin>();
        testskin::IdentifierSkin& s = *made;
        for (const std::string& k : namedIdentifiers()) s.addFamily(k);
        for (const auto& c : catalogueRows()) {
            const Resolved r = resolved(c.line.name);
            if (!r.skin.starts_with("ZOR_")) continue;
            // Knobs, level pieces and stepper halves of the slider and stepper keys.
            if (r.derivesFrom("XKSlider") || r.derivesFrom("XKEditSlider") || r.derivesFrom("XKMovieSlider") ||
                r.derivesFrom("XKStepper"))
                for (const char* piece : {"_BTN", "_BASE", "_1", "_COMMON_BTN", "_UP_BTN", "_DOWN_BTN"}) s.addFamily(r.skin + piece);
            // The red bar of a bar indicator.
            if (r.derivesFrom("XKProgressIndicator")) s.addFamily(r.skin + "_RED");
        }
        std::uint8_t shade = 0x20;
        for (std::uint32_t id : namedColours()) {
            s.skin.color(id, shade, std::uint8_t(shade + 0x10), std::uint8_t(shade + 0x20));
            shade = std::uint8_t(shade + 0x30);
        }
        for (const char* k : {"ZOR_IDC_TEXT_BOX", "ZOR_IDC_PROGRESS_FRAME", "ZOR_IDI_32_SORT_MARKING_1"}) s.addFamily(k);
        return made;
    }();
    return *skin;
}

// Writing and reading the package is most of what a test costs, so a program does it once, and
// again only when identifiers were added since the last load. Every live skin object answers an
// announcement, so what a test makes takes its images from the loaded skin without a new load; a
// test that needs a skin change loads it itself. (The loaded table is no measure of what was
// written: the skin adds the platform's aliases of the rotation keys to it.)
inline void loadSharedSkin() {
    static std::size_t written = 0;
    testskin::IdentifierSkin& s = sharedSkin();
    const std::size_t identifiers = s.skin.writer().keyMap().size();
    if (s.skin.skin() && s.skin.skin()->skinInfo() && written == identifiers) return;
    s.skin.load();
    written = identifiers;
}

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { loadSharedSkin(); }
    testskin::IdentifierSkin& ids() { return sharedSkin(); }
    // A skin change with the images already loaded, for a test that needs the change but not new
    // pictures (a load writes and reads the whole package again).
    void announceSkinChange() { sharedSkin().skin.skin()->notifySkinIsChanged(); }
};

// The one object of a description `<view id="it" class="NAME" ...>` with the given inside;
// null, with a failure, when the load fails.
template <typename T = core::Object>
std::shared_ptr<T> fromDescription(const std::string& className, const std::string& attributes = "frame=\"0 0 80 24\"",
                                   const std::string& inside = "") {
    const std::string element = className.size() > 4 && className.ends_with("Cell") ? "object" : "view";
    const std::string xml = "<interface><" + element + " id=\"it\" class=\"" + className + "\" " + attributes + ">" + inside +
                            "</" + element + "></interface>";
    auto result = ui::InterfaceLoader::loadString(xml, nullptr);
    EXPECT_TRUE(result.ok) << result.error << "\n" << xml;
    return result.ok ? result.object<T>("it") : nullptr;
}

}  // namespace cataloguetest
