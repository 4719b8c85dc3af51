/*
 * Checks that a recording context turns drawing into a log which tests can inspect without
 * rendering. Each entry keeps the arguments of its call together with the state in force at that
 * moment: colours, and the transform as a base rectangle and a flipped flag. Translations and
 * flips accumulate until restore brings back the saved state, so the order of calls decides what
 * an entry holds.
 */
#include <gtest/gtest.h>

#include "TestImages.h"
#include "gfx/RecordingContext.h"

namespace gfx {
namespace {

using Kind = DrawCall::Kind;

TEST(RecordingContext, LogsImageCallsWithTheirArguments) {
    auto image = test::imageFromRows({{test::kRed, test::kRed}, {test::kRed, test::kRed}});
    RecordingContext ctx;
    ctx.drawInRect(image, {1, 2, 30, 4}, {}, CompositeOp::SourceOver, 1.0);
    ctx.compositeToPoint(image, {5, 6}, CompositeOp::Copy, 0.25);
    ctx.drawInRect(nullptr, {0, 0, 0, 0}, {0, 0, 1, 1}, CompositeOp::XOR, 0.5, true);

    const auto& calls = ctx.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Kind::DrawInRect);
    EXPECT_EQ(calls[0].image, image);
    EXPECT_EQ(calls[0].rect, Rect(1, 2, 30, 4));
    // An empty source rectangle is logged as given, not replaced by the image's full size.
    EXPECT_TRUE(calls[0].fromRect.isZero());
    EXPECT_EQ(calls[0].op, CompositeOp::SourceOver);
    EXPECT_EQ(calls[1].kind, Kind::Composite);
    EXPECT_EQ(calls[1].point, Point(5, 6));
    // The call passes only a point; the rectangle is worked out from it and the image's size of 2
    // by 2.
    EXPECT_EQ(calls[1].rect, Rect(5, 6, 2, 2));
    EXPECT_EQ(calls[1].op, CompositeOp::Copy);
    EXPECT_EQ(calls[1].fraction, 0.25);
    // Calls that draw nothing are still what the caller asked for.
    EXPECT_EQ(calls[2].image, nullptr);
    EXPECT_EQ(calls[2].fromRect, Rect(0, 0, 1, 1));
    EXPECT_TRUE(calls[2].imageFlipped);
}

TEST(RecordingContext, BaseRectanglesFollowTranslateAndFlip) {
    // A flipped view 10 high at (20, 30) of its unflipped parent, itself at (100, 200).
    RecordingContext ctx;
    ctx.translate(100, 200);
    ctx.fillRect({0, 0, 5, 5});
    ctx.save();
    ctx.translate(20, 30);
    // The origin is now at base (120, 230). Flipping over a height of 10 puts y = 0 at base y 240,
    // with y growing downwards.
    ctx.flip(10);
    ctx.fillRect({1, 2, 3, 4});
    ctx.compositeToPoint(test::imageFromRows({{test::kRed}}), {0, 10}, CompositeOp::SourceOver);
    ctx.translate(0, 2);  // moving down in a flipped view
    ctx.fillRect({0, 0, 1, 1});
    // Drops the flip and both inner translations at once, leaving the outer origin (100, 200) for
    // the last fill.
    ctx.restore();
    ctx.fillRect({0, 0, 1, 1});

    // Draws leave out state calls such as the restore, so just the four fills and the composite
    // are counted.
    auto draws = ctx.draws();
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[0].baseRect, Rect(100, 200, 5, 5));
    EXPECT_FALSE(draws[0].contextFlipped);
    // y 2..6 measured down from the view's top (base y 240) is base y 234..238.
    EXPECT_EQ(draws[1].baseRect, Rect(121, 234, 3, 4));
    EXPECT_TRUE(draws[1].contextFlipped);
    // Upright with its lower-left corner on the view's bottom edge.
    EXPECT_EQ(draws[2].rect, Rect(0, 9, 1, 1));
    EXPECT_EQ(draws[2].baseRect, Rect(120, 230, 1, 1));
    // The extra translation lowers y = 0 from base 240 to 238, so a height of 1 covers 237 to 238.
    EXPECT_EQ(draws[3].baseRect, Rect(120, 237, 1, 1));
    EXPECT_EQ(draws[4].baseRect, Rect(100, 200, 1, 1));
    EXPECT_FALSE(ctx.isFlipped());
}

TEST(RecordingContext, KeepsColoursOperationsAndText) {
    RecordingContext ctx;
    // Setting a colour adds no entry; it shows up in the later calls that use it.
    ctx.setFillColor(Color::white());
    ctx.setStrokeColor(Color::calibratedRGB(1, 0, 0));
    ctx.fillRect({0, 0, 1, 1}, CompositeOp::SourceOver);
    ctx.frameRect({0, 0, 4, 4}, 2.0);
    Path p = Path::rect({0, 0, 2, 2});
    p.setLineWidth(3);
    ctx.strokePath(p);
    TextAttributes a{Font::named("Helvetica", 11)};
    a.underline = true;
    ctx.drawString("link", {2, 3}, a);
    ctx.restore();  // unbalanced: logged, state unchanged

    const auto& calls = ctx.calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].color, Color::white());
    EXPECT_EQ(calls[0].op, CompositeOp::SourceOver);
    // Framing without an operation is logged as Copy.
    EXPECT_EQ(calls[1].op, CompositeOp::Copy);
    EXPECT_EQ(calls[1].lineWidth, 2.0);
    EXPECT_EQ(calls[2].color, Color::calibratedRGB(1, 0, 0));
    EXPECT_EQ(calls[2].lineWidth, 3.0);
    // The rectangle is that of the path itself; the line width of 3 does not widen it.
    EXPECT_EQ(calls[2].rect, Rect(0, 0, 2, 2));
    EXPECT_EQ(calls[3].text, "link");
    EXPECT_EQ(calls[3].attributes, a);
    EXPECT_EQ(calls[4].kind, Kind::Restore);
}

}  // namespace
}  // namespace gfx
