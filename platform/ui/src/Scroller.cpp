#include "ui/Scroller.h"

#include <algorithm>
#include <cmath>

#include "gfx/GraphicsContext.h"
#include "ui/MouseTracking.h"

namespace ui {

bool Scroller::initWithFrame(const gfx::Rect& frame) {
    if (!Control::initWithFrame(frame)) return false;
    return true;
}

void Scroller::setKnobProportion(double p) {
    p = std::clamp(std::isfinite(p) ? p : 0.0, 0.0, 1.0);
    if (p == proportion_) return;
    proportion_ = p;
    setNeedsDisplay(true);
}

void Scroller::setValue(double v) {
    v = std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0);
    if (v == value_) return;
    value_ = v;
    setNeedsDisplay(true);
}

double Scroller::arrowLength() const {
    return isVertical() ? bounds().width() : bounds().height();
}

// Positions along the scroller's axis, from its top (vertical) or left end.
namespace {
struct Axis {
    double length, arrow, slotStart, slotEnd, decStart, incStart;
};
}  // namespace

static Axis axisFor(double length, double arrow, ScrollArrowPosition pos) {
    Axis a{length, arrow, 0, length, -1, -1};
    if (length < 2 * arrow + 4) pos = ScrollArrowPosition::None;
    switch (pos) {
    case ScrollArrowPosition::Apart:
        a.decStart = 0;
        a.incStart = length - arrow;
        a.slotStart = arrow;
        a.slotEnd = length - arrow;
        break;
    case ScrollArrowPosition::MinEnd:
        a.decStart = 0;
        a.incStart = arrow;
        a.slotStart = 2 * arrow;
        break;
    case ScrollArrowPosition::None:
        break;
    default:  // together at the far end
        a.decStart = length - 2 * arrow;
        a.incStart = length - arrow;
        a.slotEnd = length - 2 * arrow;
        break;
    }
    return a;
}

bool Scroller::usableParts() const {
    double length = isVertical() ? bounds().height() : bounds().width();
    Axis a = axisFor(length, arrowLength(), arrows_);
    double slot = a.slotEnd - a.slotStart;
    return proportion_ > 0 && proportion_ < 1 && slot >= arrowLength();
}

gfx::Rect Scroller::rectForPart(ScrollerPart part) const {
    bool vertical = isVertical();
    double length = vertical ? bounds().height() : bounds().width();
    double thick = arrowLength();
    Axis a = axisFor(length, thick, arrows_);
    auto span = [&](double start, double len) -> gfx::Rect {
        if (len <= 0) return {};
        return vertical ? gfx::Rect{0, start, thick, len} : gfx::Rect{start, 0, len, thick};
    };
    double slot = a.slotEnd - a.slotStart;
    double knobLen = std::max(thick, std::floor(slot * proportion_));
    double knobStart = a.slotStart + std::round(value_ * (slot - knobLen));
    bool usable = usableParts();
    switch (part) {
    case ScrollerPart::DecrementLine: return a.decStart < 0 ? gfx::Rect() : span(a.decStart, thick);
    case ScrollerPart::IncrementLine: return a.incStart < 0 ? gfx::Rect() : span(a.incStart, thick);
    case ScrollerPart::KnobSlot: return span(a.slotStart, slot);
    case ScrollerPart::Knob: return usable ? span(knobStart, knobLen) : gfx::Rect();
    case ScrollerPart::DecrementPage: return usable ? span(a.slotStart, knobStart - a.slotStart) : gfx::Rect();
    case ScrollerPart::IncrementPage:
        return usable ? span(knobStart + knobLen, a.slotEnd - knobStart - knobLen) : gfx::Rect();
    default: return {};
    }
}

ScrollerPart Scroller::testPart(gfx::Point p) const {
    for (auto part : {ScrollerPart::Knob, ScrollerPart::DecrementLine, ScrollerPart::IncrementLine,
                      ScrollerPart::DecrementPage, ScrollerPart::IncrementPage, ScrollerPart::KnobSlot})
        if (rectForPart(part).containsPoint(p, isFlipped())) return part;
    return ScrollerPart::NoPart;
}

void Scroller::drawKnobSlot(gfx::GraphicsContext& ctx) {
    ctx.setFillColor(gfx::Color::calibratedRGB(0.88, 0.88, 0.88));
    ctx.fillRect(rectForPart(ScrollerPart::KnobSlot));
}

void Scroller::drawKnob(gfx::GraphicsContext& ctx) {
    gfx::Rect k = rectForPart(ScrollerPart::Knob);
    if (k.isEmpty()) return;
    ctx.setFillColor(gfx::Color::calibratedRGB(0.6, 0.6, 0.6));
    ctx.fillRect(k.inset(2, 2));
}

