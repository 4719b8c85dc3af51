// Sliders, progress bars and scroll views of the catalogue: rails applied once the description
// is loaded, the progress keys by state and type, the corner picture and the wheel switch.
#include "CatalogueTestSupport.h"
#include "controls/XKControlNotifications.h"
#include "controls/catalogue/XKSkinProgressIndicators.h"
#include "controls/catalogue/XKSkinScrollViews.h"
#include "controls/catalogue/XKSkinSliders.h"
#include "gfx/Canvas.h"
#include "gfx/RecordingContext.h"
#include "ui/ClipView.h"
#include "ui/Event.h"

namespace {

using cataloguetest::CatalogueTest;

// The description gives nothing but a frame, so the paging values and both keys checked here come
// from the class itself. The slider key is the skin key with a rail suffix, "_RAIL_HUE" for this
// class.
TEST_F(CatalogueTest, ARailSliderReadFromADescriptionPagesAndShowsItsRail) {
    auto s = cataloguetest::fromDescription<XKSlider>("XKSkinEditHueSlider", "frame=\"0 0 120 22\"");
    ASSERT_TRUE(s && s->xkCell());
    auto cell = s->xkCell();
    EXPECT_EQ(cell->pageMode(), 1);
    EXPECT_FLOAT_EQ(cell->pageAmount(), 5.0f);
    EXPECT_EQ(cell->skinKey(), "ZOR_IDC_EDIT_SLDR");
    EXPECT_EQ(cell->sliderKey(), "ZOR_IDC_EDIT_SLDR_RAIL_HUE");
    EXPECT_TRUE(cell->skins()) << "announced once the description is loaded";
}

// Counterpart of the test above for the route without a description. Page mode 1 is there as soon
// as the frame is set, while both keys stay unset, so code that builds such a slider by hand
// cannot count on finding a rail.
TEST_F(CatalogueTest, ARailSliderMadeInCodeHasPagingButNoKeys) {
    for (const char* name : {"XKSkinEditHueSlider", "XKSkinEditSlider"}) {
        auto object = ui::ClassRegistry::shared().create(name);
        // The registry hands back a general object that has no frame yet. The cast and
        // initWithFrame must both succeed before xkCell() is used, hence the assertion on the next
        // line.
        auto s = std::dynamic_pointer_cast<XKSlider>(object);
        ASSERT_TRUE(s && s->initWithFrame({0, 0, 120, 22})) << name;
        EXPECT_EQ(s->xkCell()->pageMode(), 1) << name;
        EXPECT_FALSE(s->xkCell()->skinKey()) << name;
        EXPECT_FALSE(s->xkCell()->sliderKey()) << name;
    }
}

// The two classes share one slider key, so the key cannot tell them apart. The needBasing flag is
// the difference that matters, and a change to the shared key must leave it alone.
TEST_F(CatalogueTest, OnlyTheRegularSliderGoesWithoutTheBasingMark) {
    auto regular = cataloguetest::fromDescription<XKSlider>("XKSkinRegularSlider", "frame=\"0 0 120 22\"");
    auto edit = cataloguetest::fromDescription<XKSlider>("XKSkinEditRegularSlider", "frame=\"0 0 120 22\"");
    ASSERT_TRUE(regular && edit);
    EXPECT_EQ(regular->xkCell()->sliderKey(), edit->xkCell()->sliderKey());
    EXPECT_FALSE(regular->xkCell()->needBasing());
    EXPECT_TRUE(edit->xkCell()->needBasing());
}

// Two pieces of state move separately here: the key and the table of images. Indeterminate gives
// the searching key whatever the type. Otherwise type 0 gives gray and type 1 blue. Leaving the
// indeterminate state refills the images as well, whereas a change of type alone moves the key and
// leaves the old images in place.
TEST_F(CatalogueTest, TheProgressKeyFollowsStateAndType) {
    auto p = core::make<XKSkinProgressIndicator>(gfx::Rect{0, 0, 200, 12});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->skinKey(), "ZOR_IDC_PROGRESS_GRAY_BAR");
    EXPECT_EQ(ids().identifierOf(xkskin::entry(p->skins(), "bar_LEFT")), "ZOR_IDC_PROGRESS_GRAY_BAR_LEFT");
    // The type is stored before the bar goes indeterminate and has to survive that state: the blue
    // key two steps later is worked out from this 1.
    p->setProgressType(1);
    p->setIndeterminate(true);
    EXPECT_EQ(p->skinKey(), "ZOR_IDC_PROGRESS_SEARCHIN_BAR");
    p->setIndeterminate(false);
    EXPECT_EQ(p->skinKey(), "ZOR_IDC_PROGRESS_BLUE_BAR");
    EXPECT_EQ(ids().identifierOf(xkskin::entry(p->skins(), "bar_LEFT")), "ZOR_IDC_PROGRESS_BLUE_BAR_LEFT") << "announced again";
    p->setProgressType(0);
    EXPECT_EQ(p->skinKey(), "ZOR_IDC_PROGRESS_GRAY_BAR") << "determinate, the key changes at once";
    EXPECT_EQ(ids().identifierOf(xkskin::entry(p->skins(), "bar_LEFT")), "ZOR_IDC_PROGRESS_BLUE_BAR_LEFT")
        << "the images wait for the next skin notification";
    // The order is now reversed, with the type changed while the bar is already indeterminate. The
    // new value is kept without touching the key, and takes effect when the indeterminate state
    // ends.
    p->setIndeterminate(true);
    p->setProgressType(1);
    EXPECT_EQ(p->skinKey(), "ZOR_IDC_PROGRESS_SEARCHIN_BAR") << "while indeterminate the type waits";
    p->setIndeterminate(false);
    EXPECT_EQ(p->skinKey(), "ZOR_IDC_PROGRESS_BLUE_BAR");
    EXPECT_EQ(p->progressType(), 1);
}

