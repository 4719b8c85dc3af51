// Every class of the catalogue tables is registered under its row's name, and the settings of a
// few rows reach the cell. (What every class shows is held to the rows file by its own test.)
#include <set>

#include "CatalogueTestSupport.h"
#include "ui/ClassRegistry.h"

namespace {

using cataloguetest::CatalogueTest;
using cataloguetest::families;

// The number of classes each family's table holds, counted by hand from the tables.
TEST(CatalogueRegistry, EveryFamilyHoldsItsClassesUnderTheirOwnNames) {
    const std::map<std::string, std::size_t> expected{{"push and execute buttons", 30},
                                                      {"check boxes, radio, toggle and go buttons", 18},
                                                      {"colour-mark buttons", 16},
                                                      {"icon buttons", 5},
                                                      {"pop-up buttons", 5},
                                                      {"multiple-skin buttons", 6},
                                                      {"sliders and stepper", 24},
                                                      {"progress indicators", 2},
                                                      {"scroll views", 2},
                                                      {"text fields", 5},
                                                      {"image views", 25},
                                                      {"view, movie, sound and menu buttons", 46},
                                                      {"icon-on-push buttons", 31},
                                                      {"button matrices and the favourite cell", 6}};
    std::set<std::string> seen;
    auto& registry = ui::ClassRegistry::shared();
    for (const auto& f : families()) {
        EXPECT_EQ(f.rows.size(), expected.at(f.name)) << f.name;
        for (const auto& r : f.rows) {
            const std::string name(r.name);
            EXPECT_TRUE(seen.insert(name).second) << name << " twice";
            ASSERT_TRUE(registry.hasClass(name)) << name;
            auto object = registry.create(name);
            ASSERT_TRUE(object) << name;
            EXPECT_EQ(registry.nameOf(*object), name) << "the class made under a name is the class of that name";
        }
    }
    for (const char* extra : {"XKSkinMultipleSkinButton", "XKSortPopMenuController", "XKSkinImageView"}) EXPECT_TRUE(registry.hasClass(extra));
    // The misspellings of the names are theirs.
    for (const char* odd : {"XKSkinGoFowardButton", "XKSkinHistgramPopButton", "XKSkinCropCoodinateOrigin", "XKSkinMovFowardToEndButton",
                            "XKSkinSelctionActionButton", "XKSkinCommentTitleLinupAlignmentButtonMatrix"})
        EXPECT_TRUE(registry.hasClass(odd));
}

TEST_F(CatalogueTest, SettingsOfARowReachTheCell) {
    struct Case {
        std::string name;
        int buttonType, iconType;
        bool white, isDefault;
    };
    const std::vector<Case> cases{
        {"XKPushButton", 4, 1, false, false},
        {"XKFindPushButton", 4, 4, false, false},  // the parent's skin and type, its own icon
        {"XKPushExecuteDefaultButton", 4, 1, true, false},  // the execution skin, yet no default button
        {"XKPushExecuteSaveButton", 4, 4, true, true},
        {"XKPushExecuteMovieEditAddButton", 4, 1, false, true},  // a default button with ordinary titles
        {"XKPushExecuteRedEyeCorrectButton", 4, 1, false, true},  // keeps the cell's own icon type
        {"XKWhiteTextCheckBox", 0, 1, true, false},
        {"XKSkinGoUpButton", 6, 1, false, false},
        {"XKSkinKeywordButton", 4, 4, false, false},
    };
    for (const auto& c : cases) {
        auto b = cataloguetest::fromDescription<XKButton>(c.name);
        ASSERT_TRUE(b && b->xkCell()) << c.name;
        auto cell = b->xkCell();
        EXPECT_EQ(cell->buttonType(), c.buttonType) << c.name;
        EXPECT_EQ(cell->iconType(), c.iconType) << c.name;
        EXPECT_EQ(cell->isWhiteText(), c.white) << c.name;
        EXPECT_EQ(cell->isDefaultButton(), c.isDefault) << c.name;
        bool animation = false;
        for (const auto& [k, image] : *cell->skins()) animation |= k.find("_ANIMATION") != std::string::npos;
        EXPECT_EQ(animation, c.isDefault) << c.name << ": only default buttons load their glow";
    }
}

}  // namespace
