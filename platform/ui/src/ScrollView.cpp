#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "core/NotificationCenter.h"
#include "gfx/GraphicsContext.h"
#include "ui/Application.h"
#include "ui/Coder.h"
#include "ui/MouseTracking.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace ui {

// --- Scroller ------------------------------------------------------------------------------------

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

// --- ClipView ------------------------------------------------------------------------------------

bool ClipView::isFlipped() const { return document_ ? document_->isFlipped() : false; }

void ClipView::setDocumentView(const std::shared_ptr<View>& v) {
    if (document_ == v) return;
    if (document_) {
        core::NotificationCenter::defaultCenter().removeObserver(this, kViewFrameDidChangeNotification);
        document_->removeFromSuperview();
    }
    document_ = v;
    if (!v) return;
    addSubview(v);
    v->setPostsFrameChangedNotifications(true);
    std::weak_ptr<ClipView> weak = sharedAs<ClipView>();
    core::NotificationCenter::defaultCenter().addObserver(this, kViewFrameDidChangeNotification, v,
                                                          [weak](const core::Notification&) {
        if (auto c = weak.lock()) c->scrollToPoint(c->bounds().origin);
    });
    setBoundsOrigin(constrainScrollPoint(isFlipped() ? v->frame().origin
                                                     : gfx::Point{v->frame().x(), v->frame().maxY() - bounds().height()}));
    if (auto sv = std::dynamic_pointer_cast<ScrollView>(superview())) sv->reflectScrolledClipView(*this);
}

gfx::Point ClipView::constrainScrollPoint(gfx::Point p) const {
    if (!document_) return {0, 0};
    gfx::Rect d = document_->frame();
    double maxX = std::max(d.minX(), d.maxX() - bounds().width());
    double maxY = std::max(d.minY(), d.maxY() - bounds().height());
    return {std::clamp(p.x, d.minX(), maxX), std::clamp(p.y, d.minY(), maxY)};
}

void ClipView::scrollToPoint(gfx::Point p) {
    setBoundsOrigin(constrainScrollPoint(p));
    if (auto sv = std::dynamic_pointer_cast<ScrollView>(superview())) sv->reflectScrolledClipView(*this);
}

gfx::Rect ClipView::documentVisibleRect() const {
    if (!document_) return {};
    return document_->convertRectFromView(bounds(), this).intersection(document_->bounds());
}

void ClipView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    if (!drawsBackground_) return;
    ctx.setFillColor(background_);
    ctx.fillRect(dirty);
}

// --- ScrollView ----------------------------------------------------------------------------------

bool ScrollView::initWithFrame(const gfx::Rect& frame) {
    if (!View::initWithFrame(frame)) return false;
    auto clip = core::make<ClipView>(gfx::Rect{0, 0, frame.width(), frame.height()});
    if (!clip) return false;
    setContentView(clip);
    return true;
}

bool ScrollView::initWithCoder(Coder& c) {
    if (!View::initWithCoder(c)) return false;
    auto clip = core::make<ClipView>(gfx::Rect{0, 0, frame().width(), frame().height()});
    if (!clip) return false;
    setContentView(clip);
    if (c.has("hasVerticalScroller")) setHasVerticalScroller(c.boolean("hasVerticalScroller"));
    if (c.has("hasHorizontalScroller")) setHasHorizontalScroller(c.boolean("hasHorizontalScroller"));
    if (c.has("autohidesScrollers")) setAutohidesScrollers(c.boolean("autohidesScrollers"));
    if (c.has("borderType")) setBorderType(int(c.integer("borderType")));
    return true;
}

const core::SelectorTable& ScrollView::selectorTable() const {
    static const core::SelectorTable table(View::selectorTable(), {
        {core::sel("scrollerMoved:"), core::method<&ScrollView::scrollerMoved>()},
    });
    return table;
}

void ScrollView::setContentView(const std::shared_ptr<ClipView>& clip) {
    if (clip_ == clip) return;
    if (clip_) clip_->removeFromSuperview();
    clip_ = clip;
    if (clip_) addSubview(clip_);
    tile();
}

