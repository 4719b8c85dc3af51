#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ViewTestSupport.h"
#include "ui/testkit/TestKit.h"
#include "views/XKBackgroundView.h"
#include "views/XKSeparatorViews.h"

using gfx::DrawCall;
using viewtest::at;

namespace {

class MovieView : public XKView, public XKMovieViewKind {
public:
    using XKView::XKView;
};

}  // namespace

TEST(XKFixedThinDividerView, RepeatsUpTheLeftEdgePastTheTop) {
    auto view = core::make<XKFixedThinDividerView>(gfx::Rect{0, 0, 5, 10});
    view->setDividerImage(viewtest::solid(2, 3));
    gfx::RecordingContext ctx;
    view->drawRect(ctx, {0, 0, 1, 1});
    EXPECT_EQ(viewtest::rectsOf(ctx, DrawCall::Kind::DrawInRect),
              (std::vector<gfx::Rect>{{0, 0, 2, 3}, {0, 3, 2, 3}, {0, 6, 2, 3}, {0, 9, 2, 3}}));

    testskin::TestSkin skin;
    skin.image("ZOR_IDC_DIVIDER_FIXED_THIN", 1, 4, {255, 0, 0, 255});
    skin.load();
    ASSERT_TRUE(view->dividerImage());
    EXPECT_EQ(view->dividerImage()->size(), (gfx::Size{1, 4}));
}

TEST(XKStretchedImageView, KindsStretchOverTheWholeViewWhateverIsRedrawn) {
    testskin::TestSkin skin;
    for (const char* id : {"ZOR_IDC_HORIZONTAL_SEPARATOR", "ZOR_IDC_FNCTN_SETTING_AREA_SEPARATOR_CENTER",
                           "ZOR_IDC_STATUS_BAR_BASE", "ZOR_IDC_DLG_OPTION_SEPARATOR"})
        skin.image(id, 4, 2, {255, 0, 0, 255});
    skin.load();
    struct Case {
        std::shared_ptr<XKStretchedImageView> view;
        bool redisplays;
    } cases[] = {
        {core::make<XKMainMenuSeperatorView>(gfx::Rect{0, 0, 120, 6}), true},
        {core::make<XKOptionSeparatorView>(gfx::Rect{0, 0, 120, 6}), true},
        {core::make<XKStausBarView>(gfx::Rect{0, 0, 120, 6}), true},
        {core::make<XKTwoToneLineView>(gfx::Rect{0, 0, 120, 6}), false},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(c.view->image());
        EXPECT_EQ(c.view->needsDisplay(), c.redisplays);
        gfx::RecordingContext partial;
        c.view->drawRect(partial, {30, 0, 5, 6});
        EXPECT_EQ(viewtest::drawnRectsOf(partial, DrawCall::Kind::DrawInRect), (std::vector<gfx::Rect>{{0, 0, 120, 6}}));
    }
    // The kinds that draw the fill colour first do so under the image.
    cases[0].view->setBackColor(gfx::Color::white());
    cases[1].view->setBackColor(gfx::Color::white());
    gfx::RecordingContext withFill, without;
    cases[0].view->drawRect(withFill, {0, 0, 10, 6});
    cases[1].view->drawRect(without, {0, 0, 10, 6});
    EXPECT_EQ(withFill.calls().front().kind, DrawCall::Kind::FillRect);
    EXPECT_TRUE(viewtest::callsOf(without, DrawCall::Kind::FillRect).empty());
}

TEST(XKToolbarSeperatorView, LongAndShortFormsShowTheSameImage) {
    testskin::TestSkin skin;
    skin.image("ZOR_IDC_TOOLBAR_SEPARATOR", 2, 30, {255, 0, 0, 255});
    skin.image("ZOR_IDI_48_DLG_TOOLBAR_CUSTUMIZE_SEPARATOR_ICON", 48, 2, {0, 0, 255, 255});
    skin.load();
    auto view = core::make<XKToolbarSeperatorView>(gfx::Rect{0, 0, 4, 32});
    EXPECT_TRUE(view->needsLongImage());
    const auto longPicture = viewtest::render(*view);
    view->setNeedsLongImage(false);
    const auto shortPicture = viewtest::render(*view);
    EXPECT_EQ(longPicture->pngRepresentation(), shortPicture->pngRepresentation());
    ASSERT_TRUE(view->getHorizontalImage());
    EXPECT_EQ(view->getHorizontalImage()->size(), (gfx::Size{48, 2}));
}

