/*
 * Keeps a number inside a range, optionally snapped to tick marks, and translates it to and from a
 * position along a track. A new value is fitted in setObjectValue; drawing turns the stored value
 * into a knob rectangle, and mouse tracking turns a point back into a value. Both directions
 * measure along the same trackRect, so the knob follows the pointer. The range may run backwards
 * (minimum above maximum), and the ratios still hold because they keep the sign of the difference.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "gfx/GraphicsContext.h"
#include "ui/Coder.h"

namespace ui {

SliderCell::SliderCell() : Cell(std::string()) {
    setObjectValue(core::Value(0.0));
    setContinuous(true);
    setSendActionOn(mask::LeftMouseDown | mask::LeftMouseDragged | mask::LeftMouseUp);
}

// The range and tick settings are read before the value, because the value is fitted to them.
// Without a coded value, the current one is set again so that it fits the decoded range.
bool SliderCell::initWithCoder(Coder& c) {
    if (!Cell::initWithCoder(c)) return false;
    if (c.has("minValue")) min_ = c.real("minValue");
    if (c.has("maxValue")) max_ = c.real("maxValue");
    if (c.has("numberOfTickMarks")) setNumberOfTickMarks(int(c.integer("numberOfTickMarks")));
    if (c.has("allowsTickMarkValuesOnly")) ticksOnly_ = c.boolean("allowsTickMarkValuesOnly");
    if (c.has("doubleValue")) setDoubleValue(c.real("doubleValue"));
    else setDoubleValue(doubleValue());
    return true;
}

void SliderCell::setMinValue(double v) {
    min_ = v;
    setDoubleValue(doubleValue());
}

void SliderCell::setMaxValue(double v) {
    max_ = v;
    setDoubleValue(doubleValue());
}

// Text that does not start with a number counts as 0, and anything after a leading number is
// ignored. With a range of 0 to 100 and five ticks-only marks, 130 is clamped to 100, and 60
// becomes 50, which is nearer than 75.
void SliderCell::setObjectValue(const core::Value& v) {
    double d = 0;
    if (auto s = v.string()) {
        char* end = nullptr;
        d = std::strtod(s->c_str(), &end);
    } else {
        d = v.toReal().value_or(0);
    }
    // NaN would pass through the clamp, so it becomes the minimum; so does either infinity, even a
    // positive one.
    if (!std::isfinite(d)) d = min_;
    // std::clamp needs its bounds in order, which a backwards range does not give.
    double lo = std::min(min_, max_), hi = std::max(min_, max_);
    d = std::clamp(d, lo, hi);
    if (ticksOnly_ && ticks_ > 0) d = closestTickMarkValueToValue(d);
    Cell::setObjectValue(core::Value(d));
}

double SliderCell::doubleValue() const { return objectValue().toReal().value_or(min_); }

double SliderCell::tickMarkValueAtIndex(int i) const {
    // One mark stands in the middle of the range, which also keeps the division below from being
    // by zero.
    if (ticks_ <= 0) return min_;
    if (ticks_ == 1) return (min_ + max_) / 2;
    i = std::clamp(i, 0, ticks_ - 1);
    return min_ + (max_ - min_) * i / (ticks_ - 1);
}

double SliderCell::closestTickMarkValueToValue(double v) const {
    if (ticks_ <= 0) return v;
    double best = tickMarkValueAtIndex(0);
    for (int i = 1; i < ticks_; ++i) {
        double t = tickMarkValueAtIndex(i);
        // The strict comparison leaves a tie with the lower index: 62.5 between marks at 50 and 75
        // gives 50.
        if (std::abs(t - v) < std::abs(best - v)) best = t;
    }
    return best;
}

bool SliderCell::isVertical() const {
    View* v = controlView();
    return v && v->bounds().height() > v->bounds().width();
}

// The track stops half a knob short of each end, so the knob stays within the bounds at either
// extreme: 100 points wide with a 20-point knob, its centre runs from 10 to 90.
gfx::Rect SliderCell::trackRect() const {
    View* v = controlView();
    if (!v) return {};
    gfx::Rect b = v->bounds();
    double k = knobThickness() / 2;
    return isVertical() ? gfx::Rect{b.x(), b.y() + k, b.width(), std::max(0.0, b.height() - 2 * k)}
                        : gfx::Rect{b.x() + k, b.y(), std::max(0.0, b.width() - 2 * k), b.height()};
}

// Along the track: the minimum at the left, or at the bottom of a vertical slider (the top in a
// flipped view stays the maximum, as on screen).
gfx::Rect SliderCell::knobRectFlipped(bool flipped) const {
    gfx::Rect t = trackRect();
    double range = max_ - min_;
    // An empty range has no ratio to compute; the knob then rests in the middle.
    double ratio = range != 0 ? (doubleValue() - min_) / range : 0.5;
    double k = knobThickness();
    if (isVertical()) {
        double along = t.height() * ratio;
        double cy = flipped ? t.maxY() - along : t.minY() + along;
        return {t.x() + (t.width() - k) / 2, cy - k / 2, k, k};
    }
    double cx = t.minX() + t.width() * ratio;
    return {cx - k / 2, t.y() + (t.height() - k) / 2, k, k};
}

// The inverse of knobRectFlipped: points beyond the track give the end values, and a track with no
// length gives the minimum.
double SliderCell::valueForPoint(gfx::Point p, bool flipped) const {
    gfx::Rect t = trackRect();
    double ratio;
    if (isVertical()) {
        if (t.height() <= 0) return min_;
        ratio = flipped ? (t.maxY() - p.y) / t.height() : (p.y - t.minY()) / t.height();
    } else {
        if (t.width() <= 0) return min_;
        ratio = (p.x - t.minX()) / t.width();
    }
    return min_ + std::clamp(ratio, 0.0, 1.0) * (max_ - min_);
}

gfx::Rect SliderCell::rectOfTickMarkAtIndex(int i) const {
    if (ticks_ <= 0 || i < 0 || i >= ticks_) return {};
    gfx::Rect t = trackRect();
    double ratio = ticks_ == 1 ? 0.5 : double(i) / (ticks_ - 1);
    if (isVertical()) return {t.maxX() - 4, t.minY() + t.height() * ratio - 0.5, 4, 1};
    return {t.minX() + t.width() * ratio - 0.5, t.minY(), 1, 4};
}

void SliderCell::drawBarInside(gfx::GraphicsContext& ctx, const gfx::Rect& rect, bool) {
    gfx::Rect bar = isVertical() ? gfx::Rect{rect.midX() - 2, rect.y(), 4, rect.height()}
                                 : gfx::Rect{rect.x(), rect.midY() - 2, rect.width(), 4};
    ctx.setFillColor(gfx::Color::calibratedRGB(0.7, 0.7, 0.7));
    ctx.fillRect(bar);
    ctx.setFillColor(gfx::Color::calibratedRGB(0.45, 0.45, 0.45));
    for (int i = 0; i < ticks_; ++i) ctx.fillRect(rectOfTickMarkAtIndex(i));
}

void SliderCell::drawKnob(gfx::GraphicsContext& ctx, const gfx::Rect& k) {
    ctx.setFillColor(isEnabled() ? gfx::Color::white() : gfx::Color::calibratedRGB(0.9, 0.9, 0.9));
    ctx.fillPath(gfx::Path::oval(k));
    ctx.setStrokeColor(gfx::Color::calibratedRGB(0.4, 0.4, 0.4));
    ctx.strokePath(gfx::Path::oval(k.inset(0.5, 0.5)));
}

// The frame only decides whether to draw; positions come from the control view's bounds, as they
// do in tracking.
void SliderCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) {
    if (frame.isEmpty()) return;
    drawBarInside(ctx, trackRect(), view.isFlipped());
    drawKnob(ctx, knobRectFlipped(view.isFlipped()));
}

// A press on the knob leaves the value alone and remembers its distance from the knob's centre; a
// press elsewhere moves the value there at once.
bool SliderCell::startTracking(gfx::Point p, View& view) {
    gfx::Rect k = knobRectFlipped(view.isFlipped());
    if (view.mouseInRect(p, k)) {
        grab_ = isVertical() ? p.y - k.midY() : p.x - k.midX();
    } else {
        grab_ = 0;
        setDoubleValue(valueForPoint(p, view.isFlipped()));
    }
    return true;
}

bool SliderCell::continueTracking(gfx::Point, gfx::Point current, View& view) {
    // Taking off the grab distance prevents a jump: grabbed 3 points right of centre and dragged
    // to x = 53, the knob centres on 50.
    gfx::Point p = isVertical() ? gfx::Point{current.x, current.y - grab_} : gfx::Point{current.x - grab_, current.y};
    setDoubleValue(valueForPoint(p, view.isFlipped()));
    return true;
}

bool Slider::initWithFrame(const gfx::Rect& frame) {
    if (!Control::initWithFrame(frame)) return false;
    return true;
}

// The toolkit's sliders ignore the wheel; subclasses that want it say so.
void Slider::scrollWheel(Event& e) { Control::scrollWheel(e); }

}  // namespace ui