void Scroller::drawArrow(gfx::GraphicsContext& ctx, ScrollerPart which, bool highlighted) {
    gfx::Rect r = rectForPart(which);
    if (r.isEmpty()) return;
    ctx.setFillColor(highlighted ? gfx::Color::calibratedRGB(0.7, 0.7, 0.7) : gfx::Color::calibratedRGB(0.94, 0.94, 0.94));
    ctx.fillRect(r);
    ctx.setFillColor(gfx::Color::calibratedRGB(0.6, 0.6, 0.6));
    ctx.frameRect(r);
    // A small triangle pointing away from the slot.
    gfx::Path tri;
    double cx = r.midX(), cy = r.midY(), s = std::min(r.width(), r.height()) / 4;
    bool dec = which == ScrollerPart::DecrementLine;
    if (isVertical()) {  // flipped: smaller y is up
        double tip = dec ? cy - s : cy + s, base = dec ? cy + s : cy - s;
        tri.moveTo({cx, tip});
        tri.lineTo({cx - s, base});
        tri.lineTo({cx + s, base});
    } else {
        double tip = dec ? cx - s : cx + s, base = dec ? cx + s : cx - s;
        tri.moveTo({tip, cy});
        tri.lineTo({base, cy - s});
        tri.lineTo({base, cy + s});
    }
    tri.close();
    ctx.setFillColor(gfx::Color::calibratedRGB(0.3, 0.3, 0.3));
    ctx.fillPath(tri);
}

void Scroller::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    drawKnobSlot(ctx);
    drawArrow(ctx, ScrollerPart::DecrementLine, pressedPart_ == ScrollerPart::DecrementLine);
    drawArrow(ctx, ScrollerPart::IncrementLine, pressedPart_ == ScrollerPart::IncrementLine);
    if (isEnabled()) drawKnob(ctx);
}

void Scroller::mouseDown(Event& e) {
    if (!isEnabled()) return;
    auto self = sharedAs<Scroller>();
    gfx::Point p = convertPointFromView(e.locationInWindow(), nullptr);
    ScrollerPart part = testPart(p);
    if (part == ScrollerPart::Knob) trackKnob(e);
    else if (part != ScrollerPart::NoPart && part != ScrollerPart::KnobSlot) trackScrollButtons(e);
}

void Scroller::trackKnob(Event& e) {
    bool vertical = isVertical();
    MouseTracking tracking(*this);
    gfx::Point p = tracking.locationInView(e);
    gfx::Rect knob = rectForPart(ScrollerPart::Knob);
    gfx::Rect slot = rectForPart(ScrollerPart::KnobSlot);
    double grab = vertical ? p.y - knob.y() : p.x - knob.x();
    double travel = vertical ? slot.height() - knob.height() : slot.width() - knob.width();
    hitPart_ = ScrollerPart::Knob;
    tracking.run([&](Event& ev) {
        if (ev.type() != EventType::LeftMouseDragged) return MouseTracking::Step::Continue;
        gfx::Point q = tracking.locationInView(ev);
        double pos = (vertical ? q.y - slot.y() : q.x - slot.x()) - grab;
        double v = travel > 0 ? pos / travel : 0;
        double before = value_;
        setValue(v);
        if (value_ != before) sendAction(action(), target());
        return MouseTracking::Step::Continue;
    });
    hitPart_ = ScrollerPart::NoPart;
}

// Line and page presses act at once, then repeat after a delay for as long as the mouse stays
// down over the part pressed.
void Scroller::trackScrollButtons(Event& e) {
    MouseTracking tracking(*this);
    gfx::Point p = tracking.locationInView(e);
    ScrollerPart part = testPart(p);
    hitPart_ = part;
    pressedPart_ = part;
    setNeedsDisplay(true);
    sendAction(action(), target());
    gfx::Point mouse = p;
    tracking.setEventMask(mask::Periodic).setPeriodic(kRepeatDelay, kRepeatInterval);
    tracking.run([&](Event& ev) {
        if (ev.type() == EventType::LeftMouseDragged) {
            mouse = tracking.locationInView(ev);
        } else if (ev.type() == EventType::Periodic && testPart(mouse) == part) {
            // A page press stops once the knob has come to the mouse.
            hitPart_ = part;
            sendAction(action(), target());
        }
        return MouseTracking::Step::Continue;
    });
    hitPart_ = ScrollerPart::NoPart;
    pressedPart_ = ScrollerPart::NoPart;
    setNeedsDisplay(true);
}

}  // namespace ui
