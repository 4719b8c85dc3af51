/*
 * Builds vector paths as a flat list of move, line, curve and close elements, and measures their
 * extent. Shapes such as rectangles, ovals and arcs append to an existing path through four
 * primitives, moveTo, lineTo, curveTo and close, and the static factories run the same code on an
 * empty one. The primitives share the current point and the start of the subpath, which decide
 * where the next segment begins. Every list starts with a move, since a line or curve without a
 * current point adds one first and a close is then ignored.
 */
#include "gfx/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx {

namespace {
constexpr double kRadians = std::numbers::pi / 180.0;
// Control-point distance of a quarter circle of radius 1 drawn as one cubic curve.
constexpr double kKappa = 0.5522847498307936;
}  // namespace

Path Path::rect(const Rect& r) {
    Path p;
    p.appendRect(r);
    return p;
}

Path Path::oval(const Rect& r) {
    Path p;
    p.appendOval(r);
    return p;
}

Path Path::roundedRect(const Rect& r, double xRadius, double yRadius) {
    Path p;
    p.appendRoundedRect(r, xRadius, yRadius);
    return p;
}

void Path::moveTo(Point p) {
    elements_.push_back({Kind::MoveTo, p, {}, {}});
    current_ = subpathStart_ = p;
    hasCurrent_ = true;
}

void Path::lineTo(Point p) {
    if (!hasCurrent_) {
        moveTo(p);
        return;
    }
    elements_.push_back({Kind::LineTo, p, {}, {}});
    current_ = p;
}

// Without a current point the curve starts at its own end point, not at a control point.
void Path::curveTo(Point end, Point c1, Point c2) {
    if (!hasCurrent_) moveTo(end);
    elements_.push_back({Kind::CurveTo, end, c1, c2});
    current_ = end;
}

void Path::close() {
    if (!hasCurrent_) return;
    elements_.push_back({Kind::Close, {}, {}, {}});
    // The current point stays set, so a line added next runs from the subpath's start without a
    // new move.
    current_ = subpathStart_;
}

void Path::appendRect(const Rect& r) {
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::appendOval(const Rect& r) {
    double rx = r.width() / 2, ry = r.height() / 2, cx = r.midX(), cy = r.midY();
    double kx = rx * kKappa, ky = ry * kKappa;
    moveTo({cx + rx, cy});
    curveTo({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    curveTo({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    curveTo({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    curveTo({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    close();
}

void Path::appendRoundedRect(const Rect& r, double xRadius, double yRadius) {
    if (r.isEmpty()) return;
    // Radii stop at half the side: a width of 10 with xRadius 8 gives 5, and the straight top and
    // bottom edges shrink to zero length.
    double rx = std::clamp(xRadius, 0.0, r.width() / 2);
    double ry = std::clamp(yRadius, 0.0, r.height() / 2);
    if (rx == 0 || ry == 0) {
        appendRect(r);
        return;
    }
    double kx = rx * kKappa, ky = ry * kKappa;
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    moveTo({x0 + rx, y0});
    lineTo({x1 - rx, y0});
    curveTo({x1, y0 + ry}, {x1 - rx + kx, y0}, {x1, y0 + ry - ky});
    lineTo({x1, y1 - ry});
    curveTo({x1 - rx, y1}, {x1, y1 - ry + ky}, {x1 - rx + kx, y1});
    lineTo({x0 + rx, y1});
    curveTo({x0, y1 - ry}, {x0 + rx - kx, y1}, {x0, y1 - ry + ky});
    lineTo({x0, y0 + ry});
    curveTo({x0 + rx, y0}, {x0, y0 + ry - ky}, {x0 + rx - kx, y0});
    close();
}

void Path::appendArc(Point c, double radius, double startAngle, double endAngle, bool clockwise) {
    // An infinite sweep would never leave the loops below, and NaN has no valid conversion to a
    // piece count.
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle) || !std::isfinite(radius)) return;
    // Counter-clockwise arcs run from start up to end, clockwise ones down to it; a full turn
    // at most, like the toolkit's arcs.
    double sweep = endAngle - startAngle;
    // From 350 to 10 degrees the sweep is -340, which becomes 20 counter-clockwise and stays -340
    // clockwise. Exactly 360 is kept as a full turn.
    if (!clockwise) {
        while (sweep < 0) sweep += 360;
        while (sweep > 360) sweep -= 360;
    } else {
        while (sweep > 0) sweep -= 360;
        while (sweep < -360) sweep += 360;
    }
    Point start{c.x + radius * std::cos(startAngle * kRadians),
                c.y + radius * std::sin(startAngle * kRadians)};
    // An arc added to a started path is joined to it by a straight line.
    if (hasCurrent_) {
        lineTo(start);
    } else {
        moveTo(start);
    }
    if (sweep == 0 || radius == 0) return;
    // One cubic covers at most about 90 degrees: 100 degrees take two pieces of 50. The small
    // tolerance keeps rounding just above a multiple of 90 from adding a piece.
    int pieces = int(std::ceil(std::abs(sweep) / 90.0 - 1e-9));
    double step = sweep / pieces * kRadians;
    double a = startAngle * kRadians;
    // Negative for clockwise arcs, which turns the tangents around; for 90 degrees it equals
    // kKappa.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        double b = a + step;
        Point p0{c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
        Point p1{c.x + radius * std::cos(b), c.y + radius * std::sin(b)};
        Point c1{p0.x - k * radius * std::sin(a), p0.y + k * radius * std::cos(a)};
        Point c2{p1.x + k * radius * std::sin(b), p1.y - k * radius * std::cos(b)};
        curveTo(p1, c1, c2);
        a = b;
    }
}

// Replaying the elements, instead of copying them, keeps the current point and subpath start in
// step.
void Path::append(const Path& other) {
    for (const auto& e : other.elements_) {
        switch (e.kind) {
            case Kind::MoveTo: moveTo(e.point); break;
            case Kind::LineTo: lineTo(e.point); break;
            case Kind::CurveTo: curveTo(e.point, e.control1, e.control2); break;
            case Kind::Close: close(); break;
        }
    }
}

// Control points count too, so the result can exceed the drawn curve: from (0,0) to (10,0) with
// both controls at y = 10, the curve reaches 7.5 but the height is 10.
Rect Path::controlPointBounds() const {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto add = [&](Point p) {
        if (!any) {
            x0 = x1 = p.x, y0 = y1 = p.y, any = true;
            return;
        }
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    };
    for (const auto& e : elements_) {
        // A close carries only a default point, which would wrongly stretch the bounds.
        if (e.kind == Kind::Close) continue;
        add(e.point);
        if (e.kind == Kind::CurveTo) add(e.control1), add(e.control2);
    }
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

}  // namespace gfx