void ScrollView::setDocumentView(const std::shared_ptr<View>& v) {
    if (!clip_) return;
    clip_->setDocumentView(v);
    tile();
}

static std::shared_ptr<Scroller> makeScroller(ScrollView& sv) {
    auto s = core::make<Scroller>(gfx::Rect{0, 0, Scroller::scrollerWidth(), 100});
    if (!s) return nullptr;
    s->setTarget(sv.shared_from_this());
    s->setAction(core::sel("scrollerMoved:"));
    return s;
}

void ScrollView::setVerticalScroller(const std::shared_ptr<Scroller>& s) {
    if (vertical_) vertical_->removeFromSuperview();
    vertical_ = s;
    if (s) {
        s->setTarget(shared_from_this());
        s->setAction(core::sel("scrollerMoved:"));
        if (hasVertical_) addSubview(s);
    }
    tile();
}

void ScrollView::setHorizontalScroller(const std::shared_ptr<Scroller>& s) {
    if (horizontal_) horizontal_->removeFromSuperview();
    horizontal_ = s;
    if (s) {
        s->setTarget(shared_from_this());
        s->setAction(core::sel("scrollerMoved:"));
        if (hasHorizontal_) addSubview(s);
    }
    tile();
}

void ScrollView::setHasVerticalScroller(bool b) {
    hasVertical_ = b;
    if (b && !vertical_) vertical_ = makeScroller(*this);
    if (vertical_) {
        if (b && vertical_->superview().get() != this) addSubview(vertical_);
        if (!b) vertical_->removeFromSuperview();
    }
    tile();
}

void ScrollView::setHasHorizontalScroller(bool b) {
    hasHorizontal_ = b;
    if (b && !horizontal_) {
        horizontal_ = makeScroller(*this);
        if (horizontal_) horizontal_->setFrameSize({100, Scroller::scrollerWidth()});
    }
    if (horizontal_) {
        if (b && horizontal_->superview().get() != this) addSubview(horizontal_);
        if (!b) horizontal_->removeFromSuperview();
    }
    tile();
}

gfx::Size ScrollView::contentSize() const {
    double inset = border_ ? 1 : 0;
    double w = frame().width() - 2 * inset - (hasVertical_ ? Scroller::scrollerWidth() : 0);
    double h = frame().height() - 2 * inset - (hasHorizontal_ ? Scroller::scrollerWidth() : 0);
    return {std::max(0.0, w), std::max(0.0, h)};
}

// Scroll views lay out top-down: the vertical scroller on the right, the horizontal one along
// the bottom, the clip view in what remains.
void ScrollView::tile() {
    if (!clip_) return;
    double inset = border_ ? 1 : 0;
    gfx::Rect inner = bounds().inset(inset, inset);
    double sw = Scroller::scrollerWidth();
    gfx::Size doc = documentView() ? documentView()->frame().size : gfx::Size();
    bool showV = hasVertical_ && vertical_;
    bool showH = hasHorizontal_ && horizontal_;
    if (autohides_) {
        showV = showV && doc.height > inner.height() - (showH ? sw : 0);
        showH = showH && doc.width > inner.width() - (showV ? sw : 0);
    }
    if (vertical_) vertical_->setHidden(!showV);
    if (horizontal_) horizontal_->setHidden(!showH);
    double cw = std::max(0.0, inner.width() - (showV ? sw : 0));
    // This view is unflipped: the clip view's top edge meets the top of the inner rectangle,
    // or the bottom of a table's header row above it.
    double top = inner.maxY();
    auto table = std::dynamic_pointer_cast<TableView>(documentView());
    auto header = table ? table->headerView() : nullptr;
    if (header) {
        double hh = header->frame().height();
        if (header->superview().get() != this) addSubview(header);
        header->setFrame({inner.x(), top - hh, cw, hh});
        if (auto corner = table->cornerView()) {
            if (showV) {
                if (corner->superview().get() != this) addSubview(corner);
                corner->setFrame({inner.x() + cw, top - hh, sw, hh});
            } else {
                corner->removeFromSuperview();
            }
        }
        top -= hh;
    }
    double ch = std::max(0.0, top - inner.y() - (showH ? sw : 0));
    clip_->setFrame({inner.x(), top - ch, cw, ch});
    if (showV) vertical_->setFrame({inner.x() + cw, top - ch, sw, ch});
    if (showH) horizontal_->setFrame({inner.x(), inner.y(), cw, sw});
    if (table) table->tile();
    clip_->scrollToPoint(clip_->bounds().origin);
}

