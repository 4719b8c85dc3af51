// The button families beyond their rows: cells that are copied and cells only a description
// keys, and the multiple-skin buttons that switch keys by number.
#include "CatalogueTestSupport.h"

namespace {

using cataloguetest::CatalogueTest;

TEST_F(CatalogueTest, ACopiedCheckBoxCellIsOfItsClassUnborderedKeyedAndAnnouncedAgain) {
    auto cell = core::make<XKCheckBoxCell>("Remember");
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->isBordered());
    // The cast is the class check: a copy made as a plain base cell would become null here.
    auto copy = std::dynamic_pointer_cast<XKCheckBoxCell>(cell->copy());
    ASSERT_TRUE(copy) << "a copy of the catalogue class, not of its base";
    EXPECT_FALSE(copy->isBordered());
    EXPECT_EQ(copy->skinKey(), "ZOR_IDC_CHECK_BOX");
    ASSERT_TRUE(copy->skins());
    // The test announces nothing after copying, so the pictures must already be in the copy's
    // table when copy() returns.
    EXPECT_EQ(ids().identifierOf(xkskin::entry(copy->skins(), "_ON_HOVER")), "ZOR_IDC_CHECK_BOX_ON_HOVER");
    EXPECT_NE(&*copy->skins(), &*cell->skins()) << "the copy holds a table of its own";
}

TEST_F(CatalogueTest, ARadioButtonCellIsKeyedOnlyWhenReadFromADescription) {
    auto inCode = core::make<XKRadioButtonCell>();
    ASSERT_TRUE(inCode);
    EXPECT_FALSE(inCode->skinKey());
    // The class name ends in "Cell", so fromDescription writes an object element instead of a
    // view.
    auto read = cataloguetest::fromDescription<XKRadioButtonCell>("XKRadioButtonCell", "");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->skinKey(), "ZOR_IDC_RADIO_BTN");
    auto copy = std::dynamic_pointer_cast<XKRadioButtonCell>(read->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->skinKey(), "ZOR_IDC_RADIO_BTN") << "a copy keeps the key its original was read with";
}

// Reads the picture the cell has loaded, not the key it stores, so a key that was set without
// loading still shows the old picture here.
std::string shownSkin(testskin::IdentifierSkin& ids, const XKButton& b) {
    return ids.identifierOf(xkskin::entry(b.xkCell()->skins(), "_NORMAL"));
}
// The icon sits in the same table as the plate pictures, under its own entry name.
std::string shownIcon(testskin::IdentifierSkin& ids, const XKButton& b) {
    return ids.identifierOf(xkskin::entry(b.xkCell()->skins(), "icon"));
}

TEST_F(CatalogueTest, APlayButtonSwitchesBetweenItsKeysByNumber) {
    for (auto [name, play, halt] : {std::tuple{"XKSkinSlideshowPlayButton", "ZOR_IDC_SLIDE_SHOW_PLAY_BTN", "ZOR_IDC_SLIDE_SHOW_HALT_BTN"},
                                    std::tuple{"XKSkinMoviePlayButton", "ZOR_IDI_32_PLAY", "ZOR_IDI_32_HALT"}}) {
        auto b = std::dynamic_pointer_cast<XKSkinMultipleSkinButton>(cataloguetest::fromDescription(name));
        ASSERT_TRUE(b) << name;
        EXPECT_EQ(shownSkin(ids(), *b), std::string(play) + "_NORMAL") << name;
        // Number 1 picks the second key, so the slideshow button must now hold
        // ZOR_IDC_SLIDE_SHOW_HALT_BTN_NORMAL; going back to 0 shows that the switch works in both
        // directions.
        b->setSkinNo(1);
        EXPECT_EQ(shownSkin(ids(), *b), std::string(halt) + "_NORMAL") << name;
        b->setSkinNo(0);
        EXPECT_EQ(shownSkin(ids(), *b), std::string(play) + "_NORMAL") << name;
    }
}

TEST_F(CatalogueTest, ANumberOutsideTheListIsStoredButChangesNoImage) {
    auto b = core::make<XKSkinSlideshowRepeatButton>(gfx::Rect{0, 0, 30, 30});
    ASSERT_TRUE(b);
    // The button has two keys, numbered 0 and 1: 2 is the first number past the end, 7 lies far
    // beyond it and -1 lies below the start.
    for (int n : {2, 7, -1}) {
        b->setSkinNo(n);
        EXPECT_EQ(b->getSkinNo(), n);
        EXPECT_EQ(shownSkin(ids(), *b), "ZOR_IDI_30_REPEAT_OFF_NORMAL") << n;
        EXPECT_EQ(b->skinKey(), "ZOR_IDI_30_REPEAT_OFF");
    }
    // Moves to the second key before the list is emptied, so that keeping the current images can
    // be told from falling back to the first key.
    b->setSkinNo(1);
    b->removeSkinKeys();
    EXPECT_EQ(shownSkin(ids(), *b), "ZOR_IDI_30_REPEAT_ON_NORMAL") << "emptying the list keeps the images";
    b->setSkinNo(0);
    EXPECT_EQ(b->skinKey(), "ZOR_IDI_30_REPEAT_ON") << "nothing to choose until a key is added again";
    // The list is empty, so this key becomes number 0, and the call that had nothing to choose a
    // moment ago now loads it.
    b->addSkinKey("ZOR_IDI_30_REPEAT_OFF");
    b->setSkinNo(0);
    EXPECT_EQ(shownSkin(ids(), *b), "ZOR_IDI_30_REPEAT_OFF_NORMAL");
}

// The button has one list for its frame and another for its icon, each with its own number, so
// changing the icon number must leave the skin number at 0.
TEST_F(CatalogueTest, APreviewButtonSwitchesItsIconAndKeepsItsFrame) {
    auto b = cataloguetest::fromDescription<XKSkinSlideShowPreviewButton>("XKSkinSlideShowPreviewButton", "frame=\"0 0 80 24\"",
                                                                         "<extra>ZOR_IDC_ARCHIVED_KEY</extra>");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->skinKeys(), std::vector<std::string>{"ZOR_IDC_SLIDE_SHOW_PREVIEW_BTN"}) << "the lists are not archived";
    EXPECT_EQ(ids().identifierOf(xkskin::entry(b->xkCell()->skins(), "_LEFT_NORMAL")), "ZOR_IDC_SLIDE_SHOW_PREVIEW_BTN_LEFT_NORMAL");
    EXPECT_EQ(shownIcon(ids(), *b), "ZOR_IDC_PREVIEW_BTN_RIGHT_ARROW");
    b->setIconNo(1);
    EXPECT_EQ(shownIcon(ids(), *b), "ZOR_IDC_PREVIEW_BTN_STOP");
    EXPECT_EQ(b->skinKey(), "ZOR_IDC_SLIDE_SHOW_PREVIEW_BTN");
    EXPECT_EQ(b->getSkinNo(), 0);
    EXPECT_EQ(b->getIconNo(), 1);
}

TEST_F(CatalogueTest, AnExecuteButtonDestroyedWhilePulsingLeavesNoTimerBehind) {
    auto b = core::make<XKPushExecuteButton>(gfx::Rect{0, 0, 80, 24});
    ASSERT_TRUE(b);
    b->startAnimation();
    // Without a running animation the expiry below would prove nothing.
    ASSERT_TRUE(b->isAnimating());
    std::weak_ptr<XKPushExecuteButton> weak = b;
    // Drops the test's only owning pointer. The weak pointer expires only if nothing else, such as
    // the pulse timer, still owns the button.
    b.reset();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
