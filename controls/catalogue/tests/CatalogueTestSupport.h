#pragma once
// What the catalogue tests share: one skin holding every identifier family the tables name, a
// maker for a class by name (from a frame, or from an interface description), and the table of
// every family with the number of classes it holds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

inline testskin::IdentifierSkin& sharedSkin() {
    static const std::unique_ptr<testskin::IdentifierSkin> skin = [] {
        auto made = std::make_unique<testskin::IdentifierSkin>();
        testskin::IdentifierSkin& s = *made;
        for (const auto& f : families())
            for (const auto& r : f.rows)
                for (std::string_view k : {r.skinKey, r.iconKey, r.skinKeys[0], r.skinKeys[1], r.iconKeys[0], r.iconKeys[1]})
                    if (!k.empty()) s.addFamily(std::string(k));
        // Knobs, level pieces and stepper halves of the slider and stepper keys.
        for (const auto& r : xkcatalogue::kSliderRows)
            if (!r.skinKey.empty()) {
                const std::string k(r.skinKey);
                for (const char* piece : {"_BTN", "_BASE", "_1", "_COMMON_BTN", "_UP_BTN", "_DOWN_BTN"}) s.addFamily(k + piece);
            }
        // The cells of the matrices.
        for (std::span<const xkcatalogue::Row> cells : {std::span<const xkcatalogue::Row>(xkcatalogue::kCalendarModeCells),
                                                        std::span<const xkcatalogue::Row>(xkcatalogue::kViewToolCells),
                                                        std::span<const xkcatalogue::Row>(xkcatalogue::kAlignmentCells),
                                                        std::span<const xkcatalogue::Row>(xkcatalogue::kZOrderCells),
                                                        std::span<const xkcatalogue::Row>(xkcatalogue::kCommentTitleCells)})
            for (const auto& r : cells)
                for (std::string_view k : {r.skinKey, r.iconKey})
                    if (!k.empty()) s.addFamily(std::string(k));
        for (const char* k : {"ZOR_IDC_TEXT_BOX", "ZOR_IDC_PROGRESS_FRAME", "ZOR_IDC_PROGRESS_GRAY_BAR", "ZOR_IDC_PROGRESS_BLUE_BAR",
                              "ZOR_IDC_PROGRESS_SEARCHIN_BAR", "ZOR_IDC_HSCRL", "ZOR_IDC_VSCRL", "ZOR_IDI_32_SORT_MARKING_1", "ZOR_IDI_32_SORT_MARKING_NONE",
                              "ZOR_IDI_32_SORT_MARKING_ALL", "ZOR_IDI_32_ZOOM_OUT_OFF", "ZOR_IDI_32_MUTE", "ZOR_IDI_32_DELETE_1"})
            s.addFamily(k);
        return made;
    }();
    return *skin;
}

// Writing and reading the package is most of what a test costs, so a program does it once, and
// again only when identifiers were added since the last load (whoever made it). Every live skin
// object answers an announcement, so what a test makes takes its images from the loaded skin
// without a new load; a test that needs a skin change loads it itself.
inline void loadSharedSkin() {
    testskin::IdentifierSkin& s = sharedSkin();
    const auto& loaded = s.skin.skin();
    if (loaded && loaded->skinInfo() && loaded->skinInfo()->size() == s.skin.writer().keyMap().size()) return;
    s.skin.load();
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
