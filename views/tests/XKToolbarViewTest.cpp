/*
 * Checks what the toolbar background view draws: a background image over its whole area and a line
 * along the bottom. The line comes from the skin's left and right line images. Equal colours, or a
 * missing right one, lead to one stretched image, and different colours to a gradient made of
 * columns one point wide. Most checks read recorded drawing calls, while one renders real pixels.
 * The view listens to the skin, so a single view can be taken through several skins.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ViewTestSupport.h"
#include "gfx/RecordingContext.h"
#include "views/XKToolbarView.h"

namespace {

using Kind = gfx::DrawCall::Kind;

// A toolbar skin: a 300x40 background, a 4x2 left line image and, optionally, a right one.
void toolbarSkin(testskin::TestSkin& skin, gfx::Pixel left, std::optional<gfx::Pixel> right) {
    skin.image("ZOR_IDC_TOOLBAR_BACKGROUND", 300, 40, {90, 90, 90, 255});
    skin.image("ZOR_IDC_LINE_UNDER_TOOLBAR_LEFT_ACTIVE", 4, 2, left);
    // Leaving the right image out gives the view a left colour without a right one, a case of its
    // own below.
    if (right) skin.image("ZOR_IDC_LINE_UNDER_TOOLBAR_RIGHT_ACTIVE", 1, 1, *right);
    skin.load();
}

std::vector<gfx::DrawCall> drawing(XKToolbarView& view) {
    gfx::RecordingContext ctx;
    // The dirty rectangle is kept to one point so that a view drawing only that part would fail
    // the rectangle checks.
    view.drawRect(ctx, {0, 0, 1, 1});
    return viewtest::painted(ctx);
}

}  // namespace

TEST(XKToolbarView, EqualLineColoursDrawTheLineImageStretchedAcrossTheBottom) {
    testskin::TestSkin skin;
    toolbarSkin(skin, {0, 0, 200, 255}, gfx::Pixel{0, 0, 200, 255});
    auto view = core::make<XKToolbarView>(gfx::Rect{0, 0, 200, 30});
    // The line's height comes from the left line image, which is 2 pixels high.
    EXPECT_EQ(view->lineHeight(), 2.0f);
    const auto calls = drawing(*view);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, Kind::DrawInRect);
    EXPECT_EQ(calls[0].rect, (gfx::Rect{0, 0, 200, 30})) << "whole view drawn whatever the dirty rectangle";
    // Source rectangles count from the bottom, so the top 30 rows of a 40 row image start at 40 -
    // 30 = 10. The width is not cropped: all 300 columns are squeezed into 200 points.
    EXPECT_EQ(calls[0].fromRect, (gfx::Rect{0, 10, 300, 30})) << "the image's top rows, unscaled in height";
    EXPECT_EQ(calls[1].kind, Kind::DrawInRect);
    EXPECT_EQ(calls[1].image, view->lineImage());
    EXPECT_EQ(calls[1].rect, (gfx::Rect{0, 0, 200, 2}));
    EXPECT_EQ(calls[1].fromRect, (gfx::Rect{0, 0, 4, 2}));
}

TEST(XKToolbarView, DifferingColoursDrawOneColumnPerPointBlendedByItsShare) {
    testskin::TestSkin skin;
    toolbarSkin(skin, {0, 0, 0, 255}, gfx::Pixel{200, 0, 0, 255});
    auto view = core::make<XKToolbarView>(gfx::Rect{0, 0, 200, 30});
    const auto calls = drawing(*view);
    std::vector<gfx::DrawCall> fills;
    for (const auto& c : calls)
        if (c.kind == Kind::FillRect) fills.push_back(c);
    // The first fill covers the whole line, so fills[n] is column n - 1 and its share of the right
    // colour is (n - 1) / 200. For fills[100] that is 99 / 200 of a red of 200, which is 99 / 255
    // or about 0.388.
    ASSERT_EQ(fills.size(), 201u) << "the whole line, then 200 columns";
    EXPECT_EQ(fills[0].rect, (gfx::Rect{0, 0, 200, 2}));
    EXPECT_EQ(fills[1].rect, (gfx::Rect{0, 0, 1, 2}));
    EXPECT_DOUBLE_EQ(fills[1].color.red(), 0.0);
    EXPECT_EQ(fills[200].rect, (gfx::Rect{199, 0, 1, 2}));
    // The last column is blended by 199/200 toward the right colour (single-precision steps).
    EXPECT_NEAR(fills[200].color.red(), 199.0 / 200.0 * 200.0 / 255.0, 1e-4);
    EXPECT_NEAR(fills[100].color.red(), 99.0 / 200.0 * 200.0 / 255.0, 1e-4);
}

TEST(XKToolbarView, ARenderedGradientRunsFromLeftToRight) {
    testskin::TestSkin skin;
    toolbarSkin(skin, {0, 0, 0, 255}, gfx::Pixel{200, 0, 0, 255});
    auto view = core::make<XKToolbarView>(gfx::Rect{0, 0, 200, 30});
    const auto image = viewtest::render(*view);
    EXPECT_LE(viewtest::at(image, 0, 0).r, 1);
    // Column 100 is blended halfway, which gives a red of about 100; the tolerance of 2 leaves
    // room for rounding to whole pixel values.
    EXPECT_NEAR(viewtest::at(image, 100, 0).r, 99, 2);
    EXPECT_NEAR(viewtest::at(image, 199, 0).r, 199, 2);
    EXPECT_EQ(viewtest::at(image, 100, 10).r, 90) << "above the line the background shows";
}

TEST(XKToolbarView, MissingPiecesLeaveWhatWasThereOrDrawNoLine) {
    testskin::TestSkin skin;
    skin.image("ZOR_IDC_TOOLBAR_BACKGROUND", 300, 20, {90, 90, 90, 255});
    skin.load();
    auto view = core::make<XKToolbarView>(gfx::Rect{0, 0, 200, 30});
    auto calls = drawing(*view);
    ASSERT_EQ(calls.size(), 1u) << "no line before a skin with the left line image";
    // The same rule as for a tall image, 20 - 30 = -10, now gives a negative start, so the image
    // stays against the top of the view.
    EXPECT_EQ(calls[0].fromRect, (gfx::Rect{0, -10, 300, 30})) << "taller than the image: rows below stay empty";

    // A left line without a right colour is treated as a right colour equal to the left: the line image.
    skin.reset();
    // The view already exists here and takes the new skin through its change message, not while
    // being made.
    toolbarSkin(skin, {0, 0, 200, 255}, std::nullopt);
    EXPECT_FALSE(view->lineColorRight());
    calls = drawing(*view);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].image, view->lineImage());

    // A later skin without the line images keeps the colours and height it had.
    skin.reset();
    skin.image("ZOR_IDC_TOOLBAR_BACKGROUND", 300, 40, {90, 90, 90, 255});
    skin.load();
    // Colours and height outlive the skin they came from, but the image does not, so code that
    // draws the line cannot take the image for granted when a colour is set.
    EXPECT_TRUE(view->lineColorLeft());
    EXPECT_EQ(view->lineHeight(), 2.0f);
    EXPECT_FALSE(view->lineImage());
}
