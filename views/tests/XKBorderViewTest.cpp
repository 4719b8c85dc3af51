/*
 * Checks where border views place their corner and edge pieces, how drawing kinds fill inside
 * them, and how thumbnail areas grow on a notification. Placement cases draw into a recording
 * context and compare logged points and rectangles, with corners logged as composites and
 * stretched pieces as image rectangles. Resize cases build small view trees, post one size change
 * and see which view took it. Calls are compared in order, so a changed drawing order fails as
 * well.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ViewTestSupport.h"
#include "views/XKBorderView.h"
#include "views/XKPluginThumbAreaParentView.h"

using gfx::DrawCall;
using viewtest::solid;

namespace {

// Differs from its base only in the orientation, so any difference in placement comes from the
// flip.
class FlippedBorder : public XKBorderWithCenterView {
public:
    using XKBorderWithCenterView::XKBorderWithCenterView;
    bool isFlipped() const override { return true; }
};

// A container that lays its panes out again when asked, as a split view does.
class SplitLike : public ui::View {
public:
    using ui::View::View;
    void adjustSubviews() { ++adjustments; }
    // Listing the method by selector makes it callable by code that knows only the base view type.
    // The table is built once, on first use, and extends the base view's table.
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(ui::View::selectorTable(), {
            {core::sel("adjustSubviews"), core::method<&SplitLike::adjustSubviews>()},
        });
        return table;
    }
    // Counts layouts, so a test can tell one request from none or from several.
    int adjustments = 0;
};

// Distinct sizes per piece so that every placement formula shows in the results.
template <typename View>
void giveDistinctPieces(View& v) {
    // With equal sizes, a formula that used the wrong corner's width or height would still give
    // the right number.
    v.setImagesLeft(solid(2, 3), solid(5, 4), solid(3, 2), solid(6, 5),   // L, T, R, B
                    solid(7, 8), solid(9, 6), solid(4, 7), solid(8, 9),   // LT, RT, LB, RB
                    solid(1, 1));                                          // C
}

std::vector<gfx::Point> cornerPoints(const gfx::RecordingContext& ctx) {
    std::vector<gfx::Point> out;
    // Composite calls without an image are kept too, so the list shows each corner the view tried
    // to place.
    for (const auto& c : viewtest::callsOf(ctx, DrawCall::Kind::Composite)) out.push_back(c.point);
    return out;
}

// Posted without a sender, so one call reaches all the views under test at once. The value is
// passed on untouched, which lets a test send a number, a string or nothing.
void postDiff(core::Value diff) {
    core::NotificationCenter::defaultCenter().post(kXKRequirePluginThumbSizeChange, nullptr,
                                                   core::Dictionary{{"diff", std::move(diff)}});
}

}  // namespace

TEST(XKBorderView, AllFourPointPiecesPlaceTheEdgesBetweenTheCorners) {
    auto view = core::make<XKBorderView>(gfx::Rect{0, 0, 100, 50});
    const auto p = solid(4, 4);
    view->setImagesLeft(p, p, p, p, p, p, p, p);
    gfx::RecordingContext ctx;
    // The dirty rectangle is a single point, yet the full border is expected: placement follows
    // the bounds, not the dirty area.
    view->drawRect(ctx, {0, 0, 1, 1});
    // Order is left top, right top, left bottom, right bottom. With pieces of 4, the top corners
    // sit at 50 - 4 = 46 and the right ones at 100 - 4 = 96; edges span what is left, 42 high and
    // 92 wide.
    EXPECT_EQ(cornerPoints(ctx), (std::vector<gfx::Point>{{0, 46}, {96, 46}, {0, 0}, {96, 0}}));
    // Edges in the order left, bottom, top, right.
    EXPECT_EQ(viewtest::drawnRectsOf(ctx, DrawCall::Kind::DrawInRect),
              (std::vector<gfx::Rect>{{0, 4, 4, 42}, {4, 0, 92, 4}, {4, 46, 92, 4}, {96, 4, 4, 42}}));
}

TEST(XKBorderView, PlacementTableUnflippedAndFlipped) {
    auto up = core::make<XKBorderWithCenterView>(gfx::Rect{0, 0, 100, 50});
    auto down = core::make<FlippedBorder>(gfx::Rect{0, 0, 100, 50});
    giveDistinctPieces(*up);
    giveDistinctPieces(*down);
    gfx::RecordingContext u, d;
    up->drawRect(u, up->bounds());
    down->drawRect(d, down->bounds());
    // Corners LT, RT, LB, RB as composite points (the lower-left corner on screen; in a flipped
    // view that is the bottom of the placed rectangle).
    EXPECT_EQ(cornerPoints(u), (std::vector<gfx::Point>{{0, 42}, {91, 44}, {0, 0}, {92, 0}}));
    // The y value is now the lower end of each piece measured from the top: 8 and 6 for the upper
    // corners, and the full 50 for both lower ones.
    EXPECT_EQ(cornerPoints(d), (std::vector<gfx::Point>{{0, 8}, {91, 6}, {0, 50}, {92, 50}}));
    // Edges L, B, T, R, then the centre.
    EXPECT_EQ(viewtest::rectsOf(u, DrawCall::Kind::DrawInRect),
              (std::vector<gfx::Rect>{{0, 7, 2, 35}, {4, 0, 88, 5}, {7, 46, 84, 4}, {97, 9, 3, 35}, {4, 7, 88, 35}}));
    EXPECT_EQ(viewtest::rectsOf(d, DrawCall::Kind::DrawInRect),
              (std::vector<gfx::Rect>{{0, 8, 2, 35}, {4, 43, 88, 5}, {7, 0, 84, 4}, {97, 6, 3, 35}, {7, 8, 88, 35}}));
    for (const auto& c : viewtest::callsOf(d, DrawCall::Kind::DrawInRect))
        EXPECT_TRUE(c.imageFlipped) << "stretched pieces stay upright in a flipped view";
}

TEST(XKBorderView, OpenKindsDrawNothingOnTheRightOrAlongTheBottom) {
    testskin::TestSkin skin;
    // The skin supplies all eight pieces, so those missing below are left out by the view and not
    // by the skin.
    for (const char* part : {"_LEFT", "_RIGHT", "_CENTER_TOP", "_CENTER_BOTTOM", "_LEFT_TOP", "_RIGHT_TOP",
                             "_LEFT_BOTTOM", "_RIGHT_BOTTOM"})
        skin.image(std::string("ZOR_IDC_THUMBNAIL_AREA_FRAME") + part, 4, 4, {255, 0, 0, 255});
    skin.load();
    // The entries are converted to the base pointer because a braced list in a range loop needs
    // one element type.
    for (std::shared_ptr<XKBorderView> view :
         {std::shared_ptr<XKBorderView>(core::make<XKBorder1View>(gfx::Rect{0, 0, 100, 50})),
          std::shared_ptr<XKBorderView>(core::make<XKDisplayAreaBorderView>(gfx::Rect{0, 0, 100, 50}))}) {
        EXPECT_FALSE(view->images().right);
        EXPECT_FALSE(view->images().bottom);
        EXPECT_FALSE(view->images().rightBottom);
        gfx::RecordingContext ctx;
        view->drawRect(ctx, view->bounds());
        const auto rects = viewtest::drawnRectsOf(ctx, DrawCall::Kind::DrawInRect);
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(rects[0], (gfx::Rect{0, 4, 4, 42})) << "left edge";
        EXPECT_EQ(rects[1], (gfx::Rect{4, 46, 92, 4})) << "the top edge ends at the top-right corner";
        // Counts painted calls only, since the recording context also logs image calls that have
        // no image.
        EXPECT_EQ(viewtest::painted(ctx).size(), 5u) << "three corners and two edges";
    }
}

TEST(XKBorderView, DrawKindsFillInsideTheirMarginsUnderTheImages) {
    testskin::TestSkin skin;
    // The first and third kinds take this blue; the middle one gets its green from the centre
    // picture below.
    skin.color(0x10000004, 0, 0, 255);
    skin.image("ZOR_IDC_MULTILINE_6_CENTER", 2, 2, {0, 255, 0, 255});
    skin.image("ZOR_IDC_S_THUMBNAIL_AREA_FRAME_LEFT_NORMAL", 3, 3, {255, 0, 0, 255});
    skin.image("ZOR_IDC_S_THUMBNAIL_AREA_FRAME_CENTER_BOTTOM_NORMAL", 3, 3, {255, 0, 0, 255});
    skin.load();
    struct Case {
        std::shared_ptr<XKBorderView> view;
        gfx::Rect fill;
        gfx::Color color;
    } cases[] = {
        {core::make<XKThumbAreaBorder1DrawView>(gfx::Rect{0, 0, 100, 50}), {3, 0, 94, 42},
         gfx::Color::calibratedRGB(0, 0, 1)},
        {core::make<XKBorder6DrawView>(gfx::Rect{0, 0, 100, 50}), {1, 3, 96, 46}, gfx::Color::calibratedRGB(0, 1, 0)},
        {core::make<XKDisplayAreaBorderDrawView>(gfx::Rect{0, 0, 100, 50}), {3, 0, 97, 47},
         gfx::Color::calibratedRGB(0, 0, 1)},
    };
    for (const auto& c : cases) {
        gfx::RecordingContext ctx;
        c.view->drawRect(ctx, {0, 0, 1, 1});
        ASSERT_FALSE(ctx.calls().empty());
        // The fill uses Copy and would wipe out any piece drawn before it, so it has to be the
        // first call.
        EXPECT_EQ(ctx.calls()[0].kind, DrawCall::Kind::FillRect) << "the fill comes first";
        EXPECT_EQ(ctx.calls()[0].rect, c.fill);
        EXPECT_EQ(ctx.calls()[0].op, gfx::CompositeOp::Copy);
        // The tolerance covers rounding to 8-bit samples, where one step is about 0.004.
        EXPECT_NEAR(ctx.calls()[0].color.red(), c.color.red(), 0.02);
        EXPECT_NEAR(ctx.calls()[0].color.green(), c.color.green(), 0.02);
        EXPECT_NEAR(ctx.calls()[0].color.blue(), c.color.blue(), 0.02);
    }
    auto thumb = std::dynamic_pointer_cast<XKThumbAreaBorder1DrawView>(cases[0].view);
    EXPECT_TRUE(thumb->images().left) << "pieces carry the _NORMAL suffix";
    EXPECT_FALSE(thumb->images().bottom) << "this kind has no bottom edge";

    // Without the image the colour is picked from, there is no fill.
    skin.reset();
    // Views that already exist take up the reloaded skin, so the same view can be checked again.
    skin.load();
    EXPECT_FALSE(cases[1].view->backColor());
}

// One notification is sent to two arrangements: a border directly in a split-like view, and one in
// a thumbnail area that also listens. If both the area and its border grew, the change would be
// applied twice.
TEST(XKThumbAreaBorder1View, GrowsByDiffUnlessItsContainerDoes) {
    auto split = core::make<SplitLike>(gfx::Rect{0, 0, 200, 200});
    auto inSplit = core::make<XKThumbAreaBorder1View>(gfx::Rect{0, 0, 100, 50});
    split->addSubview(inSplit);
    auto area = core::make<XKPluginThumbAreaParentView>(gfx::Rect{0, 0, 120, 60});
    auto inArea = core::make<XKThumbAreaBorder1View>(gfx::Rect{0, 0, 100, 50});
    area->addSubview(inArea);

    postDiff(core::Value(12.5));
    // 50 + 12.5 = 62.5; the fraction is kept and the width is untouched.
    EXPECT_EQ(inSplit->frame().size, (gfx::Size{100, 62.5}));
    EXPECT_EQ(split->adjustments, 1) << "the split view lays its panes out again";
    EXPECT_EQ(inArea->frame().size, (gfx::Size{100, 50})) << "the container resizes itself";
    EXPECT_EQ(area->frame().size, (gfx::Size{120, 72.5})) << "an area without a superview grows itself";

    // Zero, a string that looks like a number and an empty value all count as no change; the
    // string is not converted. The expected size is the one left by the first post.
    for (core::Value nothing : {core::Value(0), core::Value(std::string("12")), core::Value()}) {
        postDiff(nothing);
        EXPECT_EQ(inSplit->frame().size, (gfx::Size{100, 62.5}));
    }
}

// The same change meets three arrangements. Inside a plain container the container shrinks and the
// area keeps its size; directly inside a split-like view, or with no superview, the area shrinks
// itself.
TEST(XKPluginThumbAreaParentView, GrowsItsContainerOrItselfInsideASplitView) {
    auto container = core::make<XKView>(gfx::Rect{0, 0, 300, 100});
    auto split = core::make<SplitLike>(gfx::Rect{0, 0, 400, 400});
    split->addSubview(container);
    auto inContainer = core::make<XKPluginThumbAreaParentView>(gfx::Rect{0, 0, 120, 60});
    container->addSubview(inContainer);
    auto split2 = core::make<SplitLike>(gfx::Rect{0, 0, 400, 400});
    auto inSplit = core::make<XKPluginThumbAreaParentView>(gfx::Rect{0, 0, 120, 60});
    split2->addSubview(inSplit);
    auto alone = core::make<XKPluginThumbAreaParentView>(gfx::Rect{0, 0, 120, 60});

    // Negative values shrink: 100 - 10 = 90 for the container and 60 - 10 = 50 for the areas that
    // resize themselves.
    postDiff(core::Value(-10));
    EXPECT_EQ(container->frame().size, (gfx::Size{300, 90}));
    EXPECT_EQ(inContainer->frame().size, (gfx::Size{120, 60}));
    EXPECT_EQ(split->adjustments, 1) << "the container's parent re-tiles";
    EXPECT_EQ(inSplit->frame().size, (gfx::Size{120, 50}));
    EXPECT_EQ(split2->adjustments, 1);
    EXPECT_EQ(alone->frame().size, (gfx::Size{120, 50})) << "no superview: grows itself";
}

TEST(XKPluginThumbAreaParentView, OpenFrameWithoutTheTopRightCorner) {
    testskin::TestSkin skin;
    skin.image("ZOR_IDC_FNCTN_SETTING_AREA_BASE_RIGHT", 3, 4, {255, 0, 0, 255});
    skin.image("ZOR_IDC_FNCTN_SETTING_AREA_BASE_CENTER_TOP", 4, 2, {255, 0, 0, 255});
    skin.image("ZOR_IDC_FNCTN_SETTING_AREA_BASE_CENTER_BOTTOM", 4, 2, {255, 0, 0, 255});
    skin.image("ZOR_IDC_THUMBNAIL_ADD_BTN_BASE_RIGHT_BOTTOM", 5, 5, {255, 0, 0, 255});
    skin.load();
    auto view = core::make<XKPluginThumbAreaParentView>(gfx::Rect{0, 0, 100, 40});
    EXPECT_FALSE(view->needsDisplay()) << "the skin handler does not ask for redisplay";
    gfx::RecordingContext ctx;
    view->drawRect(ctx, view->bounds());
    // Calls without an image would be listed too, so exactly these three are made, in the order
    // bottom, right, top. The bottom edge stops at the 5-point corner, 100 - 5 = 95, and the right
    // edge starts above it and covers the other 35 of 40 points.
    EXPECT_EQ(viewtest::rectsOf(ctx, DrawCall::Kind::DrawInRect),
              (std::vector<gfx::Rect>{{0, 0, 95, 2}, {97, 5, 3, 35}, {7, 38, 93, 2}}))
        << "the right edge reaches up to the top; the top edge runs from 7 to the right end";
}
