/*
 * Checks a set of small composite views: a row of equal-width buttons, page buttons, a segmented
 * level bar, lamp and banner images, and a tiled scroll background. Most cases load a skin of tiny
 * images, make the view, draw it into a recording context and compare rectangles, points or pixel
 * colours. Sizes and colours in the skin are chosen so that a recorded call reveals which image
 * was used. The page button case also sends clicks through a headless window and listens for the
 * notification.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ViewTestSupport.h"
#include "ui/testkit/TestKit.h"
#include "views/XKCompositeViews.h"
#include "views/XKScrollBackgroundClipView.h"

using gfx::DrawCall;
using viewtest::solid;

namespace {

// Writes the image's number into the blue channel: i for a selected image, 100 + i for a plain
// one. Names count from 1 while buttons count from 0, so button 3 uses image 4, with blue 104 when
// plain.
void pageButtonImages(testskin::TestSkin& skin, int selected, int plain) {
    for (int i = 1; i <= selected; ++i)
        skin.image("ZOR_IDC_QSG_PAGE_" + std::to_string(i) + "_BTN_SELECTED", 20, 10, {0, 0, std::uint8_t(i), 255});
    for (int i = 1; i <= plain; ++i)
        skin.image("ZOR_IDC_QSG_PAGE_" + std::to_string(i) + "_BTN", 20, 10, {0, 0, std::uint8_t(100 + i), 255});
}

}  // namespace

TEST(XKButtonParentView, LaysTheButtonsOutInOneRowOfEqualWidthsSortedByX) {
    auto parent = core::make<XKButtonParentView>(gfx::Rect{0, 0, 60, 30});
    auto a = core::make<XKView>(gfx::Rect{50, 4, 10, 20});
    auto b = core::make<XKView>(gfx::Rect{10, 5, 10, 21});
    auto c = core::make<XKView>(gfx::Rect{30, 6, 10, 22});
    // Added in the order 50, 10, 30, so a correct row proves sorting by old x and not by order of
    // adding. The different y values and heights show that only x and width are changed.
    for (auto& v : {a, b, c}) parent->addSubview(v);
    parent->setFrameSize({100, 30});
    // (100 - 2 - 2 x 1) / 3 = 32 each, from x 2: 2, 35, 68; the last ends at the right edge.
    EXPECT_EQ(b->frame(), (gfx::Rect{2, 5, 32, 21}));
    EXPECT_EQ(c->frame(), (gfx::Rect{35, 6, 32, 22}));
    EXPECT_EQ(a->frame(), (gfx::Rect{68, 4, 32, 20}));
    EXPECT_EQ(parent->frame().size, (gfx::Size{100, 30}));

    // New spacings wait for the next change of size.
    parent->setLeftRightSpace(10);
    EXPECT_EQ(b->frame().x(), 2);
    parent->setFrameSize({129, 30});
    // (129 - 10 - 2 x 1) / 3 = 39, and the row now starts at the new left space of 10.
    EXPECT_EQ(b->frame(), (gfx::Rect{10, 5, 39, 21}));
}

TEST(XKButtonParentView, TheSameSizeAgainLaysOutAgainAndAMoveDoesNot) {
    auto parent = core::make<XKButtonParentView>(gfx::Rect{0, 0, 100, 30});
    auto a = core::make<XKView>(gfx::Rect{0, 0, 10, 20});
    auto b = core::make<XKView>(gfx::Rect{40, 0, 10, 20});
    parent->addSubview(a);
    parent->setFrameSize({100, 30});
    // A single button has no gap beside it: 100 - 2 = 98.
    EXPECT_EQ(a->frame(), (gfx::Rect{2, 0, 98, 20})) << "laid out although the size did not change";

    parent->addSubview(b);
    parent->setLeftRightSpace(4);
    // The new button and spacing are already in place, so a layout caused by the move would show
    // in b's x.
    parent->setFrameOrigin({7, 7});
    EXPECT_EQ(b->frame().x(), 40) << "moving is no request for a size";
    parent->setFrameSize({100, 30});
    // (100 - 4 - 1) / 2 = 47.5 each, from x 4.
    EXPECT_EQ(a->frame(), (gfx::Rect{4, 0, 47.5, 20}));
    EXPECT_EQ(b->frame(), (gfx::Rect{52.5, 0, 47.5, 20}));
    EXPECT_EQ(parent->frame(), (gfx::Rect{7, 7, 100, 30}));
}

TEST(XKQSGPageButtonView, ButtonsStandRightAlignedAndAClickOnAnotherOnePostsItsNumber) {
    ui::testkit::HeadlessSession session;
    testskin::TestSkin skin;
    pageButtonImages(skin, 4, 4);
    skin.load();
    auto window = session.makeWindow({0, 0, 100, 10});
    auto view = core::make<XKQSGPageButtonView>(gfx::Rect{0, 0, 100, 10});
    window->setContentView(view);
    EXPECT_TRUE(view->buttonRects().empty()) << "no rectangles until the owner gives the number";
    view->setTotalButtonNum(4);
    // Four buttons of 20 with three gaps of 3 take 89 points, so the first one starts at 100 - 89
    // = 11.
    EXPECT_EQ(view->buttonRects(), (std::vector<gfx::Rect>{{11, 0, 20, 10}, {34, 0, 20, 10}, {57, 0, 20, 10},
                                                           {80, 0, 20, 10}}));
    // Both values are one past the limit, since four buttons are numbered 0 to 3. A refused value
    // leaves the earlier one standing.
    view->setTotalButtonNum(5);
    view->setCurrentButtonNo(4);
    EXPECT_EQ(view->buttonRects().size(), 4u) << "5 buttons are ignored";
    EXPECT_EQ(view->currentButtonNo(), 0) << "button 4 is ignored";

    std::vector<std::int64_t> posted;
    auto listener = core::make<core::Object>();
    // Passing the view as the sender limits the listener to this view. A missing or non-integer
    // number is recorded as -1, which no button has, so the comparison below would fail.
    core::NotificationCenter::defaultCenter().addObserver(listener.get(), kXKQSGPageButtonDownNotification, view,
                                                          [&](const core::Notification& n) {
                                                              posted.push_back(n.userInfo["no"].toInteger().value_or(-1));
                                                          });
    // x 60 lies in button 2 (57 to 77), x 5 is left of the first button, and x 12 lies in button 0
    // (11 to 31).
    ui::testkit::EventScript(window).click({60, 5}).click({60, 5}).click({5, 5}).click({12, 5}).run(session);
    EXPECT_EQ(posted, (std::vector<std::int64_t>{2, 0})) << "again on 2, and beside the buttons: nothing";
    EXPECT_EQ(view->currentButtonNo(), 0);
    // The closure refers to the local vector, and the default centre is shared by the process, so
    // the observer has to go before this scope ends.
    core::NotificationCenter::defaultCenter().removeObserver(listener.get());

    // The current button shows its "selected" image, the others the plain ones.
    gfx::RecordingContext ctx;
    view->drawRect(ctx, view->bounds());
    const auto draws = viewtest::callsOf(ctx, DrawCall::Kind::DrawInRect);
    ASSERT_EQ(draws.size(), 4u);
    // Blue 1 is selected image 1 on button 0; blue 104 is plain image 4 on button 3.
    EXPECT_EQ(draws[0].image->pixel(0, 0).b, 1);
    EXPECT_EQ(draws[3].image->pixel(0, 0).b, 104);
}

TEST(XKQSGPageButtonView, AButtonPastItsArrayOfImagesStaysBlank) {
    testskin::TestSkin skin;
    // Only plain images 1 and 2 exist. Button 0 is current and uses a selected image, button 1
    // uses plain image 2, and buttons 2 and 3 find none.
    pageButtonImages(skin, 4, 2);
    skin.load();
    auto view = core::make<XKQSGPageButtonView>(gfx::Rect{0, 0, 100, 10});
    view->setTotalButtonNum(4);
    gfx::RecordingContext ctx;
    view->drawRect(ctx, view->bounds());
    EXPECT_EQ(viewtest::drawnRectsOf(ctx, DrawCall::Kind::DrawInRect),
              (std::vector<gfx::Rect>{{11, 0, 20, 10}, {34, 0, 20, 10}})) << "current 0 and plain 1 only";

    // Without the first selected image the buttons have no size and take no clicks.
    skin.reset();
    // The plain images are all present here, which shows that the button size comes from the
    // selected one.
    pageButtonImages(skin, 0, 4);
    skin.load();
    view->setTotalButtonNum(3);
    for (const auto& r : view->buttonRects()) EXPECT_TRUE(r.isEmpty());
}

TEST(XKSoundRecorderProgressView, SegmentsLightFromTheLeft) {
    testskin::TestSkin skin;
    skin.image("ZOR_IDC_LINK_SOUND_BAR", 3, 10, {200, 200, 200, 255});
    skin.image("ZOR_IDC_LINK_SOUND_BAR_RED", 3, 10, {255, 0, 0, 255});
    skin.load();
    auto bar = core::make<XKSoundRecorderProgressView>(gfx::Rect{0, 0, 120, 10});
    // Draws the whole bar and counts the red segments: their green is 0, against 200 in the grey
    // ones. The last segment must stand at x 116, which makes 30 segments at a pitch of 4.
    auto red = [&] {
        gfx::RecordingContext ctx;
        bar->drawRect(ctx, bar->bounds());
        int lit = 0;
        double lastX = -1;
        for (const auto& c : viewtest::callsOf(ctx, DrawCall::Kind::Composite)) {
            if (c.image->pixel(0, 0).g == 0) ++lit;
            lastX = c.point.x;
        }
        EXPECT_EQ(lastX, 29 * 4.0) << "segments 4 apart";
        return lit;
    };
    // With a maximum of 60 each of the 30 segments stands for 2, so 31 lights 15 and the odd 1 is
    // dropped. With a maximum of 20 the whole-number share 20 / 30 is 0.
    struct Case {
        int max, value, storedValue, lit;
    } cases[] = {
        {60, 31, 31, 15}, {60, 60, 60, 30}, {60, -5, 0, 0}, {60, 90, 60, 30}, {20, 0, 0, 30},  // u = 0: all red
    };
    for (const auto& c : cases) {
        // The maximum goes first because the value is limited by it: 90 is stored as 60, and -5 as
        // 0.
        bar->setMaxValue(c.max);
        bar->setIntValue(c.value);
        EXPECT_EQ(bar->intValue(), c.storedValue) << c.value;
        EXPECT_EQ(red(), c.lit) << c.max << " " << c.value;
    }
}

TEST(XKSmallViews, LampBannerAndSoundImages) {
    testskin::TestSkin skin;
    // The two lamp images differ in width, 6 against 7, so the width alone tells which one was
    // drawn.
    skin.image("ZOR_IDC_LINK_SOUND_LAMP_ON", 6, 6, {255, 0, 0, 255});
    skin.image("ZOR_IDC_LINK_SOUND_LAMP_OFF", 7, 7, {90, 90, 90, 255});
    skin.image("ZOR_IDC_DIVIDER_FIXED_THICK", 3, 4, {0, 0, 0, 255});
    skin.image("ZOR_IDC_SOUND_VOL_GRAPH", 30, 8, {0, 0, 255, 255});
    skin.load();
    auto lamp = core::make<XKSoundRecorderStateView>(gfx::Rect{0, 0, 10, 10});
    // Gives the last call that painted something, or none when the view stayed blank.
    auto first = [](XKView& v) {
        gfx::RecordingContext ctx;
        v.drawRect(ctx, v.bounds());
        auto calls = viewtest::painted(ctx);
        return calls.empty() ? std::optional<DrawCall>() : calls.back();
    };
    auto width = [&](XKView& v) -> std::optional<double> {
        const auto call = first(v);
        if (!call || !call->image) return std::nullopt;
        return call->image->size().width;
    };
    EXPECT_EQ(width(*lamp), 7);
    lamp->setRecState(true);
    EXPECT_EQ(width(*lamp), 6);

    auto banner = core::make<XKBannerView>(gfx::Rect{0, 0, 50, 40});
    const auto bannerCall = first(*banner);
    ASSERT_TRUE(bannerCall);
    EXPECT_EQ(bannerCall->rect, (gfx::Rect{0, 0, 3, 40})) << "its own width, the full height";

    auto graph = core::make<XKSoundVolumeGraphView>(gfx::Rect{0, 0, 50, 40});
    const auto graphCall = first(*graph);
    ASSERT_TRUE(graphCall);
    EXPECT_EQ(graphCall->point, (gfx::Point{0, 0}));
    // The skin above holds no picture for this view.
    auto panel = core::make<XKSoundPanelView>(gfx::Rect{0, 0, 50, 40});
    EXPECT_FALSE(first(*panel)) << "no image, nothing drawn";
}

namespace {
// A clip view that does hold a background image, to show the tiling the class keeps.
class TiledClip : public XKScrollBackgroundClipView {
public:
    using XKScrollBackgroundClipView::XKScrollBackgroundClipView;
    // Fills the inherited field directly, because setBackgroundImage on the base class leaves
    // nothing to tile.
    void holdImage(gfx::ImagePtr image) { backImage_ = std::move(image); }
};
}  // namespace

TEST(XKScrollBackgroundClipView, TilingFollowsTheCountRuleAndAnEmptyExtentHasNoTiles) {
    auto clip = core::make<TiledClip>(gfx::Rect{0, 0, 50, 40});
    clip->holdImage(viewtest::twoTone(20, 10, {255, 0, 0, 255}, {0, 0, 255, 255}));
    clip->makeTiledBitmap({0, 0});
    EXPECT_FALSE(clip->tiledImage());
    clip->makeTiledBitmap({40.5, 10});
    ASSERT_TRUE(clip->tiledImage());
    // Two tiles: the whole parts divide evenly, so the last half point is left unpainted.
    EXPECT_EQ(clip->tiledImage()->pixel(39, 5).b, 255);
    EXPECT_EQ(clip->tiledImage()->pixel(40, 5).a, 0);
    gfx::RecordingContext ctx;
    clip->drawRect(ctx, {5, 0, 10, 10});
    // A single draw: with a tiled image present, no colour fill is recorded beside it.
    ASSERT_EQ(ctx.draws().size(), 1u);
    EXPECT_EQ(ctx.draws()[0].fromRect, (gfx::Rect{5, 0, 10, 10})) << "the part under the dirty rectangle";
    EXPECT_EQ(ctx.draws()[0].op, gfx::CompositeOp::Copy);
}

TEST(XKScrollBackgroundClipView, AlwaysPaintsItsDirtyRectangleWithTheSkinColour) {
    testskin::TestSkin skin;
    skin.color(0x10000001, 0, 255, 0);
    skin.load();
    auto clip = core::make<XKScrollBackgroundClipView>(gfx::Rect{0, 0, 50, 40});
    ASSERT_TRUE(clip->backColor());
    // Passing an image is allowed but has no effect on drawing, so the fill below still uses the
    // colour.
    clip->setBackgroundImage(solid(4, 4));
    clip->makeTiledBitmap({50, 40});
    EXPECT_FALSE(clip->tiledImage()) << "it keeps no background image to tile";
    gfx::RecordingContext ctx;
    clip->drawRect(ctx, {5, 6, 7, 8});
    ASSERT_EQ(ctx.draws().size(), 1u);
    EXPECT_EQ(ctx.draws()[0].kind, DrawCall::Kind::FillRect);
    EXPECT_EQ(ctx.draws()[0].rect, (gfx::Rect{5, 6, 7, 8}));
    EXPECT_TRUE(core::make<XKBannerContentView>(gfx::Rect{0, 0, 5, 5})->isFlipped());

    skin.reset();
    skin.load();
    gfx::RecordingContext none;
    // The same clip view, now with a skin that has no colour, paints nothing.
    clip->drawRect(none, {0, 0, 5, 5});
    EXPECT_TRUE(none.draws().empty());
}
