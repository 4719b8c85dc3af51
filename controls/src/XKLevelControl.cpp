/*
 * A view with a level bar and up to three triangular knobs that are dragged along it. Drawing and
 * hit testing build the same triangle from a knob's value, and a press on one starts a tracking
 * loop that turns the pointer's x back into a value. Knobs 0 and 1 limit each other, and the third
 * lies between them and keeps its relative place when either is dragged. adjustMinMaxValue derives
 * these limits from the current values.
 */
#include "controls/XKLevelControl.h"

#include <algorithm>

#include "core/Bundle.h"
#include "gfx/GraphicsContext.h"
#include "ui/ClassRegistry.h"
#include "ui/MouseTracking.h"

const float kKnobWidth = 16.0f;
const float kKnobHeight = 8.0f;
const char* const xkLevelControlKnobAttributeFillColor = "xkLevelControlKnobAttributeFillColor";
const char* const xkLevelControlKnobAttributeStrokeColor = "xkLevelControlKnobAttributeStrokeColor";
const char* const xkLevelControlKnobAttributeMinValue = "xkLevelControlKnobAttributeMinValue";
const char* const xkLevelControlKnobAttributeMaxValue = "xkLevelControlKnobAttributeMaxValue";
const char* const xkLevelControlKnobAttributeValue = "xkLevelControlKnobAttributeValue";

namespace {
ui::RegisterClass<XKLevelControl> registerLevelControl("XKLevelControl");

constexpr const char* kGradationBarImageFileName = "HistogramBar";

XKLevelKnob makeKnob(gfx::Color fill, double value) {
    auto k = std::make_shared<XKLevelKnobAttributes>();
    k->fillColor = fill;
    k->strokeColor = gfx::Color::black();
    k->minValue = 0.0;
    k->maxValue = 1.0;
    k->value = value;
    return k;
}

// Which side of the edge a-b the point p lies on.
double side(gfx::Point a, gfx::Point b, gfx::Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }
}  // namespace

bool XKLevelControl::initWithFrame(const gfx::Rect& frame) {
    if (!ui::View::initWithFrame(frame)) return false;
    levelBarStyle_ = 0;
    knobs_.clear();
    gradationBarImage_.reset();
    // Without this picture the gradation style draws no bar, and levelBarRect gives it no height.
    if (auto path = core::Bundle::mainBundle()->pathForResource(kGradationBarImageFileName, "tiff"))
        gradationBarImage_ = gfx::Image::fromFile(*path);
    return true;
}

void XKLevelControl::createKnobWithCount(int n) {
    // A count above 3 leaves the present knobs alone; a lower one makes at least the black knob.
    if (n > 3) return;
    knobs_.clear();
    // The order matters, because the other methods take index 0 as the lower end, 1 as the upper
    // end and 2 as the one between.
    knobs_.push_back(makeKnob(gfx::Color::black(), 0.0));
    if (n > 1) knobs_.push_back(makeKnob(gfx::Color::white(), 1.0));
    if (n == 3) knobs_.push_back(makeKnob(gfx::Color::calibratedRGB(0.5, 0.5, 0.5), 0.5));
}

void XKLevelControl::setValue(double value, std::size_t index, bool adjustKnobs) {
    // The value is stored without being held to the knob's range, and an index with no knob is
    // ignored.
    if (index < knobs_.size()) knobs_[index]->value = value;
    if (adjustKnobs) adjustMinMaxValue();
}

double XKLevelControl::valueOfKnobAtIndex(std::size_t index) const { return index < knobs_.size() ? knobs_[index]->value : 0.0; }

void XKLevelControl::setAttributes(const XKLevelKnob& attributes, std::size_t index) {
    // The caller's object itself is stored, not a copy, so later changes to it show here, and a
    // drag changes it in turn.
    if (attributes && index < knobs_.size()) knobs_[index] = attributes;
}

