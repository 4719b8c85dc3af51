// The text field and stepper written as interface descriptions and read back keep their skin key
// and follow the skin at once.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/XKStepper.h"
#include "controls/XKTextField.h"
#include "ui/Coder.h"
#include "ui/InterfaceLoader.h"

namespace {

// The skin is a member, so each test gets a new one, filled and loaded before any control is made.
class InputArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ids.addFamily("ZOR_IDC_TEXT_BOX");
        // The only image added for the stepper, which is why its table is expected to hold a
        // single entry.
        ids.add("ZOR_IDC_SPIN_UP_BTN_NORMAL", {13, 14});
        ids.skin.load();
    }

    // Writes the object, reads it back and writes the copy again. Comparing the two texts catches
    // any written attribute that reading loses or alters. The result is null when loading fails or
    // yields another class; ASSERT cannot be used in a function that returns a value, so callers
    // must check it.
    template <typename T>
    std::shared_ptr<T> roundTrip(const T& object) {
        const std::string xml = ui::Coder::interfaceDescription(object, "view", "it");
        EXPECT_NE(xml.find("<extra"), std::string::npos) << "the skin key is written\n" << xml;
        auto result = ui::InterfaceLoader::loadString(xml, nullptr);
        EXPECT_TRUE(result.ok) << result.error << "\n" << xml;
        auto copy = result.object<T>("it");
        if (copy) {
            EXPECT_EQ(ui::Coder::interfaceDescription(*copy, "view", "it"), xml);
        }
        return copy;
    }

    testskin::IdentifierSkin ids;
};

}  // namespace

TEST_F(InputArchiveTest, TextFieldKeepsItsTextAndSkinKey) {
    auto f = core::make<XKTextField>(gfx::Rect{4, 8, 150, 22});
    f->setSkinKey("ZOR_IDC_SINGLELINE_FRAME");
    // Letters outside ASCII show that the encoding survives the trip through XML.
    f->setStringValue("Grüße");
    auto copy = roundTrip(*f);
    ASSERT_TRUE(copy && copy->xkCell());
    EXPECT_EQ(copy->frame(), f->frame());
    EXPECT_EQ(copy->stringValue(), "Grüße");
    EXPECT_EQ(copy->skinKey(), "ZOR_IDC_SINGLELINE_FRAME");
    ASSERT_TRUE(copy->xkCell()->skins());
    // Original and copy live under the same load, so their image tables must match entry for
    // entry.
    EXPECT_EQ(*copy->xkCell()->skins(), *f->xkCell()->skins());
    EXPECT_FALSE(copy->xkCell()->insertSpaceFlag());
}

TEST_F(InputArchiveTest, StepperKeepsItsSkinKeyAndHasNoMouseUpAction) {
    auto s = core::make<XKStepper>(gfx::Rect{0, 0, 15, 30});
    s->setSkinKey("ZOR_IDC_SPIN");
    // The mouse-up action is not part of the description: the copy comes back without one, and
    // whoever loads a stepper has to set it again.
    s->setMouseUpAction(core::sel("released:"));
    auto copy = roundTrip(*s);
    ASSERT_TRUE(copy && copy->xkCell());
    EXPECT_EQ(copy->skinKey(), "ZOR_IDC_SPIN");
    ASSERT_TRUE(copy->xkCell()->skins());
    EXPECT_EQ(copy->xkCell()->skins()->size(), 1u);
    EXPECT_FALSE(copy->mouseUpAction());
    EXPECT_EQ(copy->xkCell()->incTracking(), -1) << "out of a window: no rectangles";
}
