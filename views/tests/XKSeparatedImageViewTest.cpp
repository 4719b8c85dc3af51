/*
 * Tests plates put together from a left, a middle and a right image, in variants that stretch the
 * middle, repeat it as tiles, or slice the bounds. Images come from the skin or from
 * setImagesLeft, and drawPlate lays the pieces out for a given size. The end pieces are recorded
 * as composites and the middle as drawings in a rectangle, which is how the helpers tell them
 * apart. drawRect puts the finished plate on screen in one step, so layout is checked through
 * drawPlate and the result through drawRect or rendered pixels.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ViewTestSupport.h"
#include "views/XKSeparatedImageView.h"

using gfx::DrawCall;
using viewtest::at;
using viewtest::solid;

namespace {

// Draws the pieces straight into a recording context (the offscreen step left out).
gfx::RecordingContext plateOf(const XKSeparatedImageView& view) {
    gfx::RecordingContext ctx;
    view.drawPlate(ctx, view.frame().size);
    return ctx;
}

std::vector<double> compositeXs(const gfx::RecordingContext& ctx) {
    std::vector<double> xs;
    // Composites are the end pieces at their own size, so the list holds the left and then the
    // right position when both are present.
    for (const auto& c : viewtest::callsOf(ctx, DrawCall::Kind::Composite)) xs.push_back(c.point.x);
    return xs;
}

}  // namespace

TEST(XKSeparatedImageView, StretchedPlateKeepsTheEndsAndStretchesTheMiddle) {
    testskin::TestSkin skin;
    skin.image("ZOR_IDC_DIARY_HEADER_LEFT", 10, 6, {255, 0, 0, 255});
    skin.image("ZOR_IDC_DIARY_HEADER_CENTER", 4, 6, {0, 255, 0, 255});
    skin.image("ZOR_IDC_DIARY_HEADER_RIGHT", 12, 6, {0, 0, 255, 255});
    skin.load();
    auto plate = core::make<XKCalendarHeaderPlateView>(gfx::Rect{0, 0, 200, 20});
    const auto ctx = plateOf(*plate);
    // The right piece is placed from the far edge, 200 - 12 = 188. The middle fills what the ends
    // leave: 200 - 10 - 12 = 178.
    EXPECT_EQ(compositeXs(ctx), (std::vector<double>{0, 188}));
    EXPECT_EQ(viewtest::rectsOf(ctx, DrawCall::Kind::DrawInRect), (std::vector<gfx::Rect>{{10, 0, 178, 20}}))
        << "the middle takes the full height of the view";

    // On screen the whole plate arrives as one composite of the view's size.
    gfx::RecordingContext screen;
    // A dirty rectangle of 5x5 must still bring the whole plate, not a plate laid out for that
    // small area.
    plate->drawRect(screen, {0, 0, 5, 5});
    ASSERT_EQ(screen.draws().size(), 1u);
    EXPECT_EQ(screen.draws()[0].rect, (gfx::Rect{0, 0, 200, 20}));

    // Without the right piece the plate draws nothing at all.
    skin.reset();
    skin.image("ZOR_IDC_DIARY_HEADER_LEFT", 10, 6, {255, 0, 0, 255});
    skin.image("ZOR_IDC_DIARY_HEADER_CENTER", 4, 6, {0, 255, 0, 255});
    skin.load();
    // The plate made earlier is used again on purpose: the load has to replace the images it
    // holds, including taking away the right one.
    EXPECT_TRUE(plateOf(*plate).calls().empty());
    gfx::RecordingContext none;
    plate->drawRect(none, plate->bounds());
    EXPECT_TRUE(none.draws().empty());
}

TEST(XKSeparatedImageView, MissingLeftPieceStartsTheMiddleAtZero) {
    auto plate = core::make<XKSeparatedImageView>(gfx::Rect{0, 0, 50, 10});
    // A missing left piece counts as zero width, so the middle runs from 0 to 50 - 6 = 44. The
    // missing right piece in the test above is treated differently: there nothing is drawn.
    plate->setImagesLeft(nullptr, solid(4, 10), solid(6, 10));
    EXPECT_EQ(viewtest::rectsOf(plateOf(*plate), DrawCall::Kind::DrawInRect),
              (std::vector<gfx::Rect>{{0, 0, 44, 10}}));
}

TEST(XKSeparatedImageView, SettingTheHeldImagesKeepsThem) {
    auto plate = core::make<XKSeparatedImageView>(gfx::Rect{0, 0, 50, 10});
    plate->setImagesLeft(solid(1, 1), solid(2, 2), solid(3, 3));
    const auto l = plate->leftImage(), m = plate->midImage(), r = plate->rightImage();
    // Hands the view the images it already holds, so setting them must not lose one before it is
    // taken over. The copies made above are what the results are compared with.
    plate->setImagesLeft(plate->leftImage(), plate->midImage(), plate->rightImage());
    EXPECT_EQ(plate->leftImage(), l);
    EXPECT_EQ(plate->midImage(), m);
    EXPECT_EQ(plate->rightImage(), r);
}

TEST(XKSeparatedMiddleRepeatImageView, TilesRunFromTheLeftPieceAndTheLastIsCutToFit) {
    // Lists tile positions 4 apart, with the last position included. From 10 to 186 that is 45
    // tiles: 44 whole ones cover 176 of the 178 points, and the last has 2 points left.
    auto tiles = [](double from, double to) {
        std::vector<double> xs;
        for (double x = from; x <= to; x += 4) xs.push_back(x);
        return xs;
    };
    struct Case {
        double width;
        std::vector<double> tileXs;  // the middle tiles, each at its own size
        double clipWidth;            // where they are cut: from the left piece to the right one
    } cases[] = {
        {200, tiles(10, 186), 178},            // whole tiles 10 to 182, the one at 186 cut to 2
        {10 + 4 * 5 + 12, tiles(10, 26), 20},  // k whole tiles and no cut one
        {20, {}, 0},                           // the ends overlap: no room for a tile
    };
    for (const auto& c : cases) {
        auto view = core::make<XKSeparatedMiddleRepeatImageView>(gfx::Rect{0, 0, c.width, 8});
        view->setImagesLeft(solid(10, 8), solid(4, 8), solid(12, 8));
        const auto ctx = plateOf(*view);
        EXPECT_EQ(compositeXs(ctx), (std::vector<double>{0, c.width - 12})) << c.width;
        std::vector<double> xs;
        for (const auto& r : viewtest::rectsOf(ctx, DrawCall::Kind::DrawInRect)) {
            // The last tile is drawn whole too; the clip rectangle does the cutting, so its width
            // is what shows the right edge of the middle.
            EXPECT_EQ(r.size, (gfx::Size{4, 8})) << "tiles keep the piece's own size";
            xs.push_back(r.x());
        }
        EXPECT_EQ(xs, c.tileXs) << c.width;
        const auto clips = viewtest::rectsOf(ctx, DrawCall::Kind::ClipRect);
        // With no room for tiles the test leaves open whether a clip is recorded.
        if (c.clipWidth > 0) {
            ASSERT_EQ(clips.size(), 1u) << c.width;
            EXPECT_EQ(clips[0], (gfx::Rect{10, 0, c.clipWidth, 8})) << c.width;
        }
    }
}

TEST(XKSeparatedMiddleRepeatImageView, PixelsShowRepeatedTilesWhereTheStretchedPlateShowsOneWidePiece) {
    const auto mid = viewtest::twoTone(4, 8, {255, 0, 0, 255}, {0, 0, 255, 255});
    auto stretched = core::make<XKSeparatedImageView>(gfx::Rect{0, 0, 40, 8});
    auto repeated = core::make<XKSeparatedMiddleRepeatImageView>(gfx::Rect{0, 0, 40, 8});
    // The cast gives both pointers the same type, which the braced list needs. Both views get the
    // same three images, so any difference in the pixels comes from how the middle is drawn.
    for (XKSeparatedImageView* v : {stretched.get(), static_cast<XKSeparatedImageView*>(repeated.get())})
        v->setImagesLeft(solid(2, 8, {0, 255, 0, 255}), mid, solid(2, 8, {0, 255, 0, 255}));
    const auto s = viewtest::render(*stretched), r = viewtest::render(*repeated);
    // Columns 2 to 37 hold the middle: stretched, its red half covers 2..19 (blended near 20);
    // repeated, the colours change every two points.
    EXPECT_EQ(at(s, 3, 4).r, 255);
    EXPECT_EQ(at(s, 10, 4).r, 255);
    EXPECT_EQ(at(s, 30, 4).b, 255);
    EXPECT_EQ(at(r, 3, 4).r, 255);
    EXPECT_EQ(at(r, 4, 4).b, 255);
    EXPECT_EQ(at(r, 6, 4).r, 255);
    // Tiles start at x 2 and are 4 wide, red in their first two columns and blue in the other two.
    // Column 16 is 14 from the start, the third column of a tile, so it is blue; the stretched
    // middle is still red there.
    EXPECT_EQ(at(r, 16, 4).b, 255);
    EXPECT_EQ(at(s, 0, 4).g, 255);
    EXPECT_EQ(at(r, 39, 4).g, 255);
}

TEST(XKTSlideshowAreaView, ClearsToTransparencyAndInfoAreaTilesTheBaseCorner) {
    testskin::TestSkin skin;
    skin.load();
    auto info = core::make<XKTSlideshowInfoAreaView>(gfx::Rect{0, 0, 40, 16});
    // Without the skin image the tiles are transparent: the red below is cleared away.
    auto empty = viewtest::render(*info, gfx::Color::calibratedRGB(1, 0, 0));
    // Alpha 0 shows that the red background was replaced. Drawing transparent tiles over it
    // without clearing would have left the red in place.
    EXPECT_EQ(at(empty, 20, 8).a, 0);

    skin.reset();
    skin.image("ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_L_CENTER", 30, 30, {0, 0, 255, 255});
    skin.load();
    ASSERT_TRUE(info->midImage());
    // The 30x30 skin image is cut down to a 16x16 tile, and the left piece is that same image
    // object.
    EXPECT_EQ(info->midImage()->size(), (gfx::Size{16, 16}));
    EXPECT_EQ(info->leftImage(), info->midImage());
    auto shown = viewtest::render(*info);
    EXPECT_EQ(at(shown, 20, 8).b, 255);
}

TEST(XKTransferSettingAreaSeparatorView, SlicesTheBoundsAndWaitsForTheNextDrawing) {
    testskin::TestSkin skin;
    skin.image("ZOR_IDC_TRNSFR_SETTING_AREA_SEPARATOR_LEFT", 8, 3, {255, 0, 0, 255});
    skin.image("ZOR_IDC_TRNSFR_SETTING_AREA_SEPARATOR_CENTER", 2, 3, {0, 255, 0, 255});
    skin.image("ZOR_IDC_TRNSFR_SETTING_AREA_SEPARATOR_RIGHT", 6, 3, {0, 0, 255, 255});
    skin.load();
    auto view = core::make<XKTransferSettingAreaSeparatorView>(gfx::Rect{0, 0, 50, 10});
    EXPECT_FALSE(view->needsDisplay()) << "a skin change does not ask for redisplay";
    gfx::RecordingContext ctx;
    // The pieces are stretched to the view's height of 10 although they are 3 high. Across, left
    // and right keep their widths of 8 and 6, and the middle gets 50 - 8 - 6 = 36.
    view->drawRect(ctx, view->bounds());
    EXPECT_EQ(viewtest::rectsOf(ctx, DrawCall::Kind::DrawInRect),
              (std::vector<gfx::Rect>{{0, 0, 8, 10}, {8, 0, 36, 10}, {44, 0, 6, 10}}));

    // The slices follow the bounds at drawing time, with no skin load needed in between. At a
    // width of 5 the left slice, normally 8, is cut to 5 and nothing remains for the other two,
    // which are still recorded as empty rectangles.
    view->setFrame({0, 0, 5, 10});
    gfx::RecordingContext narrow;
    view->drawRect(narrow, view->bounds());
    const auto rects = viewtest::rectsOf(narrow, DrawCall::Kind::DrawInRect);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], (gfx::Rect{0, 0, 5, 10})) << "the left slice takes the whole width";
    EXPECT_TRUE(rects[1].isEmpty());
    EXPECT_TRUE(rects[2].isEmpty());
}
