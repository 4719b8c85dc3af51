/*
 * Checks where three-part images, two caps and a centre, are placed along a rectangle, by drawing
 * them into a RecordingContext and comparing the recorded calls instead of pixels. Each image call
 * is turned into a short line with the letter of its image and its rectangle in base coordinates,
 * so the order of drawing is checked along with the geometry. Pieces are recognised by image
 * pointer, which is why each test builds its images first and hands the same ones to the drawing
 * and to the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestImages.h"
#include "gfx/RecordingContext.h"
#include "gfx/ThreeSlice.h"

namespace gfx {
namespace {

// Every call makes a new image, so two of equal size and colour can still be told apart in the
// log.
ImagePtr solid(int w, int h, Pixel p = test::kRed) {
    return test::imageFromRows(std::vector<std::vector<Pixel>>(std::size_t(h), std::vector<Pixel>(std::size_t(w), p)));
}

// "L x y w h" for every image call: which piece went where (base coordinates) and how strongly.
std::vector<std::string> log(const RecordingContext& ctx, const std::vector<std::pair<ImagePtr, char>>& names) {
    std::vector<std::string> out;
    for (const auto& c : ctx.calls()) {
        // Clips and other calls are passed over, which leaves just the pieces.
        if (c.kind != DrawCall::Kind::Composite && c.kind != DrawCall::Kind::DrawInRect) continue;
        char name = '?';
        for (const auto& [image, n] : names)
            if (image == c.image) name = n;
        // Coordinates are cut to whole numbers, so the expected geometry has to fall on whole
        // units.
        std::string line = std::string(1, name) + " " + std::to_string(int(c.baseRect.x())) + " " +
                           std::to_string(int(c.baseRect.y())) + " " + std::to_string(int(c.baseRect.width())) + " " +
                           std::to_string(int(c.baseRect.height()));
        // Full strength is left unmarked; a fraction of 0.25 adds " @25".
        if (c.fraction != 1.0) line += " @" + std::to_string(int(c.fraction * 100));
        out.push_back(line);
    }
    return out;
}

TEST(ThreeSlice, PiecesAndTheRulesForMissingOnes) {
    const auto L = solid(3, 6), C = solid(4, 6), R = solid(5, 6);
    const std::vector<std::pair<ImagePtr, char>> names{{L, 'L'}, {C, 'C'}, {R, 'R'}};
    struct Case {
        const char* name;
        ThreeSlice slices;
        ThreeSliceOptions options;
        bool drawn;
        std::vector<std::string> calls;
    };
    ThreeSliceOptions leaveOut;
    leaveOut.missing = ThreeSliceMissing::LeaveOut;
    ThreeSliceOptions tiled;
    tiled.centre = ThreeSliceCentre::Tiled;
    // The rectangle runs from 10 to 40. The caps keep their widths of 3 and 5, so the right one
    // starts at 35 and the centre fills 13 to 35, 22 wide. Without a left cap the centre starts at
    // 10 and is 25 wide. Tiles of 4 start at 13, and the sixth, at 33, would reach 37. Both caps
    // are drawn before the centre.
    const Case cases[] = {
        {"stretched", {L, C, R}, {}, true, {"L 10 20 3 6", "R 35 20 5 6", "C 13 20 22 6"}},
        {"a missing centre draws nothing", {L, nullptr, R}, {}, false, {}},
        {"a missing cap draws nothing", {nullptr, C, R}, {}, false, {}},
        {"left out: no left cap", {nullptr, C, R}, leaveOut, true, {"R 35 20 5 6", "C 10 20 25 6"}},
        {"left out: no centre", {L, nullptr, R}, leaveOut, true, {"L 10 20 3 6", "R 35 20 5 6"}},
        {"tiled, the last tile cut at the cap", {L, C, R}, tiled, true,
         {"L 10 20 3 6", "R 35 20 5 6", "C 13 20 4 6", "C 17 20 4 6", "C 21 20 4 6", "C 25 20 4 6", "C 29 20 4 6",
          "C 33 20 4 6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingContext ctx;
        EXPECT_EQ(drawThreeSlice(ctx, {10, 20, 30, 6}, c.slices, c.options), c.drawn);
        EXPECT_EQ(log(ctx, names), c.calls);
    }
}

TEST(ThreeSlice, TiledCentreIsClippedToItsGap) {
    RecordingContext ctx;
    ThreeSliceOptions tiled;
    tiled.centre = ThreeSliceCentre::Tiled;
    drawThreeSlice(ctx, {10, 20, 30, 6}, {solid(3, 6), solid(4, 6), solid(5, 6)}, tiled);
    std::vector<Rect> clips;
    for (const auto& c : ctx.calls())
        if (c.kind == DrawCall::Kind::ClipRect) clips.push_back(c.baseRect);
    // One clip serves the whole row of tiles, covering the gap of 30 - 3 - 5 = 22 between the
    // caps.
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0], (Rect{13, 20, 22, 6}));
}

TEST(ThreeSlice, VerticalPiecesRunFromTheBottomInEitherFlip) {
    const auto B = solid(6, 3), C = solid(6, 4), T = solid(6, 5);
    const std::vector<std::pair<ImagePtr, char>> names{{B, 'B'}, {C, 'C'}, {T, 'T'}};
    ThreeSliceOptions vertical;
    vertical.vertical = true;
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        RecordingContext ctx;
        if (flipped) ctx.flip(100);
        // The same rectangle on screen: y 20..50 from the bottom of a 100-high base.
        Rect r = flipped ? Rect{10, 50, 6, 30} : Rect{10, 20, 6, 30};
        // The first slice is the bottom one. Because the log uses base coordinates, both flips
        // must give the same lines: bottom cap 20 to 23, centre 23 to 45, top cap 45 to 50.
        drawThreeSlice(ctx, r, {B, C, T}, vertical);
        EXPECT_EQ(log(ctx, names), (std::vector<std::string>{"B 10 20 6 3", "T 10 45 6 5", "C 10 23 6 22"}));
    }
}

// A pulse laid over each piece in the base piece's place, right after it, at its own fraction.
TEST(ThreeSlice, OverlayFollowsTheBaseGeometry) {
    const auto L = solid(3, 6), C = solid(4, 6), R = solid(5, 6);
    const auto La = solid(2, 6, test::kBlue), Ca = solid(2, 6, test::kBlue), Ra = solid(2, 6, test::kBlue);
    const ThreeSlice pulse{La, Ca, Ra};
    ThreeSliceOptions options;
    // Only a pointer is stored, so pulse has to live until the drawing is done.
    options.overlay = &pulse;
    options.overlayFraction = 0.25;
    RecordingContext ctx;
    drawThreeSlice(ctx, {0, 0, 30, 6}, {L, C, R}, options);
    // The overlay images are 2 wide. Over a cap they keep that width and start at the cap's left
    // edge, so the right one lies at 25; over the centre the overlay is stretched to the full 22.
    EXPECT_EQ(log(ctx, {{L, 'L'}, {C, 'C'}, {R, 'R'}, {La, 'l'}, {Ca, 'c'}, {Ra, 'r'}}),
              (std::vector<std::string>{"L 0 0 3 6", "l 0 0 2 6 @25", "R 25 0 5 6", "r 25 0 2 6 @25", "C 3 0 22 6",
                                        "c 3 0 22 6 @25"}));
}

TEST(ThreeSlice, DegenerateWidthsEndAndPaintTheCapsOnly) {
    RecordingContext ctx;
    ThreeSliceOptions tiled;
    tiled.centre = ThreeSliceCentre::Tiled;
    // Narrower than the two caps: the centre has no room and no tile loop runs.
    EXPECT_TRUE(drawThreeSlice(ctx, {0, 0, 6, 6}, {solid(3, 6), solid(4, 6), solid(5, 6)}, tiled));
    std::size_t images = 0;
    for (const auto& c : ctx.draws())
        if (c.kind == DrawCall::Kind::Composite || c.kind == DrawCall::Kind::DrawInRect) ++images;
    EXPECT_EQ(images, 2u);
}

}  // namespace
}  // namespace gfx
