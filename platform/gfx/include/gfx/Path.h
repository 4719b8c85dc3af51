#pragma once
// A path of move, line, cubic curve and close elements. Arcs, ovals and rounded rectangles are
// stored as the curves that approximate them, so every path is a plain list of elements.
// Angles are in degrees, counter-clockwise in y-up coordinates.

#include <vector>

#include "gfx/Geometry.h"

namespace gfx {

enum class WindingRule { NonZero, EvenOdd };

class Path {
public:
    enum class Kind { MoveTo, LineTo, CurveTo, Close };
    struct Element {
        Kind kind;
        Point point;     // end point (unused for Close)
        Point control1;  // CurveTo only
        Point control2;  // CurveTo only
        friend bool operator==(const Element&, const Element&) = default;
    };

    static Path rect(const Rect& r);
    static Path oval(const Rect& r);
    static Path roundedRect(const Rect& r, double xRadius, double yRadius);

    void moveTo(Point p);
    // Without a current point a line or curve starts where it is drawn to.
    void lineTo(Point p);
    void curveTo(Point end, Point control1, Point control2);
    void close();
    void appendRect(const Rect& r);
    void appendOval(const Rect& r);
    void appendRoundedRect(const Rect& r, double xRadius, double yRadius);
    // An arc around center from startAngle to endAngle; with a current point a line first joins
    // it to the arc's start, otherwise the arc starts a new subpath.
    void appendArc(Point center, double radius, double startAngle, double endAngle,
                   bool clockwise = false);
    void append(const Path& other);

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    Point currentPoint() const { return current_; }
    // Bounds of every element's points, control points included; the zero rectangle when empty.
    Rect controlPointBounds() const;

    WindingRule windingRule() const { return rule_; }
    void setWindingRule(WindingRule r) { rule_ = r; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }

private:
    std::vector<Element> elements_;
    Point current_;
    Point subpathStart_;
    bool hasCurrent_ = false;
    WindingRule rule_ = WindingRule::NonZero;
    double lineWidth_ = 1.0;
};

}  // namespace gfx