void ScrollView::reflectScrolledClipView(ClipView& clip) {
    auto doc = clip.documentView();
    if (auto table = std::dynamic_pointer_cast<TableView>(doc))
        if (auto header = table->headerView()) header->setBoundsOrigin({clip.bounds().x(), 0});
    gfx::Rect d = doc ? doc->frame() : gfx::Rect();
    gfx::Rect b = clip.bounds();
    if (vertical_) {
        double range = d.height() - b.height();
        vertical_->setKnobProportion(d.height() > 0 ? std::min(1.0, b.height() / d.height()) : 1.0);
        double fromTop = clip.isFlipped() ? b.y() - d.y() : d.maxY() - b.maxY();
        vertical_->setValue(range > 0 ? fromTop / range : 0);
        vertical_->setEnabled(range > 0);
    }
    if (horizontal_) {
        double range = d.width() - b.width();
        horizontal_->setKnobProportion(d.width() > 0 ? std::min(1.0, b.width() / d.width()) : 1.0);
        horizontal_->setValue(range > 0 ? (b.x() - d.x()) / range : 0);
        horizontal_->setEnabled(range > 0);
    }
}

void ScrollView::scrollerMoved(const std::shared_ptr<Scroller>& s) {
    if (!s || !clip_ || !documentView()) return;
    gfx::Rect d = documentView()->frame();
    gfx::Rect b = clip_->bounds();
    bool vertical = s == vertical_;
    double visible = vertical ? b.height() : b.width();
    double step = 0;
    switch (s->hitPart()) {
    case ScrollerPart::DecrementLine: step = -lineScroll_; break;
    case ScrollerPart::IncrementLine: step = lineScroll_; break;
    case ScrollerPart::DecrementPage: step = -std::max(1.0, visible - pageScroll_); break;
    case ScrollerPart::IncrementPage: step = std::max(1.0, visible - pageScroll_); break;
    default: break;
    }
    gfx::Point o = b.origin;
    if (vertical) {
        double range = d.height() - b.height();
        if (step == 0) {
            double fromTop = s->value() * range;
            o.y = clip_->isFlipped() ? d.y() + fromTop : d.maxY() - b.height() - fromTop;
        } else {
            o.y += clip_->isFlipped() ? step : -step;
        }
    } else {
        double range = d.width() - b.width();
        o.x = step == 0 ? d.x() + s->value() * range : o.x + step;
    }
    clip_->scrollToPoint(o);
}

void ScrollView::setFrame(const gfx::Rect& f) {
    View::setFrame(f);
    tile();
}

void ScrollView::resizeSubviewsWithOldSize(gfx::Size) { tile(); }

// A wheel notch (delta 1) scrolls one line: positive deltaY towards the top, positive deltaX
// towards the left. A wheel that cannot move this view goes on to the enclosing one.
void ScrollView::scrollWheel(Event& e) {
    if (!clip_ || !documentView()) return View::scrollWheel(e);
    gfx::Point before = clip_->bounds().origin;
    gfx::Point o = before;
    o.x -= e.deltaX() * lineScroll_;
    o.y += clip_->isFlipped() ? -e.deltaY() * lineScroll_ : e.deltaY() * lineScroll_;
    clip_->scrollToPoint(o);
    if (clip_->bounds().origin == before) View::scrollWheel(e);
}

void ScrollView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    if (border_) {
        ctx.setFillColor(gfx::Color::calibratedRGB(0.55, 0.55, 0.55));
        ctx.frameRect(bounds());
    }
}

}  // namespace ui