XKLevelKnob XKLevelControl::attributesOfKnobAtIndex(std::size_t index) const {
    return index < knobs_.size() ? knobs_[index] : nullptr;
}

// With values 0.2, 0.9 and 0.5 the ranges become 0 to 0.9, 0.2 to 1, and 0.2 to 0.9. A knob that
// does not exist counts as the end of the scale, 0 or 1.
void XKLevelControl::adjustMinMaxValue() {
    const double b = knobs_.empty() ? 0.0 : knobs_[0]->value;
    const double w = knobs_.size() < 2 ? 1.0 : knobs_[1]->value;
    if (knobs_.size() > 0) {
        knobs_[0]->minValue = 0.0;
        knobs_[0]->maxValue = w;
    }
    if (knobs_.size() > 1) {
        knobs_[1]->minValue = b;
        knobs_[1]->maxValue = 1.0;
    }
    if (knobs_.size() > 2) {
        knobs_[2]->minValue = b;
        knobs_[2]->maxValue = w;
    }
}

gfx::Rect XKLevelControl::levelBarRect() const {
    const double h = levelBarStyle_ == 2 && gradationBarImage_ ? gradationBarImage_->size().height : 0.0;
    // The bar is inset by half a knob on each side, so a knob at either end stays within the view.
    // A view 216 wide has a bar from 8 to 208.
    return {8.0, 0.0, frame().width() - kKnobWidth, h};
}

gfx::Path XKLevelControl::bezierPathWithKnobAttributes(const XKLevelKnobAttributes& knob) const {
    const gfx::Rect B = levelBarRect();
    // The tip touches the bar's edge at the knob's value: on a bar from 8 to 208, a value of 0.5
    // puts it at 108 and the base from 100 to 116.
    const gfx::Point apex{knob.value * B.width() + B.x(), B.y() + B.height()};
    gfx::Path p;
    p.moveTo(apex);
    p.lineTo({apex.x - kKnobHeight, apex.y + kKnobHeight});
    p.lineTo({apex.x - kKnobHeight + kKnobWidth, apex.y + kKnobHeight});
    p.close();
    p.setLineWidth(1.0);
    return p;
}

std::size_t XKLevelControl::findKnobWithPoint(gfx::Point p) const {
    // Where knobs overlap, the lowest index is taken.
    for (std::size_t i = 0; i < knobs_.size(); ++i) {
        const gfx::Path path = bezierPathWithKnobAttributes(*knobs_[i]);
        // Relies on the path starting with its three corners in order, as
        // bezierPathWithKnobAttributes adds them.
        const auto& e = path.elements();
        const gfx::Point a = e[0].point, b = e[1].point, c = e[2].point;
        const double s1 = side(a, b, p), s2 = side(b, c, p), s3 = side(c, a, p);
        const bool hasNeg = s1 < 0 || s2 < 0 || s3 < 0, hasPos = s1 > 0 || s2 > 0 || s3 > 0;
        // A point inside lies on the same side of all three edges. A zero means it is on an edge,
        // which counts as a hit.
        if (!(hasNeg && hasPos)) return i;
    }
    return kNotFound;
}

void XKLevelControl::mouseDown(ui::Event& e) {
    const gfx::Point p = convertPointFromView(e.locationInWindow(), nullptr);
    const std::size_t i = findKnobWithPoint(p);
    if (i != kNotFound) trackMouseDraggingKnobAtIndex(i, e);
}

// The reverse of the tip's position in bezierPathWithKnobAttributes. The result is not limited to
// 0 to 1; the drag does that.
double XKLevelControl::valueAtX(double x) const {
    const gfx::Rect B = levelBarRect();
    const double L = B.x(), R = B.x() + B.width();
    // A bar of no width: the value goes past any range, to the knob's highest.
    return L == R ? R : (x - L) / (R - L);
}

