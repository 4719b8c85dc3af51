/*
 * Checks the geometry of paths first as lists of elements and then as pixels. The arc tests read
 * the elements directly, comparing their kinds, number and end points and evaluating the curves.
 * The drawing tests fill or stroke on a small canvas with antialiasing off, so each pixel is
 * either fully painted or untouched and can be compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestImages.h"
#include "gfx/Canvas.h"
#include "gfx/Path.h"

namespace gfx {
namespace {

// Arc ends come from sines and cosines, which miss round values slightly: the cosine of 90 degrees
// comes out near 6e-17, not 0.
void expectNear(Point a, Point b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST(Path, ArcsJoinTheCurrentPointAndEndOnTheirAngle) {
    struct Case {
        double start, end;
        bool clockwise;
        Point last;
        std::size_t curves;
    } cases[] = {
        {0, 90, false, {0, 1}, 1},
        {270, 90, false, {0, 1}, 2},  // counter-clockwise through 0 degrees
        {90, 0, true, {1, 0}, 1},
        {0, 360, false, {1, 0}, 4},
        {180, 180, false, {-1, 0}, 0},
    };
    for (const auto& c : cases) {
        Path p;
        p.appendArc({0, 0}, 1, c.start, c.end, c.clockwise);
        // One MoveTo precedes the curves, and each curve spans at most a quarter turn: 270 to 90
        // counter-clockwise is 180 degrees, so two curves and three elements. Equal angles give
        // the starting point alone.
        ASSERT_EQ(p.elements().size(), c.curves + 1) << c.start << "->" << c.end;
        EXPECT_EQ(p.elements()[0].kind, Path::Kind::MoveTo);
        expectNear(p.currentPoint(), c.last);
    }
    // With a current point, a line joins it to the arc's start.
    Path joined;
    joined.moveTo({5, 5});
    joined.appendArc({0, 0}, 2, 180, 270);
    ASSERT_GE(joined.elements().size(), 2u);
    EXPECT_EQ(joined.elements()[1].kind, Path::Kind::LineTo);
    expectNear(joined.elements()[1].point, {-2, 0});
}

TEST(Path, ArcCurvesStayOnTheCircle) {
    Path p;
    p.appendArc({10, 10}, 5, 0, 360);
    // Midpoints of each cubic lie on the circle within the usual approximation error.
    Point from = p.elements()[0].point;
    for (const auto& e : p.elements()) {
        if (e.kind != Path::Kind::CurveTo) continue;
        // At t = 0.5 the four control points weigh 1/8, 3/8, 3/8 and 1/8.
        double t = 0.5, u = 1 - t;
        double x = u * u * u * from.x + 3 * u * u * t * e.control1.x + 3 * u * t * t * e.control2.x +
                   t * t * t * e.point.x;
        double y = u * u * u * from.y + 3 * u * u * t * e.control1.y + 3 * u * t * t * e.control2.y +
                   t * t * t * e.point.y;
        EXPECT_NEAR(std::hypot(x - 10, y - 10), 5, 0.01);
        // A curve stores no start of its own; it begins where the previous element ended.
        from = e.point;
    }
}

TEST(Path, RoundedRectangleFillsAllButItsCorners) {
    auto canvas = Canvas::create({20, 20});
    GraphicsContext& ctx = canvas->context();
    ctx.setAntialias(false);
    ctx.setFillColor(Color::calibratedRGB(1, 0, 0));
    ctx.fillPath(Path::roundedRect({0, 0, 20, 20}, 6, 6));
    auto image = canvas->image();
    EXPECT_EQ(image->pixel(10, 10), test::kRed);
    EXPECT_EQ(image->pixel(10, 0), test::kRed);
    // The centre of this pixel, (0.5, 0.5), lies about 7.8 from the corner's centre (6, 6), beyond
    // the radius of 6.
    EXPECT_EQ(image->pixel(0, 0), test::kNone);
    EXPECT_EQ(image->pixel(19, 19), test::kNone);
    // Radii beyond half the side are reduced to it; an empty rectangle adds nothing.
    EXPECT_EQ(Path::roundedRect({0, 0, 4, 4}, 10, 10).controlPointBounds(), Rect(0, 0, 4, 4));
    EXPECT_TRUE(Path::roundedRect({0, 0, 0, 4}, 1, 1).isEmpty());
}

TEST(Path, StrokeUsesTheStrokeColourAndWidth) {
    auto canvas = Canvas::create({10, 10});
    GraphicsContext& ctx = canvas->context();
    ctx.setAntialias(false);
    ctx.setFillColor(Color::calibratedRGB(1, 0, 0));
    ctx.setStrokeColor(Color::calibratedRGB(0, 0, 1));
    Path line;
    line.moveTo({0, 5});
    line.lineTo({10, 5});
    // The width travels with the path, not the context. Centred on y = 5, a width of 4 covers 3 to
    // 7, so rows 3 to 6 are painted and rows 1 and 8 are clear. The red fill colour would show if
    // the stroke took the wrong one.
    line.setLineWidth(4);
    ctx.strokePath(line);
    auto image = canvas->image();
    EXPECT_EQ(image->pixel(5, 3), test::kBlue);
    EXPECT_EQ(image->pixel(5, 6), test::kBlue);
    EXPECT_EQ(image->pixel(5, 1), test::kNone);
    EXPECT_EQ(image->pixel(5, 8), test::kNone);
}

}  // namespace
}  // namespace gfx
