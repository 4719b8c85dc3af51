/*
 * Draws a slider from skin pictures and adds paging, in which a press beside the knob moves it by
 * steps. The skin key selects a family of pictures: handleSkinChanged() loads them under short
 * names, and drawBarInside() and drawKnob() rebuild those names from part and state. trackMouse()
 * chooses between the base class's tracking and trackPaging(); startTracking() and
 * continueTracking() tell the two apart by paging_. The hover and drag flags feed knobState().
 * XKVolumeSliderCell keeps the tracking but shows only a base picture for its bar.
 */
#include "controls/XKSliderCell.h"

#include <algorithm>
#include <cmath>

#include "XKSkinFramework/XKSkinInfo.h"
#include "gfx/Canvas.h"
#include "gfx/ThreeSlice.h"
#include "ui/ClassRegistry.h"
#include "ui/MouseTracking.h"
#include "ui/View.h"

namespace {
ui::RegisterClass<XKSliderCell> registerCell("XKSliderCell");
ui::RegisterClass<XKVolumeSliderCell> registerVolumeCell("XKVolumeSliderCell");

constexpr const char* kStates[] = {"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};
const std::string kRailKey = "ZOR_IDC_CNTRL_AREA_SLDR";
const std::string kVolumeKey = "ZOR_IDC_SOUND_VOL";
const std::string kEditKey = "ZOR_IDC_EDIT_SLDR";
const std::string kSeekKey = "ZOR_IDC_CNTRL_AREA_SEEK_BAR";
const std::string kBasingPoint = "ZOR_IDC_EDIT_SLDR_BASING_POINT";

bool isLevelKey(const std::string& k) {
    return k == "ZOR_IDC_SLIDE_SHOW_SOUND_VOL_LEVEL" || k == "ZOR_IDC_CNTRL_AREA_SOUND_VOL_LEVEL";
}
// Keys that come with a knob; drawKnob() paints nothing for other keys.
bool isKnobKind(const std::string& k) { return k == kRailKey || k == kVolumeKey || k == kEditKey || k == kSeekKey; }

gfx::Size sizeOf(const gfx::ImagePtr& i) { return i ? i->size() : gfx::Size(); }

void loadLevels(XKSkinTable& t, const XKSkinInfo* info, const std::string& key) {
    xkskin::load(t, info, key + "_BASE", "_BASE");
    for (int i = 1; i <= 9; ++i) xkskin::load(t, info, key + "_" + std::to_string(i), "_" + std::to_string(i));
}
}  // namespace

bool XKSliderCell::initWithCoder(ui::Coder& coder) {
    if (!ui::SliderCell::initWithCoder(coder)) return false;
    // The two texts are read in the order encodeWithCoder() adds them: skin key, then slider key.
    // An empty one leaves its key as it was.
    const core::Value key = coder.decodeObject();
    const core::Value slider = coder.decodeObject();
    if (const std::string* k = key.string(); k && !k->empty()) setSkinKey(*k);
    if (const std::string* k = slider.string(); k && !k->empty()) setSliderKey(*k);
    isMouseOnMe_ = isDragging_ = isKnob_ = isPageDown_ = didMouseMoved_ = false;
    needBasing_ = true;
    pageMode_ = 0;
    pageAmount_ = 0;
    follow();
    return true;
}

void XKSliderCell::encodeWithCoder(ui::Coder& coder) const {
    ui::SliderCell::encodeWithCoder(coder);
    // A slider key without a skin key keeps its second place behind an empty text, which reads
    // back as no key.
    if (!skinKey_ && !sliderKey_) return;
    coder.addExtra(core::Value(skinKey_ ? *skinKey_ : std::string()));
    if (sliderKey_) coder.addExtra(core::Value(*sliderKey_));
}

void XKSliderCell::handleSkinChanged(const core::Notification& n) {
    skins_.reset();
    if (!skinKey_) return;
    auto info = xkskin::infoOf(n);
    const XKSkinInfo* i = info.get();
    const std::string& K = *skinKey_;
    XKSkinTable t;
    auto loadKnob = [&](const std::string& stem) {
        // S brings its own underscore, so the stored name is "_BTN__NORMAL" with two; drawKnob()
        // builds it the same way.
        for (const std::string S : kStates) xkskin::load(t, i, stem + "_BTN" + S, "_BTN_" + S);
    };
    if (K == kRailKey) {
        // Source and table order the pieces differently: K + "_RAIL_LEFT_HOVER" is kept as
        // "_LEFT_RAIL_HOVER".
        for (const std::string P : {"_LEFT", "_RIGHT", "_CENTER"})
            for (const std::string S : kStates) xkskin::load(t, i, K + "_RAIL" + P + S, P + "_RAIL" + S);
        loadKnob(K);
    } else if (K == kVolumeKey) {
        for (const std::string P : {"_TOP", "_BOTTOM", "_CENTER"})
            for (const std::string S : kStates)
                for (const std::string piece : {"_RAIL", "_BAR", "_BLUEBAR"}) xkskin::load(t, i, K + P + piece + S, P + piece + S);
        loadKnob(K);
    } else if (K == kEditKey) {
        xkskin::load(t, i, K + "_BASE", K + "_BASE");
        // The rail of the edit slider comes from the second key and has just two looks; without
        // that key no rail is loaded.
        if (sliderKey_) {
            xkskin::load(t, i, *sliderKey_ + "_ACTIVE", "_RAIL_NORMAL");
            xkskin::load(t, i, *sliderKey_ + "_INACTIVE", "_RAIL_DISABLE");
        }
        xkskin::load(t, i, kBasingPoint, kBasingPoint);
        loadKnob(K);
    } else if (isLevelKey(K)) {
        loadLevels(t, i, K);
    } else if (K == kSeekKey) {
        for (const std::string P : {"_LEFT", "_RIGHT", "_CENTER"})
            for (const std::string S : kStates) xkskin::load(t, i, K + P + S, P + S);
        loadKnob(kRailKey);
    }
    // The table must be in place before sizeToRail(), which measures the new pictures.
    skins_ = std::move(t);
    sizeToRail();
    redraw();
}

// The control grows across its track to the rail's thickness; it never shrinks here.
void XKSliderCell::sizeToRail() {
    ui::View* v = controlView();
    if (!v) return;
    // Needs a skin key, which handleSkinChanged() has checked. A picture that is not there
    // measures 0 and changes nothing; a horizontal slider 18 high with a rail of 24 becomes 24
    // high.
    const gfx::Size rail = sizeOf(image(*skinKey_ == kEditKey ? kEditKey + "_BASE" : "_CENTER_RAIL_NORMAL"));
    gfx::Rect f = v->frame();
    if (isVertical() && rail.width > f.width()) {
        f.size.width = rail.width;
        v->setFrame(f);
    } else if (!isVertical() && rail.height > f.height()) {
        f.size.height = rail.height;
        v->setFrame(f);
    }
}

// The base class places the knob along the track; here it is centred across it, so a knob 16 wide
// in a vertical control 24 wide gets x = 4.
gfx::Rect XKSliderCell::knobRectFlipped(bool flipped) const {
    gfx::Rect k = ui::SliderCell::knobRectFlipped(flipped);
    const gfx::Size c = controlSize();
    // With an empty range the value gives the knob no position, so it is centred along the track
    // as well.
    const bool both = minValue() == maxValue();
    if (isVertical() || both) k.origin.x = (c.width - k.width()) * 0.5;
    if (!isVertical() || both) k.origin.y = (c.height - k.height()) * 0.5;
    return k;
}

// Every index gets an empty rectangle, so tick marks take up no room.
gfx::Rect XKSliderCell::rectOfTickMarkAtIndex(int) const { return {}; }

gfx::Size XKSliderCell::controlSize() const {
    ui::View* v = controlView();
    return v ? v->frame().size : gfx::Size();
}

std::string XKSliderCell::knobState() const {
    if (!isEnabled()) return "_DISABLE";
    if (isDragging_) return "_PUSHED";
    if (isMouseOnMe_) return "_HOVER";
    return "_NORMAL";
}

// Left of the knob's centre on a horizontal slider; above it on a vertical one.
bool XKSliderCell::pageDownAt(gfx::Point p, ui::View& view) const {
    const gfx::Rect k = knobRectFlipped(view.isFlipped());
    if (!isVertical()) return p.x < k.midX();
    return view.isFlipped() ? p.y < k.midY() : p.y > k.midY();
}

bool XKSliderCell::trackMouse(ui::Event& e, const gfx::Rect& frame, ui::View& view, bool untilMouseUp) {
    // Paging needs mode 1, a positive step and a press beside the knob; in the other cases the
    // base class tracks.
    if (pageMode_ != 1 || !(pageAmount_ > 0)) return ui::SliderCell::trackMouse(e, frame, view, untilMouseUp);
    const gfx::Point p = view.convertPointFromView(e.locationInWindow(), nullptr);
    if (view.mouseInRect(p, knobRectFlipped(view.isFlipped()))) return ui::SliderCell::trackMouse(e, frame, view, untilMouseUp);
    return trackPaging(e, view);
}

// Pages on the tracking loop's periodic events: the first 0.1 s after the press, then every
// 0.1 s, so the loop sleeps until the next step instead of polling.
bool XKSliderCell::trackPaging(ui::Event& e, ui::View& view) {
    auto self = sharedAs<XKSliderCell>();
    ui::MouseTracking tracking(view);
    tracking.keepAlive(self).setEventMask(ui::mask::Periodic | ui::maskFor(ui::EventType::RightMouseDown));
    gfx::Point current = tracking.locationInView(e);
    gfx::Point last = current;
    // Set before startTracking(), which reads it, and cleared on both ways out; left on, it would
    // turn the next knob drag into paging.
    paging_ = true;
    if (!startTracking(current, view)) {
        stopTracking(last, current, view, false);
        paging_ = false;
        return false;
    }
    tracking.setPeriodic(0.1, 0.1);
    bool keep = true, mouseUp = false;
    tracking.run([&](ui::Event& ev) {
        if (ev.type() == ui::EventType::Periodic) {
            keep = continueTracking(last, current, view);
            last = current;
            return keep ? ui::MouseTracking::Step::Continue : ui::MouseTracking::Step::Stop;
        }
        current = tracking.locationInView(ev);
        if (ev.type() == ui::EventType::LeftMouseUp || ev.type() == ui::EventType::RightMouseDown) {
            mouseUp = true;
            return ui::MouseTracking::Step::Stop;
        }
        return ui::MouseTracking::Step::Continue;
    });
    stopTracking(last, current, view, mouseUp);
    paging_ = false;
    return keep;
}

bool XKSliderCell::startTracking(gfx::Point p, ui::View& view) {
    isDragging_ = true;
    didMouseMoved_ = false;
    startPoint_ = p;
    if (paging_) {
        // The knob stays where it is: paging moves it a step at a time.
        isKnob_ = false;
        isPageDown_ = pageDownAt(p, view);
        return true;
    }
    isKnob_ = true;
    isPageDown_ = false;
    return ui::SliderCell::startTracking(p, view);
}

bool XKSliderCell::continueTracking(gfx::Point last, gfx::Point current, ui::View& view) {
    bool result = true;
    if (paging_ && !isKnob_) {
        // Steps only while the pointer lies on the side it was pressed on. From 50 by steps of 10
        // towards a point at 75, the value goes 60, 70, 80; then the knob has passed the pointer
        // and stays.
        if (pageDownAt(current, view) == isPageDown_) {
            setDoubleValue(doubleValue() + (isPageDown_ ? -pageAmount_ : pageAmount_));
            if (isContinuous() && target() && action()) sendActionFromControl();
        }
    } else if (!(current == startPoint_ && !didMouseMoved_)) {
        // Reached once the pointer has left the starting point, so a plain press does not move the
        // knob here; didMouseMoved_ lets a later return to that point count as a move.
        result = ui::SliderCell::continueTracking(last, current, view);
        didMouseMoved_ = true;
    }
    view.setNeedsDisplay(true);
    return result;
}

void XKSliderCell::stopTracking(gfx::Point last, gfx::Point current, ui::View& view, bool mouseIsUp) {
    if (mouseIsUp) isDragging_ = false;
    ui::SliderCell::stopTracking(last, current, view, mouseIsUp);
}

void XKSliderCell::mouseEntered(ui::Event&) {
    isMouseOnMe_ = true;
    if (auto* v = controlView()) v->setNeedsDisplay(true);
}

void XKSliderCell::mouseExited(ui::Event&) {
    isMouseOnMe_ = false;
    if (auto* v = controlView()) v->setNeedsDisplay(true);
}

int XKSliderCell::levelSegments() const {
    // An empty or reversed range lights nothing.
    if (!(maxValue() > minValue())) return 0;
    const double v = doubleValue();
    if (v == 0.0) return 0;
    if (v == maxValue()) return 9;
    // For a range of 0 to 100, 5 gives trunc(1.5) = 1, 35 gives 4, and 95 gives 10, cut to 8. The
    // ninth segment is kept for the exact maximum.
    const int n = int(std::trunc(v / ((maxValue() - minValue()) / 10.0) + 1.0));
    return std::clamp(n, 0, 8);
}

double XKSliderCell::centredY(double h, bool flipped) const {
    const double H = controlSize().height;
    // Gives the picture's lower-left corner: with H = 30 and h = 20 that is 5 upright and 25 in a
    // flipped view, where y runs down.
    return flipped ? H - (H - h) * 0.5 : (H - h) * 0.5;
}

void XKSliderCell::drawCentred(gfx::GraphicsContext& ctx, const gfx::ImagePtr& i, double x, bool flipped) const {
    if (i) ctx.compositeToPoint(i, {x, centredY(i->size().height, flipped)}, gfx::CompositeOp::SourceOver);
}

// Always the cell's own drawing: a first draw through the platform followed by a display from
// inside the drawing would paint the view twice on one surface.
void XKSliderCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) {
    // Without a key, and for the seek bar, the base class takes over.
    if (!skinKey_ || *skinKey_ == kSeekKey) {
        ui::SliderCell::drawWithFrame(ctx, frame, view);
        return;
    }
    if (frame.isEmpty()) return;
    drawBarInside(ctx, frame, view.isFlipped());
    drawKnob(ctx, knobRectFlipped(view.isFlipped()));
}

