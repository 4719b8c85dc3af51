#pragma once
// XKStylist: two path shapes for custom drawing, a rectangle with rounded corners and a
// rectangle with semicircular caps (a capsule). Rectangles in y-up coordinates; each shape is one
// closed subpath of arcs joined by straight edges, starting at its left or lower end.

#include "gfx/Path.h"

struct XKStylist {
    // Four quarter circles of radius r, counter-clockwise from the lower-left corner.
    static gfx::Path bezierPathWithRoundedRect(const gfx::Rect& r, double radius);
    // Caps on the short sides: left and right for a wide rectangle, bottom and top otherwise (a
    // circle for a square).
    static gfx::Path bezierPathWithSemicircleCaps(const gfx::Rect& r);
    static void appendBezierPathWithRoundedRect(gfx::Path& path, const gfx::Rect& r, double radius);
    static void appendBezierPathWithSemicircleCaps(gfx::Path& path, const gfx::Rect& r);
};
