/*
 * Checks rectangle arithmetic: edges, insets, emptiness, set operations, hit testing and rounding
 * outwards. The later tests lean on the emptiness rule, since an intersection without area, or the
 * rounding of an empty rectangle, is expected to be the default Rect. Most tests walk a table of
 * cases, and each test builds its own values, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "gfx/Geometry.h"

namespace gfx {
namespace {

TEST(Geometry, EdgesAndMiddles) {
    Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.minX(), 10);
    EXPECT_EQ(r.midX(), 25);
    EXPECT_EQ(r.maxX(), 40);
    EXPECT_EQ(r.minY(), 20);
    EXPECT_EQ(r.midY(), 40);
    EXPECT_EQ(r.maxY(), 60);
    EXPECT_EQ(r.inset(5, 10), Rect(15, 30, 20, 20));
    // A negative inset grows the rectangle: the origin moves out by 1 and each extent gains 2, one
    // for either side.
    EXPECT_EQ(r.inset(-1, -1), Rect(9, 19, 32, 42));
    EXPECT_EQ(r.offset(-10, 5), Rect(0, 25, 30, 40));
}

// Emptiness is strict, with no tolerance: an extent of 1e-9 still counts as area.
TEST(Geometry, EmptyMeansZeroOrNegativeExtent) {
    struct Case {
        Rect r;
        bool empty;
    } cases[] = {
        {{0, 0, 1, 1}, false}, {{0, 0, 0, 1}, true},  {{0, 0, 1, 0}, true},
        {{5, 5, -1, 3}, true}, {{5, 5, 3, -1}, true}, {{0, 0, 1e-9, 1e-9}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.r.isEmpty(), c.empty) << c.r.width() << "x" << c.r.height();
    }
}

TEST(Geometry, IntersectionAndUnion) {
    struct Case {
        Rect a, b, intersection, unionRect;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}, {0, 0, 10, 10}},
        // Touching edges share no area.
        {{0, 0, 10, 10}, {10, 0, 5, 10}, {}, {0, 0, 15, 10}},
        {{0, 0, 10, 10}, {20, 20, 1, 1}, {}, {0, 0, 21, 21}},
        // An empty rectangle adds nothing to a union, wherever it lies.
        {{0, 0, 10, 10}, {50, 50, 0, 5}, {}, {0, 0, 10, 10}},
        {{50, 50, -3, 5}, {1, 2, 3, 4}, {}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.intersection(c.b), c.intersection);
        // Both orders are tried, as neither operation may depend on which rectangle is the
        // receiver.
        EXPECT_EQ(c.b.intersection(c.a), c.intersection);
        EXPECT_EQ(c.a.unionWith(c.b), c.unionRect);
        EXPECT_EQ(c.b.unionWith(c.a), c.unionRect);
        EXPECT_EQ(c.a.intersects(c.b), !c.intersection.isEmpty());
    }
}

// Unflipped, y runs over 0 <= y < 10; flipped, over 0 < y <= 10, so (5, 10) is inside only then.
// The x range keeps its left edge and drops its right one in both.
TEST(Geometry, ContainsPointIsHalfOpenOnTheVisualTopAndRight) {
    Rect r(0, 0, 10, 10);
    struct Case {
        Point p;
        bool unflipped, flipped;
    } cases[] = {
        {{0, 0}, true, false},  {{5, 5}, true, true},     {{10, 5}, false, false},
        {{5, 10}, false, true}, {{-0.1, 5}, false, false}, {{9.99, 9.99}, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.containsPoint(c.p), c.unflipped) << c.p.x << "," << c.p.y;
        EXPECT_EQ(r.containsPoint(c.p, true), c.flipped) << c.p.x << "," << c.p.y;
    }
    EXPECT_FALSE(Rect(0, 0, 0, 10).containsPoint({0, 0}));
}

TEST(Geometry, IntegralEnclosesWithWholeNumbers) {
    // The far edges are rounded, not the sizes: y spans 1.2 to 4.1, which widens to 1 to 5 and
    // gives height 4, where rounding 2.9 up would give 3.
    EXPECT_EQ(Rect(0.5, 1.2, 2.0, 2.9).integral(), Rect(0, 1, 3, 4));
    EXPECT_EQ(Rect(-0.5, -1.5, 1.0, 1.0).integral(), Rect(-1, -2, 2, 2));
    EXPECT_EQ(Rect(3, 4, 5, 6).integral(), Rect(3, 4, 5, 6));
    // Zero width stays empty, although 3.5 lies between the whole numbers 3 and 4.
    EXPECT_EQ(Rect(3.5, 4, 0, 6).integral(), Rect());
}

}  // namespace
}  // namespace gfx