// Draws at the bottom of an upright canvas and returns the height used: the plain rail's own,
// which drawBarInside() centres, or all of H for the volume rail. Only those two keys may reach
// this.
double XKSliderCell::composeRail(gfx::GraphicsContext& ctx) const {
    const std::string S = barState();
    const gfx::Size c = controlSize();
    const double W = c.width, H = c.height;
    gfx::ThreeSliceOptions options;
    options.missing = gfx::ThreeSliceMissing::LeaveOut;
    if (*skinKey_ == kRailKey) {
        const gfx::ImagePtr centre = image("_CENTER_RAIL" + S);
        const double ch = sizeOf(centre).height;
        gfx::drawThreeSlice(ctx, {0, 0, W, ch}, {image("_LEFT_RAIL" + S), centre, image("_RIGHT_RAIL" + S)}, options);
        return ch;
    }
    // The volume rail, bottom cap first, and over it the fill: blue up to the knob's centre,
    // grey above, with a blue top cap once the knob is near the top.
    const gfx::ImagePtr top = image("_TOP_RAIL" + S), bottom = image("_BOTTOM_RAIL" + S), centre = image("_CENTER_RAIL" + S);
    const double th = sizeOf(top).height, bh = sizeOf(bottom).height;
    options.vertical = true;
    gfx::drawThreeSlice(ctx, {0, 0, sizeOf(centre).width, H}, {bottom, centre, top}, options);
    const gfx::ImagePtr grey = image("_CENTER_BAR" + S);
    const gfx::Size bar = sizeOf(grey);
    const double bx = std::trunc(((W - bar.width) + 0.5) * 0.5);
    // Taken unflipped because the canvas is upright, so m is measured from the bottom.
    const gfx::Rect knob = knobRectFlipped(false);
    const double m = knob.y() + knob.height() * 0.5;
    const gfx::Rect from{0, 0, bar.width, bar.height};
    if (auto i = image("_BOTTOM_BLUEBAR" + S)) ctx.compositeToPoint(i, {bx, th * 0.5}, gfx::CompositeOp::SourceOver);
    // With H = 100, th = 10 and m = 50, blue fills 10 to 50 and grey 50 to 90. The tests leave out
    // a part with no length.
    if (m - th > 0) ctx.drawInRect(image("_CENTER_BLUEBAR" + S), {bx, th, bar.width, m - th}, from, gfx::CompositeOp::SourceOver, 1.0);
    if ((H - th) - m > 0) ctx.drawInRect(grey, {bx, m, bar.width, (H - th) - m}, from, gfx::CompositeOp::SourceOver, 1.0);
    const bool blueTop = m > H - th + bar.height * 0.5;
    if (auto i = image(blueTop ? "_TOP_BLUEBAR" + S : "_TOP_BAR" + S)) ctx.compositeToPoint(i, {bx, H - bh}, gfx::CompositeOp::SourceOver);
    return H;
}

