/*
 * Builds closed outlines from arcs alone, with no separate calls for the straight sides; the
 * append functions build the same outline and add it to the caller's path.
 */
#include "controls/XKStylist.h"

// The corners follow one another by rising angle, starting at (x, y). r is used as given and
// should be at most half the shorter side, or the arc centres pass each other.
gfx::Path XKStylist::bezierPathWithRoundedRect(const gfx::Rect& rect, double r) {
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    gfx::Path p;
    p.appendArc({x + r, y + r}, r, 180, 270);
    p.appendArc({x + w - r, y + r}, r, 270, 360);
    p.appendArc({x + w - r, y + h - r}, r, 0, 90);
    p.appendArc({x + r, y + h - r}, r, 90, 180);
    p.close();
    return p;
}

gfx::Path XKStylist::bezierPathWithSemicircleCaps(const gfx::Rect& rect) {
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    gfx::Path p;
    // The caps go on the ends of the longer side: 40 by 10 gives radius 5 and centres at x + 5 and
    // x + 35. A square takes the other branch, where both centres coincide and form a circle.
    if (w > h) {
        const double r = h / 2;
        p.appendArc({x + r, y + r}, r, 90, 270);
        p.appendArc({x + w - r, y + r}, r, 270, 90);
    } else {
        const double r = w / 2;
        p.appendArc({x + r, y + r}, r, 180, 360);
        p.appendArc({x + r, y + h - r}, r, 0, 180);
    }
    p.close();
    return p;
}

void XKStylist::appendBezierPathWithRoundedRect(gfx::Path& path, const gfx::Rect& r, double radius) {
    path.append(bezierPathWithRoundedRect(r, radius));
}

void XKStylist::appendBezierPathWithSemicircleCaps(gfx::Path& path, const gfx::Rect& r) {
    path.append(bezierPathWithSemicircleCaps(r));
}