TEST_F(CatalogueTest, AnIndicatorReadIndeterminateShowsTheSearchingBar) {
    // The second member of each pair is the key expected for indeterminate="NO". The searching key
    // is the same for both classes.
    for (auto [name, determinate] : {std::pair{"XKSkinProgressIndicator", "ZOR_IDC_PROGRESS_GRAY_BAR"},
                                     std::pair{"XKBlueProgressIndicator", "ZOR_IDC_PROGRESS_BLUE_BAR"}}) {
        auto busy = cataloguetest::fromDescription<XKSkinProgressIndicator>(name, "frame=\"0 0 200 12\" indeterminate=\"YES\"");
        auto bar = cataloguetest::fromDescription<XKSkinProgressIndicator>(name, "frame=\"0 0 200 12\" indeterminate=\"NO\"");
        ASSERT_TRUE(busy && bar) << name;
        ASSERT_TRUE(busy->isIndeterminate()) << name;
        EXPECT_EQ(busy->skinKey(), "ZOR_IDC_PROGRESS_SEARCHIN_BAR") << name;
        EXPECT_EQ(bar->skinKey(), determinate) << name;
        // The type is 0 for the blue class too, so its blue key is a starting value of the class
        // and not a result of the type rule.
        EXPECT_EQ(bar->progressType(), 0) << name;
    }
    auto blue = core::make<XKBlueProgressIndicator>(gfx::Rect{0, 0, 200, 12});
    EXPECT_EQ(blue->skinKey(), "ZOR_IDC_PROGRESS_BLUE_BAR");
    // Going indeterminate and back makes the indicator work out its key afresh from the type. With
    // type 0 that gives gray, and the blue the class started with is lost.
    blue->setIndeterminate(true);
    blue->setIndeterminate(false);
    EXPECT_EQ(blue->skinKey(), "ZOR_IDC_PROGRESS_GRAY_BAR") << "its type stays 0, so the rule gives gray";
}

class ScrollViewTest : public CatalogueTest {
protected:
    void SetUp() override {
        // The corner picture is registered ahead of the base set-up, so it is already among the
        // identifiers when that runs. Keep this order when adding further pictures.
        ids().add("ZOR_IDC_MAC_SQUARE_BETWEEN_HSCRL_VSCRL", {15, 15});
        CatalogueTest::SetUp();
    }
};

TEST_F(ScrollViewTest, ReadFromADescriptionItLosesItsBorderAndTakesTheCorner) {
    auto v = cataloguetest::fromDescription<XKSkinScrollView>("XKSkinScrollView",
                                                              "frame=\"0 0 215 165\" hasVerticalScroller=\"YES\" hasHorizontalScroller=\"YES\" borderType=\"1\"");
    ASSERT_TRUE(v);
    // The description asks for border type 1, so the 0 shows the class overriding what was read
    // and not merely a default.
    EXPECT_EQ(v->borderType(), 0);
    EXPECT_EQ(v->skinKeyForHorizontal(), "ZOR_IDC_HSCRL");
    EXPECT_EQ(v->skinKeyForVertical(), "ZOR_IDC_VSCRL");
    EXPECT_EQ(ids().identifierOf(v->cornerImage()), "ZOR_IDC_MAC_SQUARE_BETWEEN_HSCRL_VSCRL");
    auto made = core::make<XKSkinScrollView>(gfx::Rect{0, 0, 215, 165});
    EXPECT_FALSE(made->cornerImage()) << "made in code it has no corner until its owner announces it";
}

