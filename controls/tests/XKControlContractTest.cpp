// The skinned controls under the platform's control contract: the control initialises its cell
// once, by the path it is made by, and the setters the skinned classes change are reached
// through the platform's base classes.
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "controls/XKButton.h"
#include "controls/XKPopUpButton.h"
#include "ui/ClassRegistry.h"
#include "ui/InterfaceLoader.h"

namespace {

struct CountingXKCell : XKButtonCell {
    int inits = 0, decodes = 0, changes = 0;
    bool init() override {
        ++inits;
        return XKButtonCell::init();
    }
    bool initWithCoder(ui::Coder& c) override {
        ++decodes;
        return XKButtonCell::initWithCoder(c);
    }
    void handleSkinChanged(const core::Notification& n) override {
        ++changes;
        XKButtonCell::handleSkinChanged(n);
    }
};

struct CountingXKButton : XKButton {
    using XKButton::XKButton;

protected:
    std::shared_ptr<ui::Cell> makeDefaultCell() override { return std::make_shared<CountingXKCell>(); }
};

ui::RegisterClass<CountingXKButton> registerCounting("ContractCountingXKButton");

testskin::TestSkin& pushSkin() {
    static testskin::TestSkin* s = [] {
        auto* skin = new testskin::TestSkin;
        for (const char* part : {"_LEFT", "_RIGHT", "_CENTER"})
            for (const char* m : {"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"})
                skin->image(std::string("ZOR_IDC_PUSH_BTN") + part + m, 4, 20, gfx::Pixel{10, 20, 30, 255});
        skin->color(0x10000005, 7, 0, 0);
        return skin;
    }();
    return *s;
}

// Made in code or read from a description, the cell observes the skin once: every change
// reaches it exactly once.
TEST(XKControlContract, AButtonCellIsInitialisedOnceByEitherPath) {
    pushSkin().load();
    auto made = core::make<CountingXKButton>(gfx::Rect{0, 0, 60, 20});
    ASSERT_TRUE(made);
    auto madeCell = made->cellAs<CountingXKCell>();
    ASSERT_TRUE(madeCell);
    EXPECT_EQ(madeCell->inits, 1);
    EXPECT_EQ(madeCell->decodes, 0);
    EXPECT_EQ(made->title(), "XKButton") << "initWithFrame still runs on the initialised cell";

    const std::string xml = R"(<?xml version="1.0"?>
<interface>
  <view id="b" class="ContractCountingXKButton" frame="0 0 60 20" title="OK"><extra>ZOR_IDC_PUSH_BTN</extra></view>
</interface>)";
    auto result = ui::InterfaceLoader::loadString(xml, nullptr);
    ASSERT_TRUE(result.ok) << result.error;
    auto loaded = result.object<CountingXKButton>("b");
    ASSERT_TRUE(loaded);
    auto loadedCell = loaded->cellAs<CountingXKCell>();
    ASSERT_TRUE(loadedCell);
    EXPECT_EQ(loadedCell->inits, 0);
    EXPECT_EQ(loadedCell->decodes, 1);
    ASSERT_TRUE(loadedCell->skins()) << "the decoded cell took the skin when it announced itself";

    const int madeBefore = madeCell->changes, loadedBefore = loadedCell->changes;
    pushSkin().load();
    EXPECT_EQ(madeCell->changes, madeBefore + 1);
    EXPECT_EQ(loadedCell->changes, loadedBefore + 1);
}

TEST(XKControlContract, TheHighlightColourIsTheSkinnedOneThroughTheBaseCell) {
    pushSkin().load();
    auto button = core::make<XKButton>(gfx::Rect{0, 0, 60, 20});
    ASSERT_TRUE(button);
    button->setSkinKey("ZOR_IDC_PUSH_BTN");
    button->xkCell()->notifyControlIsCreated();
    auto view = core::make<ui::View>(gfx::Rect{0, 0, 60, 20});
    const gfx::Rect frame{0, 0, 60, 20};
    // Outside a key window the skinned cell answers its disabled highlight.
    const ui::ButtonCell& base = *button->xkCell();
    const ui::ButtonCell plain;
    EXPECT_EQ(base.highlightColorWithFrame(frame, *view), gfx::Color::calibratedRGB(0.831, 0.831, 0.831, 1.0));
    EXPECT_NE(base.highlightColorWithFrame(frame, *view), plain.highlightColorWithFrame(frame, *view));
}

// The pop-up button shows its title again whenever the selection is set, also when the caller
// holds only a ui::Button or a ui::Control.
TEST(XKControlContract, PopUpSelectionSettersShowTheTitleThroughBaseReferences) {
    struct TitleWatcher : XKPopUpButton {
        using XKPopUpButton::XKPopUpButton;
        int shown = 0;
        void setCanDrawTitle(bool b) override {
            if (b) ++shown;
            XKPopUpButton::setCanDrawTitle(b);
        }
    };
    auto popUp = core::make<TitleWatcher>(gfx::Rect{0, 0, 120, 20});
    ASSERT_TRUE(popUp);
    popUp->addItemsWithTitles({"one", "two", "three"});
    popUp->shown = 0;

    ui::Button& asButton = *popUp;
    asButton.setTitle("two");
    EXPECT_EQ(popUp->shown, 1);

    ui::Control& asControl = *popUp;
    asControl.setIntValue(2);
    EXPECT_EQ(popUp->shown, 2);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 2);
    EXPECT_EQ(asControl.stringValue(), "three");
}

}  // namespace