void XKLevelControl::trackMouseDraggingKnobAtIndex(std::size_t i, ui::Event&) {
    if (i >= knobs_.size()) return;
    // Keeps the control alive while the tracking loop below runs.
    auto self = sharedAs<XKLevelControl>();
    const XKLevelKnob knob = knobs_[i];
    // The range is read once, at the start of the drag.
    const double lo = float(knob->minValue.value_or(0.0)), hi = float(knob->maxValue.value_or(1.0));
    float g = 0.0f;
    // The third knob's place between the other two, as a fraction. With 0.2, 0.8 and 0.35 it is
    // 0.25, and dragging the first to 0.4 moves the third to 0.5. Taken once before the drag, it
    // survives the two ends meeting on the way. If they are equal at the start it stays 0, which
    // avoids a division by zero.
    if (knobs_.size() >= 3 && knobs_[0]->value != knobs_[1]->value)
        g = float((knobs_[2]->value - knobs_[0]->value) / (knobs_[1]->value - knobs_[0]->value));
    ui::MouseTracking tracking(*this);
    tracking.setEventMask(ui::maskFor(ui::EventType::LeftMouseDown) | ui::maskFor(ui::EventType::RightMouseDown));
    tracking.run([&](ui::Event& ev) {
        if (ev.type() == ui::EventType::LeftMouseUp || ev.type() == ui::EventType::RightMouseDown) return ui::MouseTracking::Step::Stop;
        // std::clamp needs its upper bound to be no lower than the lower one, hence the max.
        const double v = std::clamp(valueAtX(tracking.locationInView(ev).x), lo, std::max(lo, hi));
        setValue(v, i, false);
        if (knobs_.size() > 2 && i <= 1) {
            const double b = knobs_[0]->value, w = knobs_[1]->value;
            setValue(b + (w - b) * g, 2);
        }
        setNeedsDisplay(true);
        return ui::MouseTracking::Step::Continue;
    });
    // The dragged knob was set with adjustment off, so its neighbours' limits are brought up to
    // its final value here.
    adjustMinMaxValue();
}

void XKLevelControl::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    // Any other style shows the knobs without a bar.
    if (levelBarStyle_ == 1) drawLevelBarStyleLineInRect(ctx);
    else if (levelBarStyle_ == 2) drawLevelBarStyleGradationInRect(ctx);
    for (const auto& k : knobs_) drawKnobWithAttributes(ctx, *k);
}

void XKLevelControl::drawKnobWithAttributes(gfx::GraphicsContext& ctx, const XKLevelKnobAttributes& knob) const {
    // Restores the context, so one knob's colours do not carry over to what is drawn next.
    gfx::GraphicsStateSaver saver(ctx);
    const gfx::Path path = bezierPathWithKnobAttributes(knob);
    if (knob.fillColor) {
        ctx.setFillColor(*knob.fillColor);
        ctx.fillPath(path);
    }
    if (knob.strokeColor) {
        ctx.setStrokeColor(*knob.strokeColor);
        ctx.strokePath(path);
    }
}

void XKLevelControl::drawLevelBarStyleLineInRect(gfx::GraphicsContext& ctx) const {
    const gfx::Rect B = levelBarRect();
    gfx::GraphicsStateSaver saver(ctx);
    // Without antialiasing the thin line stays sharp and is not spread over two rows of pixels.
    ctx.setAntialias(false);
    ctx.setStrokeColor(gfx::Color::black());
    gfx::Path line;
    line.moveTo({B.x(), B.y() + 1.0});
    line.lineTo({B.x() + B.width() - 1.0, B.y() + 1.0});
    line.setLineWidth(1.0);
    ctx.strokePath(line);
}

// The gradation image is drawn as a flipped image in this flipped view, so it appears upright.
void XKLevelControl::drawLevelBarStyleGradationInRect(gfx::GraphicsContext& ctx) const {
    if (gradationBarImage_) ctx.drawInRect(gradationBarImage_, levelBarRect(), {}, gfx::CompositeOp::SourceOver, 1.0, true);
}
