#include <gtest/gtest.h>

#include "XKButtonTestSupport.h"
#include "core/NotificationCenter.h"
#include "ui/InterfaceLoader.h"

using namespace buttontest;

TEST_F(ButtonTest, ConstructionByFrameHeight) {
    struct Case {
        double height;
        int type;
        const char* title;
    } cases[] = {{18.0, 3, "XKCheckBox"}, {17.9, 0, "XKButton"}, {18.1, 0, "XKButton"}};
    for (const auto& c : cases) {
        auto b = core::make<XKButton>(gfx::Rect{0, 0, 50, c.height});
        EXPECT_EQ(b->xkCell()->buttonType(), c.type) << c.height;
        EXPECT_EQ(b->title(), c.title) << c.height;
        EXPECT_TRUE(b->isEnabled());
        EXPECT_FALSE(b->xkCell()->skins()) << "nothing keyed, nothing announced";
    }
}

TEST_F(ButtonTest, RegistrationInCodeByDescriptionAndCopy) {
    // Made in code: observes at once but announces nothing until asked.
    auto b = core::make<XKButton>(gfx::Rect{0, 0, 40, 20});
    b->setSkinKey("ZOR_IDC_PUSH_BTN");
    EXPECT_FALSE(b->xkCell()->skins());
    ids().skin.load();
    ASSERT_TRUE(b->xkCell()->skins()) << "a skin change reaches the observing cell";
    EXPECT_EQ(b->xkCell()->skins()->size(), 12u);

    // Read from a description: the archived key, observed and announced at once.
    const std::string xml = R"(<?xml version="1.0"?>
<interface>
  <window id="w" class="Window" contentRect="0 0 100 50" styleMask="1">
    <view id="b" class="XKButton" frame="10 10 60 20" title="OK"><extra>ZOR_IDC_RADIO_BTN</extra></view>
    <view id="plain" class="XKButton" frame="10 30 60 20" title="No key"/>
  </window>
</interface>)";
    auto result = ui::InterfaceLoader::loadString(xml, nullptr);
    ASSERT_TRUE(result.ok) << result.error;
    auto loaded = result.object<XKButton>("b");
    ASSERT_TRUE(loaded && loaded->xkCell());
    EXPECT_EQ(loaded->skinKey(), "ZOR_IDC_RADIO_BTN");
    ASSERT_TRUE(loaded->xkCell()->skins());
    EXPECT_EQ(loaded->xkCell()->skins()->size(), 8u);
    auto plain = result.object<XKButton>("plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->skinKey());
    EXPECT_FALSE(plain->xkCell()->skins());

    // Each registered cell handles a change once: its table is rebuilt once per change.
    int rebuilds = 0;
    struct Counting : XKButtonCell {
        int* count = nullptr;
        void handleSkinChanged(const core::Notification& n) override {
            ++*count;
            XKButtonCell::handleSkinChanged(n);
        }
    };
    auto counting = core::make<Counting>();
    counting->count = &rebuilds;
    ids().skin.load();
    EXPECT_EQ(rebuilds, 1);

    // The copy is registered and announced; the original's white flag is not carried over.
    auto original = b->xkCell();
    original->setIsWhiteText(true);
    original->setIconType(4);
    auto copy = std::dynamic_pointer_cast<XKButtonCell>(original->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->skinKey(), original->skinKey());
    EXPECT_EQ(copy->iconType(), 4);
    EXPECT_FALSE(copy->isWhiteText());
    ASSERT_TRUE(copy->skins());
    EXPECT_NE(&*copy->skins(), &*original->skins());

    // Gone objects are never called: the centre holds no observation of them.
    const std::size_t before = core::NotificationCenter::defaultCenter().observationCount();
    copy.reset();
    counting.reset();
    EXPECT_EQ(core::NotificationCenter::defaultCenter().observationCount(), before - 2);
    ids().skin.load();
    EXPECT_EQ(rebuilds, 1);
}