TEST(XKDrawViews, OnlyTheFirstFollowsTheSkin) {
    testskin::TestSkin skin;
    skin.color(0x10000002, 255, 0, 0);
    skin.load();
    auto d1 = core::make<XKDraw1View>(gfx::Rect{0, 0, 4, 4});
    auto d2 = core::make<XKDraw2View>(gfx::Rect{0, 0, 4, 4});
    auto d3 = core::make<XKDraw3View>(gfx::Rect{0, 0, 4, 4});
    ASSERT_TRUE(d1->backColor() && d2->backColor() && d3->backColor());
    EXPECT_NEAR(d1->backColor()->red(), 1.0, 0.02);
    EXPECT_EQ(*d2->backColor(), gfx::Color::calibratedRGB(0.918, 0.925, 0.937));
    EXPECT_EQ(*d3->backColor(), gfx::Color::calibratedRGB(0.792, 0.804, 0.824));

    skin.reset();
    skin.load();
    EXPECT_FALSE(d1->backColor()) << "no colour 0x10000002: no fill";
    EXPECT_EQ(*d2->backColor(), gfx::Color::calibratedRGB(0.918, 0.925, 0.937));
}

TEST(XKTransferSettingAreaBaseFillView, PatternFillsTheDirtyRectangleFromTheOrigin) {
    testskin::TestSkin skin;
    skin.image("ZOR_IDC_TRNSFR_SETTING_AREA_BASE_CENTER", 4, 4, {0, 255, 0, 255});
    skin.load();
    auto view = core::make<XKTransferSettingAreaBaseFillView>(gfx::Rect{0, 0, 20, 20});
    gfx::RecordingContext ctx;
    view->drawRect(ctx, {5, 5, 6, 2});
    const auto rects = viewtest::drawnRectsOf(ctx, DrawCall::Kind::DrawInRect);
    EXPECT_EQ(rects, (std::vector<gfx::Rect>{{4, 4, 4, 4}, {8, 4, 4, 4}}));
    ASSERT_FALSE(viewtest::callsOf(ctx, DrawCall::Kind::ClipRect).empty());
    EXPECT_EQ(viewtest::callsOf(ctx, DrawCall::Kind::ClipRect)[0].rect, (gfx::Rect{5, 5, 6, 2}));
    EXPECT_EQ(viewtest::callsOf(ctx, DrawCall::Kind::DrawInRect)[0].op, gfx::CompositeOp::Copy);

    // Copy, not over: a half-transparent pattern replaces the red below instead of blending.
    skin.reset();
    skin.image("ZOR_IDC_TRNSFR_SETTING_AREA_BASE_CENTER", 4, 4, {0, 0, 128, 128});
    skin.load();
    const auto image = viewtest::render(*view, gfx::Color::calibratedRGB(1, 0, 0));
    EXPECT_EQ(at(image, 10, 10).r, 0);
    EXPECT_NEAR(at(image, 10, 10).a, 128, 3);
}

TEST(XKColorDrawView, LeavesAVisibleMovieViewUnpainted) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 20, 10});
    auto view = core::make<XKColorDrawView>(gfx::Rect{0, 0, 20, 10});
    window->setContentView(view);
    EXPECT_EQ(view->color(), gfx::Color::black());
    view->setColor(gfx::Color::calibratedRGB(1, 0, 0));
    view->addSubview(core::make<MovieView>(gfx::Rect{0, 0, 10, 10}));
    view->addSubview(core::make<MovieView>(gfx::Rect{5, 0, 10, 10}));
    const auto image = viewtest::render(*view);
    EXPECT_EQ(at(image, 2, 5).a, 0);
    EXPECT_EQ(at(image, 7, 5).r, 255) << "where two movie views overlap the even-odd clip paints again";
    EXPECT_EQ(at(image, 12, 5).a, 0);
    EXPECT_EQ(at(image, 17, 5).r, 255);
}
