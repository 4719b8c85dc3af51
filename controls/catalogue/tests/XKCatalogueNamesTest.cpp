// The registry holds every class name of the catalogue, as the list beside this test gives them
// (one name a line, sorted), and no catalogue name beyond them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "ui/ClassRegistry.h"

namespace {

std::set<std::string> listedNames() {
    std::set<std::string> names;
    std::ifstream in(CATALOGUE_CLASS_NAMES_FILE);
    EXPECT_TRUE(in) << CATALOGUE_CLASS_NAMES_FILE;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.insert(line);
    return names;
}

// The skinned controls and cells the catalogue builds on, which register under "XK" names too.
const std::set<std::string> kBaseClasses{
    "XKButton",     "XKButtonCell", "XKEditSlider",        "XKLevelControl",       "XKMatrix",          "XKMovieSlider",
    "XKMovieSliderCell", "XKPopUpButton", "XKPopUpButtonCell", "XKProgressIndicator", "XKPropertyScrollView", "XKScrollView",
    "XKScroller",   "XKSlider",     "XKSliderCell",        "XKStepper",            "XKStepperCell",     "XKTextField",
    "XKTextFieldCell", "XKVolumeSliderCell", "XKWindow"};

TEST(CatalogueNames, TheRegistryHoldsEveryListedNameAndNoOtherCatalogueName) {
    const std::set<std::string> listed = listedNames();
    EXPECT_EQ(listed.size(), 348u);
    auto& registry = ui::ClassRegistry::shared();
    std::set<std::string> missing;
    for (const auto& name : listed) {
        if (!registry.hasClass(name)) {
            missing.insert(name);
            continue;
        }
        auto object = registry.create(name);
        ASSERT_TRUE(object) << name;
        EXPECT_EQ(registry.nameOf(*object), name) << "the class made under a name is the class of that name";
    }
    std::string missingText;
    for (const auto& name : missing) missingText += " " + name;
    EXPECT_TRUE(missing.empty()) << missing.size() << " listed names are not registered:" << missingText;
    for (const auto& name : registry.classNames()) {
        if (name.starts_with("XK") && !kBaseClasses.count(name)) {
            EXPECT_TRUE(listed.count(name)) << name << " is registered but not listed";
        }
    }
}

}  // namespace
