/*
 * Draws a scroller from skin pictures and tracks which part lies under the pointer.
 * handleSkinChanged() fills the table with names built from arrangement, part and state;
 * drawRect() composes the slot and arrows offscreen, then drawKnob() adds the knob. The tracking
 * rectangles carry the part's code, which ends up in mouseOnPart_ and, on a press, in
 * mouseDownPart_, and partState() turns these into a picture state. When the knob or the layout
 * moves, the rectangles must be installed again, or hovering answers at the old place.
 */
#include "controls/XKScroller.h"

#include "XKSkinFramework/XKSkinInfo.h"
#include "gfx/Canvas.h"
#include "ui/ClassRegistry.h"
#include "ui/Window.h"

namespace {
ui::RegisterClass<XKScroller> registerScroller("XKScroller");

using Part = ui::ScrollerPart;

constexpr const char* kStates[] = {"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};
constexpr const char* kArrangements[] = {"_SEPARATED", "_GETHERED"};

// Both page areas light the whole slot.
int hoverPartOf(const core::Value& userData) {
    // Codes 1 and 3 become 6, the code partState() compares for the slot; a missing number becomes
    // 0, the value for no part lit.
    const auto code = userData.toInteger().value_or(0);
    return code == 1 || code == 3 ? 6 : int(code);
}

// The lower-left corner, in the upright offscreen of height h, of a rectangle of a flipped view.
gfx::Rect upright(gfx::Rect r, double h) {
    r.origin.y = h - r.y() - r.height();
    return r;
}

double widthOf(const gfx::ImagePtr& i) { return i ? i->size().width : 0; }
double heightOf(const gfx::ImagePtr& i) { return i ? i->size().height : 0; }

void stretch(gfx::GraphicsContext& ctx, const gfx::ImagePtr& image, const gfx::Rect& into) {
    if (image) ctx.drawInRect(image, into, {}, gfx::CompositeOp::SourceOver, 1.0);
}
void place(gfx::GraphicsContext& ctx, const gfx::ImagePtr& image, gfx::Point at) {
    if (image) ctx.compositeToPoint(image, at, gfx::CompositeOp::SourceOver);
}
}  // namespace

XKScroller::~XKScroller() { removeAllTrackingRects(); }

bool XKScroller::initWithFrame(const gfx::Rect& frame) {
    if (!ui::Scroller::initWithFrame(frame)) return false;
    skinKey_.reset();
    skins_.reset();
    scrollerWidth_ = ui::Scroller::scrollerWidth();
    // A square frame counts as horizontal; the drawing and the hover test both rely on this
    // choice.
    horizontal_ = frame.height() <= frame.width();
    // -1 stands for no tracking rectangle.
    incButtonTag_ = incSlotTag_ = decButtonTag_ = decSlotTag_ = knobButtonTag_ = -1;
    pantherLib_ = true;
    follow();
    return true;
}

void XKScroller::handleSkinChanged(const core::Notification& n) {
    skins_.reset();
    if (!skinKey_) return;
    XKSkinTable t;
    const std::string& K = *skinKey_;
    const bool vertical = K == "ZOR_IDC_VSCRL";
    if ((vertical || K == "ZOR_IDC_HSCRL") && pantherLib_) {
        auto info = xkskin::infoOf(n);
        const XKSkinInfo* i = info.get();
        const std::string up = vertical ? "_UP" : "_LEFT", down = vertical ? "_DOWN" : "_RIGHT";
        const std::string top = vertical ? "_TOP" : "_LEFT", bottom = vertical ? "_BOTTOM" : "_RIGHT";
        const std::string cap = vertical ? "ZOR_IDC_VSCRL_PSAME_UP_RAIL_1_NORMAL" : "ZOR_IDC_HSCRL_PSAME_LEFT_RAIL_1_NORMAL";
        for (const std::string S : kStates)
            for (const std::string A : kArrangements) {
                // A vertical scroller reads K + "_PSAME_UP_BTN_2_HOVER" into
                // "_SEPARATED_UP_BTN_HOVER" and again into "_GETHERED_UP_BTN_HOVER": the source
                // does not depend on the arrangement, only the table's name does.
                xkskin::load(t, i, K + "_PSAME" + up + "_BTN_2" + S, A + up + "_BTN" + S);
                xkskin::load(t, i, K + "_JSPRT" + down + "_BTN_2" + S, A + down + "_BTN" + S);
                // One cap picture serves three states. None is stored for a disabled scroller,
                // whose rail is then drawn without a cap.
                if (S != "_DISABLE") xkskin::load(t, i, cap, A + top + "_RAIL" + S);
                xkskin::load(t, i, K + "_MAC" + top + "_BAR" + S, A + top + "_BAR" + S);
                // A rail without a picture for this state borrows the normal one, so the slot does
                // not vanish on hover or press.
                if (!xkskin::load(t, i, K + "_MAC_RAIL" + S, A + bottom + "_RAIL" + S))
                    xkskin::load(t, i, K + "_MAC_RAIL_NORMAL", A + bottom + "_RAIL" + S);
                xkskin::load(t, i, K + "_MAC" + bottom + "_BAR" + S, A + bottom + "_BAR" + S);
                if (!xkskin::load(t, i, K + "_MAC_RAIL" + S, A + "_CENTER_RAIL" + S))
                    xkskin::load(t, i, K + "_MAC_RAIL_NORMAL", A + "_CENTER_RAIL" + S);
                xkskin::load(t, i, K + "_MAC_CENTER_RAIL_NOTCH" + S, A + "_CENTER_RAIL_NOTCH" + S);
                xkskin::load(t, i, K + "_MAC_CENTER_BAR" + S, A + "_CENTER_BAR" + S);
                xkskin::load(t, i, K + "_MAC_CENTER_BAR_NOTCH" + S, A + "_CENTER_BAR_NOTCH" + S);
            }
    }
    skins_ = std::move(t);
    setNeedsDisplay(true);
}

ui::ScrollArrowPosition XKScroller::arrowsPosition() const {
    // Told from the geometry: a slot starting within 10 of the origin on both axes leaves no room
    // for an arrow before it. A horizontal slot at x = 0 means together, at x = 16 apart.
    const gfx::Rect slot = rectForPart(Part::KnobSlot);
    return slot.x() < 10.0 && slot.y() < 10.0 ? kArrowsTogether : kArrowsApart;
}

gfx::Rect XKScroller::rectForPartWithJaguar(Part part) const {
    gfx::Rect r = rectForPart(part);
    auto setAxis = [&](gfx::Rect& rect, double start, double length) {
        if (horizontal_) {
            rect.origin.x = start;
            rect.size.width = length;
        } else {
            rect.origin.y = start;
            rect.size.height = length;
        }
    };
    const auto start = [&](const gfx::Rect& rect) { return horizontal_ ? rect.x() : rect.y(); };
    const auto length = [&](const gfx::Rect& rect) { return horizontal_ ? rect.width() : rect.height(); };
    if (part == Part::IncrementLine) {
        // The increment arrow keeps the last 16 of its rectangle; the decrement arrow gets 14
        // right behind the slot. A slot from 0 to 150 puts the latter at 150 to 164.
        setAxis(r, start(r) + length(r) - 16.0, 16.0);
    } else if (part == Part::DecrementLine) {
        const gfx::Rect slot = rectForPart(Part::KnobSlot);
        setAxis(r, start(slot) + length(slot), 14.0);
    }
    return r;
}

int& XKScroller::tagOf(Part part) {
    switch (part) {
    case Part::DecrementPage: return decSlotTag_;
    case Part::Knob: return knobButtonTag_;
    case Part::IncrementPage: return incSlotTag_;
    case Part::DecrementLine: return decButtonTag_;
    // Codes outside the five parts land here too, so callers check for 1 to 5 first.
    default: return incButtonTag_;
    }
}

int XKScroller::trackingTag(Part part) const {
    const int code = int(part);
    if (code < 1 || code > 5) return -1;
    return const_cast<XKScroller*>(this)->tagOf(part);
}

// Replaces the part's tracking rectangle: the old one is removed before the new one is added, and
// the tag is -1 in between. An empty part gets none. The code passed as user data comes back in
// mouseEntered() and mouseExited().
void XKScroller::setUpTrackRectangle(Part part) {
    const gfx::Rect r = pantherLib_ ? rectForPart(part) : rectForPartWithJaguar(part);
    const int code = int(part);
    if (!window() || code < 1 || code > 5) return;
    int& tag = tagOf(part);
    if (tag != -1) removeTrackingRect(tag);
    tag = -1;
    if (r.width() != 0 && r.height() != 0) {
        const int added = addTrackingRect(r, sharedAs<XKScroller>(), core::Value(std::int64_t(code)), false);
        // A result that is not positive is stored as -1, so a single value means none.
        tag = added > 0 ? added : -1;
    }
}

void XKScroller::removeAllTrackingRects() {
    for (int* tag : {&incButtonTag_, &incSlotTag_, &decButtonTag_, &decSlotTag_, &knobButtonTag_}) {
        // Removal needs the window; without one the tags are merely forgotten.
        if (*tag != -1 && window()) removeTrackingRect(*tag);
        *tag = -1;
    }
}

void XKScroller::installAll(std::initializer_list<Part> order) {
    for (Part p : order) setUpTrackRectangle(p);
}

void XKScroller::resizeWithOldSuperviewSize() {
    installAll({Part::Knob, Part::DecrementLine, Part::IncrementLine, Part::DecrementPage, Part::IncrementPage});
}

void XKScroller::setupWithScroller(const ui::Scroller& other) {
    if (auto mine = cell(); mine && other.cell()) mine->setControlSize(other.cell()->controlSize());
    setArrowsPosition(other.arrowsPosition());
    // The base setter is named outright to skip this class's own setValue(); setKnobProportion()
    // below then installs the knob's rectangle once, with value and proportion both in place.
    ui::Scroller::setValue(other.value());
    setKnobProportion(other.knobProportion());
    setEnabled(other.isEnabled());
}

// Disabled wins over pushed, and pushed over hover, so a pressed part stays pushed while the
// pointer rests on it.
std::string XKScroller::partState(Part part) const {
    if (!isEnabled()) return "_DISABLE";
    if (mouseDownPart_ == int(part)) return "_PUSHED";
    if (mouseOnPart_ == int(part)) return "_HOVER";
    return "_NORMAL";
}

void XKScroller::setValue(double v) {
    ui::Scroller::setValue(v);
    setUpTrackRectangle(Part::Knob);
}

void XKScroller::setKnobProportion(double p) {
    ui::Scroller::setKnobProportion(p);
    setUpTrackRectangle(Part::Knob);
}

void XKScroller::mouseEntered(ui::Event& e) {
    mouseOnPart_ = hoverPartOf(e.userData());
    setNeedsDisplay(true);
}

void XKScroller::mouseExited(ui::Event& e) {
    // Leaving a part clears the mark only if it is still the current one: when the knob is entered
    // before the exit from the slot arrives, the knob stays lit.
    if (mouseOnPart_ == hoverPartOf(e.userData())) mouseOnPart_ = 0;
    setNeedsDisplay(true);
}

void XKScroller::mouseDown(ui::Event& e) {
    // Holds a reference during the press, as the action may release the scroller.
    auto self = sharedAs<XKScroller>();
    mouseDownPart_ = mouseOnPart_;
    setNeedsDisplay(true);
    ui::Scroller::mouseDown(e);
    mouseDownPart_ = 0;
    if (mouseOnPart_ == int(Part::Knob)) {
        // The knob stays lit after a drag only while the pointer is still over the scroller band.
        bool inBand = false;
        if (ui::Window* w = window()) {
            const gfx::Point p = convertPointFromView(w->mouseLocationOutsideOfEventStream(), nullptr);
            // The pointer is tested across the scroller only; with a width of 15, 0 and 15
            // themselves are outside.
            const double across = horizontal_ ? p.y : p.x;
            inBand = across > 0 && across < scrollerWidth_;
        }
        if (!inBand) mouseOnPart_ = 0;
    }
    // The press may have moved the knob and the two page areas; the arrows have stayed where they
    // were.
    installAll({Part::Knob, Part::DecrementPage, Part::IncrementPage});
    setNeedsDisplay(true);
}

void XKScroller::viewDidEndLiveResize() {
    installAll({Part::Knob, Part::DecrementLine, Part::IncrementLine, Part::DecrementPage, Part::IncrementPage});
}

void XKScroller::viewWillMoveToWindow(ui::Window* newWindow) {
    // Must come before the move, since removeAllTrackingRects() needs the old window.
    if (!newWindow) removeAllTrackingRects();
    ui::Scroller::viewWillMoveToWindow(newWindow);
}

void XKScroller::viewDidMoveToWindow() {
    if (window())
        installAll({Part::Knob, Part::DecrementLine, Part::IncrementLine, Part::DecrementPage, Part::IncrementPage});
    ui::Scroller::viewDidMoveToWindow();
}

void XKScroller::composeSlotAndArrows(gfx::GraphicsContext& ctx) const {
    const std::string A = arrangementPrefix();
    const bool together = arrowsPosition() == kArrowsTogether;
    const double H = bounds().height();
    gfx::Rect slot = rectForPart(Part::KnobSlot), inc = rectForPart(Part::IncrementLine), dec = rectForPart(Part::DecrementLine);
    if (isFlipped()) {
        slot = upright(slot, H);
        inc = upright(inc, H);
        dec = upright(dec, H);
    }
    const std::string slotS = partState(Part::KnobSlot), incS = partState(Part::IncrementLine), decS = partState(Part::DecrementLine);
    const gfx::ImagePtr body = image(A + "_CENTER_RAIL" + slotS);
    if (horizontal_) {
        const gfx::ImagePtr cap = image(A + "_LEFT_RAIL" + slotS);
        const double capW = widthOf(cap);
        if (together) {
            // A slot at x = 4, 100 wide, becomes 0 to 104; with a cap of 10 the rail fills 10 to
            // 104.
            slot.size.width += slot.x();
            slot.origin.x = 0;
            place(ctx, cap, slot.origin);
        }
        stretch(ctx, body, together ? gfx::Rect{slot.x() + capW, slot.y(), slot.width() - capW, slot.height()} : slot);
        stretch(ctx, image(A + "_RIGHT_BTN" + incS), inc);
        if (together) {
            // The arrow starts 2 earlier, so it must be painted after the rail it overlaps.
            dec.origin.x -= 2.0;
            dec.size.width += 2.0;
        }
        stretch(ctx, image(A + "_LEFT_BTN" + decS), dec);
    } else {
        const gfx::ImagePtr cap = image(A + "_TOP_RAIL" + slotS);
        const double capH = heightOf(cap);
        if (together) {
            // Upright, the slot grows 4 at its top, where the cap sits: y = 30 and a height of 100
            // give a cap of 10 at 124 and a rail from 30 to 124.
            slot.size.height += 4.0;
            place(ctx, cap, {slot.x(), slot.y() + slot.height() - capH});
        }
        stretch(ctx, body, together ? gfx::Rect{slot.x(), slot.y(), slot.width(), slot.height() - capH} : slot);
        stretch(ctx, image(A + "_DOWN_BTN" + incS), inc);
        if (together) dec.size.height += 2.0;
        stretch(ctx, image(A + "_UP_BTN" + decS), dec);
    }
}

void XKScroller::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    if (!skinKey_ || !skins_) {
        // The platform's look, its knob included.
        ui::Scroller::drawRect(ctx, dirty);
    } else {
        const gfx::Rect B = bounds();
        if (auto canvas = gfx::Canvas::create(B.size)) {
            composeSlotAndArrows(canvas->context());
            ctx.compositeToPoint(canvas->image(), isFlipped() ? gfx::Point{B.x(), B.y() + B.height()} : B.origin,
                                 gfx::CompositeOp::SourceOver, 1.0);
        }
        // A disabled scroller shows slot and arrows but no knob.
        if (isEnabled()) drawKnob(ctx);
    }
    // Catches a knob that still has no rectangle. While its part is empty the tag stays -1, and
    // the installation is tried again at each drawing.
    if (knobButtonTag_ == -1)
        installAll({Part::Knob, Part::IncrementLine, Part::DecrementLine, Part::IncrementPage, Part::DecrementPage});
}

