#pragma once
// Points, sizes and rectangles in floating point. Coordinates are y-up unless a context or view
// says it is flipped; nothing here depends on the direction except containsPoint's flipped form.

#include <algorithm>
#include <cmath>

namespace gfx {

struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

    constexpr double x() const { return origin.x; }
    constexpr double y() const { return origin.y; }
    constexpr double width() const { return size.width; }
    constexpr double height() const { return size.height; }
    constexpr double minX() const { return origin.x; }
    constexpr double minY() const { return origin.y; }
    constexpr double maxX() const { return origin.x + size.width; }
    constexpr double maxY() const { return origin.y + size.height; }
    constexpr double midX() const { return origin.x + size.width * 0.5; }
    constexpr double midY() const { return origin.y + size.height * 0.5; }

    // Zero or negative extent in either direction: such a rectangle covers nothing and draws
    // nothing.
    constexpr bool isEmpty() const { return !(size.width > 0) || !(size.height > 0); }
    constexpr bool isZero() const { return *this == Rect(); }

    // Shrinks by dx on the left and on the right, dy at the bottom and at the top (negative grows).
    constexpr Rect inset(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    constexpr Rect offset(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }

    // The common part, or the zero rectangle when the two do not overlap (touching edges do not).
    Rect intersection(const Rect& o) const {
        if (isEmpty() || o.isEmpty()) return {};
        double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    bool intersects(const Rect& o) const { return !intersection(o).isEmpty(); }

    // The smallest rectangle holding both; an empty rectangle contributes nothing.
    Rect unionWith(const Rect& o) const {
        if (isEmpty()) return o.isEmpty() ? Rect() : o;
        if (o.isEmpty()) return *this;
        double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
        double x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // Half-open: the minimum edges are inside, the maximum edges are not. In a flipped view the
    // visual bottom edge is minY's opposite, so the flipped form keeps maxY and drops minY.
    constexpr bool containsPoint(Point p, bool flipped = false) const {
        if (isEmpty()) return false;
        if (p.x < minX() || p.x >= maxX()) return false;
        return flipped ? (p.y > minY() && p.y <= maxY()) : (p.y >= minY() && p.y < maxY());
    }
    bool containsRect(const Rect& o) const {
        return !isEmpty() && !o.isEmpty() && o.minX() >= minX() && o.maxX() <= maxX() &&
               o.minY() >= minY() && o.maxY() <= maxY();
    }

    // Whole-number edges enclosing the rectangle; an empty rectangle becomes the zero rectangle.
    Rect integral() const {
        if (isEmpty()) return {};
        double x0 = std::floor(minX()), y0 = std::floor(minY());
        return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace gfx
