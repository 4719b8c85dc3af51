/*
 * Steps a numeric value up or down while the mouse presses one half of a two-button cell.
 * trackMouse stores the frame, startTracking picks the half and takes the first step,
 * continueTracking repeats it, and stopTracking clears the state. direction_ links tracking and
 * drawing: 1 or -1 during a press, 0 after it, and the matching half is painted darker.
 */
#include "ui/Stepper.h"

#include <cmath>

#include "gfx/GraphicsContext.h"
#include "ui/Coder.h"

namespace ui {

StepperCell::StepperCell() : Cell(std::string()) {
    setObjectValue(core::Value(0.0));
    setAutorepeat(true);
}

bool StepperCell::initWithCoder(Coder& c) {
    if (!Cell::initWithCoder(c)) return false;
    if (c.has("minValue")) min_ = c.real("minValue");
    if (c.has("maxValue")) max_ = c.real("maxValue");
    if (c.has("increment")) increment_ = c.real("increment");
    if (c.has("valueWraps")) wraps_ = c.boolean("valueWraps");
    if (c.has("autorepeat")) setAutorepeat(c.boolean("autorepeat"));
    return true;
}

// Continuous mode and the event mask must follow the flag, so decoding goes through here instead
// of writing autorepeat_ directly.
void StepperCell::setAutorepeat(bool b) {
    autorepeat_ = b;
    setContinuous(b);
    setSendActionOn(b ? mask::LeftMouseDown | mask::Periodic : mask::LeftMouseUp);
}

// With a range of 0 to 59 and an increment of 1, stepping up from 59 gives 60, which wraps to 0 or
// stays at 59. Wrapping lands exactly on the other limit; the overshoot is not carried over.
void StepperCell::step(int direction) {
    double v = doubleValue() + direction * increment_;
    if (v > max_) v = wraps_ ? min_ : max_;
    if (v < min_) v = wraps_ ? max_ : min_;
    setObjectValue(core::Value(v));
}

// The up half is on top in both orientations. A height of 27 gives two halves of 13 and a strip of
// 1 between them that belongs to neither.
gfx::Rect StepperCell::upRect(const gfx::Rect& f, bool flipped) const {
    double h = std::floor(f.height() / 2);
    return flipped ? gfx::Rect{f.x(), f.y(), f.width(), h} : gfx::Rect{f.x(), f.maxY() - h, f.width(), h};
}

gfx::Rect StepperCell::downRect(const gfx::Rect& f, bool flipped) const {
    double h = std::floor(f.height() / 2);
    return flipped ? gfx::Rect{f.x(), f.maxY() - h, f.width(), h} : gfx::Rect{f.x(), f.y(), f.width(), h};
}

void StepperCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) {
    if (frame.isEmpty()) return;
    bool flipped = view.isFlipped();
    for (int dir : {1, -1}) {
        gfx::Rect r = dir > 0 ? upRect(frame, flipped) : downRect(frame, flipped);
        ctx.setFillColor(direction_ == dir ? gfx::Color::calibratedRGB(0.7, 0.7, 0.7) : gfx::Color::calibratedRGB(0.96, 0.96, 0.96));
        ctx.fillRect(r);
        ctx.setFillColor(gfx::Color::calibratedRGB(0.5, 0.5, 0.5));
        ctx.frameRect(r);
        gfx::Path tri;
        double cx = r.midX(), cy = r.midY(), s = std::min(r.width(), r.height()) / 4;
        // True when the tip lies at the larger y, which in a flipped view is the down arrow.
        bool pointsUp = (dir > 0) != flipped;
        tri.moveTo({cx - s, pointsUp ? cy - s / 2 : cy + s / 2});
        tri.lineTo({cx + s, pointsUp ? cy - s / 2 : cy + s / 2});
        tri.lineTo({cx, pointsUp ? cy + s / 2 : cy - s / 2});
        tri.close();
        ctx.setFillColor(isEnabled() ? gfx::Color::calibratedRGB(0.2, 0.2, 0.2) : gfx::Color::calibratedRGB(0.6, 0.6, 0.6));
        ctx.fillPath(tri);
    }
}

bool StepperCell::trackMouse(Event& e, const gfx::Rect& frame, View& view, bool untilMouseUp) {
    // Must precede the base call: the tracking hooks receive no frame and read this one.
    frame_ = frame;
    return Cell::trackMouse(e, frame, view, untilMouseUp);
}

bool StepperCell::startTracking(gfx::Point p, View& view) {
    mouse_ = p;
    direction_ = view.mouseInRect(p, upRect(frame_, view.isFlipped()))     ? 1
                 : view.mouseInRect(p, downRect(frame_, view.isFlipped())) ? -1
                                                                           : 0;
    if (direction_ == 0) return false;
    step(direction_);
    return true;
}

// A periodic repeat arrives as continueTracking with the last point: it steps only while the
// mouse is still over the half that was pressed.
bool StepperCell::continueTracking(gfx::Point last, gfx::Point current, View& view) {
    bool repeat = last == current;
    if (!repeat) mouse_ = current;
    // The press fixes the half, so sliding onto the other one pauses the stepping instead of
    // reversing it.
    gfx::Rect r = direction_ > 0 ? upRect(frame_, view.isFlipped()) : downRect(frame_, view.isFlipped());
    if (repeat && view.mouseInRect(mouse_, r)) step(direction_);
    return true;
}

void StepperCell::stopTracking(gfx::Point, gfx::Point, View&, bool) {
    direction_ = 0;
    redraw();
}

}  // namespace ui