void XKSliderCell::drawBarInside(gfx::GraphicsContext& ctx, const gfx::Rect&, bool flipped) {
    // The passed rectangle is not used; the size comes from the control.
    const gfx::Size c = controlSize();
    if (!skinKey_ || !skins_) {
        ui::SliderCell::drawBarInside(ctx, {0, 0, c.width, c.height}, flipped);
        return;
    }
    const std::string& K = *skinKey_;
    if (K == kRailKey || K == kVolumeKey) {
        auto canvas = gfx::Canvas::create(c);
        if (!canvas) return;
        const double h = composeRail(canvas->context());
        const gfx::Point at = K == kRailKey ? gfx::Point{0, centredY(h, flipped)} : gfx::Point{0, flipped ? c.height : 0};
        ctx.compositeToPoint(canvas->image(), at, gfx::CompositeOp::SourceOver);
    } else if (K == kEditKey) {
        drawEditBar(ctx, flipped);
    } else if (isLevelKey(K)) {
        drawLevelBar(ctx, flipped);
    }
}

void XKSliderCell::drawEditBar(gfx::GraphicsContext& ctx, bool flipped) const {
    const double W = controlSize().width, H = controlSize().height;
    for (const gfx::ImagePtr& tile : {image(kEditKey + "_BASE"), image("_RAIL" + barState())}) {
        const double step = sizeOf(tile).width;
        // A missing tile has width 0 and would keep the loop below from ever ending.
        if (!(step > 0)) continue;
        // Tiles start at 0 and the last may run past W: W = 100 and a step of 30 put it at 90.
        for (double x = 0; x < W; x += step) drawCentred(ctx, tile, x, flipped);
    }
    if (!needBasing_) return;
    if (auto mark = image(kBasingPoint)) {
        const gfx::Size m = mark->size();
        ctx.compositeToPoint(mark, {(W - m.width) * 0.5, flipped ? H - m.height : 0.0}, gfx::CompositeOp::SourceOver);
    }
}