TEST_F(ScrollViewTest, TheWheelIsIgnoredWhileSwitchedOffAndEveryScrollIsAnnounced) {
    auto v = core::make<XKEditPaletteScrollView>(gfx::Rect{0, 0, 100, 100});
    ASSERT_TRUE(v);
    // The document is 1000 high in a view of 100, which leaves room to scroll. With a document
    // that fitted, the wheel could not move the origin and the later inequality would fail.
    auto doc = core::make<ui::View>(gfx::Rect{0, 0, 100, 1000});
    v->setHasVerticalScroller(true);
    v->setDocumentView(doc);
    int posted = 0;
    // The handler holds a reference to the local counter, so the observer has to be removed before
    // the test returns.
    core::NotificationCenter::defaultCenter().addObserver(v.get(), xkEditPaletteScrollViewWheelNotification,
                                                          [&](const core::Notification&) { ++posted; });
    auto wheel = ui::Event::mouse({.type = ui::EventType::ScrollWheel, .location = {50, 50}, .deltaY = -3});
    const gfx::Point before = v->contentView()->bounds().origin;
    v->setEnableMouseScrollWheel(false);
    v->scrollWheel(*wheel);
    EXPECT_EQ(v->contentView()->bounds().origin, before);
    EXPECT_EQ(posted, 0);
    v->setEnableMouseScrollWheel(true);
    v->scrollWheel(*wheel);
    EXPECT_NE(v->contentView()->bounds().origin, before);
    EXPECT_EQ(posted, 1);
    v->setEnableMouseScrollWheel(false);
    // The switch guards the wheel handler alone. Scrolling the clip view directly goes past it,
    // and the count rises from 1 to 2.
    v->contentView()->scrollToPoint({0, 10});
    EXPECT_EQ(posted, 2) << "a scroll by program is announced with the wheel switched off";
    core::NotificationCenter::defaultCenter().removeObserver(v.get());
}

}  // namespace

namespace {

TEST_F(ScrollViewTest, TheCornerIsDrawnWhereTheScrollersMeetAndOnlyWithBoth) {
    auto v = cataloguetest::fromDescription<XKSkinScrollView>("XKSkinScrollView",
                                                              "frame=\"0 0 215 165\" hasVerticalScroller=\"YES\" hasHorizontalScroller=\"YES\"");
    ASSERT_TRUE(v && v->cornerImage());
    // The corner's top-left is given by the width of the horizontal scroller and the height of the
    // vertical one. With a vertical scroller 150 high and a corner 15 high, the expected y is 165
    // - 150 - 15 = 0, flush with the bottom edge.
    const double hw = v->horizontalScroller()->bounds().width(), vh = v->verticalScroller()->bounds().height();
    const gfx::Size corner = v->cornerImage()->size();
    gfx::RecordingContext ctx;
    ctx.flip(165);  // the view is flipped: drawn as its window draws it
    v->drawRect(ctx, v->bounds());
    // Drawing the scroll view itself records the corner and nothing else. The assertion also
    // protects the index on the next line.
    ASSERT_EQ(ctx.draws().size(), 1u);
    const gfx::DrawCall c = ctx.draws()[0];
    EXPECT_EQ(c.kind, gfx::DrawCall::Kind::Composite);
    // Top-left at (hw, vh) in the view's flipped coordinates is, y up from the bottom, the
    // rectangle whose top edge lies vh below the view's top.
    EXPECT_EQ(c.baseRect, (gfx::Rect{hw, 165 - vh - corner.height, corner.width, corner.height}));

    v->setHasHorizontalScroller(false);
    // A fresh context is needed because the first one still holds the corner drawn above, and the
    // emptiness check would fail on it.
    gfx::RecordingContext onlyVertical;
    onlyVertical.flip(165);
    v->drawRect(onlyVertical, v->bounds());
    EXPECT_TRUE(onlyVertical.draws().empty());
}

}  // namespace