void XKScroller::composeKnob(gfx::GraphicsContext& ctx, gfx::Size K) const {
    const std::string S = partState(Part::Knob), A = arrangementPrefix();
    const gfx::ImagePtr body = image(A + "_CENTER_BAR" + S), grip = image(A + "_CENTER_BAR_NOTCH" + S);
    if (horizontal_) {
        const gfx::ImagePtr left = image(A + "_LEFT_BAR" + S), right = image(A + "_RIGHT_BAR" + S);
        const double lw = widthOf(left), rw = widthOf(right), nw = widthOf(grip);
        place(ctx, left, {2.0, 1.0});
        place(ctx, right, {K.width - rw - 2.0, 1.0});
        // Caps stand 2 from the ends and 1 from the side. In a knob 60 wide with caps of 6, the
        // left is at 2, the right at 52 and the body fills 8 to 52.
        stretch(ctx, body, {2.0 + lw, 1.0, K.width - rw - lw - 4.0, K.height - 2.0});
        place(ctx, grip, {K.width * 0.5 - nw * 0.5, 1.0});
    } else {
        const gfx::ImagePtr top = image(A + "_TOP_BAR" + S), bottom = image(A + "_BOTTOM_BAR" + S);
        const double th = heightOf(top), bh = heightOf(bottom), nh = heightOf(grip);
        place(ctx, bottom, {1.0, 2.0});
        place(ctx, top, {1.0, K.height - th - 2.0});
        stretch(ctx, body, {1.0, 2.0 + bh, K.width - 2.0, K.height - th - bh - 4.0});
        place(ctx, grip, {1.0, K.height * 0.5 - nh * 0.5});
    }
}

void XKScroller::drawKnob(gfx::GraphicsContext& ctx) {
    if (!skinKey_ || !skins_) {
        ui::Scroller::drawKnob(ctx);
        return;
    }
    const gfx::Rect K = rectForPart(Part::Knob);
    if (K == gfx::Rect()) return;
    if (auto canvas = gfx::Canvas::create(K.size)) {
        composeKnob(canvas->context(), K.size);
        ctx.compositeToPoint(canvas->image(), isFlipped() ? gfx::Point{K.x(), K.y() + K.height()} : K.origin,
                             gfx::CompositeOp::SourceOver, 1.0);
    }
}