void XKSliderCell::drawLevelBar(gfx::GraphicsContext& ctx, bool flipped) const {
    const gfx::ImagePtr base = image("_BASE");
    const double y = centredY(sizeOf(base).height, flipped);
    if (base) ctx.compositeToPoint(base, {0, y}, gfx::CompositeOp::SourceOver);
    const int n = levelSegments();
    // Segments stand 7 apart from the left edge, the third at x = 14, on the line of the base.
    for (int i = 1; i <= n; ++i)
        if (auto segment = image("_" + std::to_string(i))) ctx.compositeToPoint(segment, {7.0 * (i - 1), y}, gfx::CompositeOp::SourceOver);
}

void XKSliderCell::drawKnob(gfx::GraphicsContext& ctx, const gfx::Rect& K) {
    if (!skinKey_) {
        ui::SliderCell::drawKnob(ctx, K);
        return;
    }
    if (!isKnobKind(*skinKey_)) return;
    const gfx::ImagePtr knob = image("_BTN_" + knobState());
    if (!knob) return;
    const gfx::Size s = knob->size();
    ui::View* v = controlView();
    const bool flipped = v && v->isFlipped();
    // The picture keeps its own size and is centred in K: 14 wide in a knob rectangle from 40 to
    // 60 starts at 43.
    const double x = K.x() + (K.width() - s.width) * 0.5;
    // In a flipped view the lower-left corner has the larger y: K from 10 to 30 and a picture 12
    // high give 26, upright 14.
    const double y = flipped ? K.y() + K.height() - (K.height() - s.height) * 0.5 : K.y() + (K.height() - s.height) * 0.5;
    ctx.compositeToPoint(knob, {x, y}, gfx::CompositeOp::SourceOver);
}

void XKVolumeSliderCell::handleSkinChanged(const core::Notification& n) {
    skins_.reset();
    if (!skinKey_) return;
    auto info = xkskin::infoOf(n);
    XKSkinTable t;
    // Loads the level pictures whatever the key, and leaves the control's size alone.
    loadLevels(t, info.get(), *skinKey_);
    skins_ = std::move(t);
    redraw();
}

void XKVolumeSliderCell::drawBarInside(gfx::GraphicsContext& ctx, const gfx::Rect& rect, bool flipped) {
    if (!skinKey_ || !skins_) {
        // Goes through the parent, whose same test hands over to the platform's bar.
        XKSliderCell::drawBarInside(ctx, rect, flipped);
        return;
    }
    drawCentred(ctx, image("_BASE"), 0, flipped);
}
