/*
 * Holds a control's value, state and style, measures and draws its text or image, and runs the
 * mouse loop behind a click. Setters store a field and ask the control view, held weakly, to
 * repaint, so a cell without a view can be changed freely. Measuring and drawing share
 * titleAttributes and titleRectForBounds, which keeps sizes in step with what appears. trackMouse
 * drives the startTracking, continueTracking and stopTracking hooks, and actions leave through
 * sendActionFromControl. initWithCoder and encodeWithCoder use the same keys and must be changed
 * together.
 */
#include "ui/Cell.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "Palette.h"
#include "core/ReleasePool.h"
#include "gfx/GraphicsContext.h"
#include "ui/Application.h"
#include "ui/Coder.h"
#include "ui/Control.h"
#include "ui/MouseTracking.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {
// The names a description gives the line-break modes, in the toolkit's numbering.
constexpr const char* kLineBreakNames[] = {"wordWrap", "charWrap", "clip", "truncateHead", "truncateTail",
                                           "truncateMiddle"};

// Accepts a mode's name, its number as text, or "wrap" for WordWrap: both "clip" and "2" give the
// mode numbered 2. Unknown text returns the fallback. The table's order has to follow the enum,
// since encodeWithCoder indexes it by mode.
gfx::LineBreakMode lineBreakModeNamed(const std::string& name, gfx::LineBreakMode fallback) {
    if (name == "wrap") return gfx::LineBreakMode::WordWrap;
    for (int i = 0; i < 6; ++i)
        if (name == kLineBreakNames[i] || name == std::to_string(i)) return gfx::LineBreakMode(i);
    return fallback;
}
}  // namespace

// The copy takes over value, style, target and action but not the control view or the hover
// tracking tag, which belong to the original's place in a view. The target is copied as a weak
// reference, so neither cell keeps it alive.
Cell::Cell(const Cell& o)
    : core::Object(), MouseTrackingTarget(), value_(o.value_), type_(o.type_), state_(o.state_),
      allowsMixed_(o.allowsMixed_), enabled_(o.enabled_), highlighted_(o.highlighted_),
      bordered_(o.bordered_), bezeled_(o.bezeled_), editable_(o.editable_),
      selectable_(o.selectable_), lineBreak_(o.lineBreak_),
      continuous_(o.continuous_), showsBorderOnlyInside_(o.showsBorderOnlyInside_),
      alignment_(o.alignment_), font_(o.font_), image_(o.image_),
      imagePosition_(o.imagePosition_), controlSize_(o.controlSize_), tag_(o.tag_),
      target_(o.target_), action_(o.action_),
      sendActionOn_(o.sendActionOn_), delay_(o.delay_), interval_(o.interval_),
      keyEquivalent_(o.keyEquivalent_), keyMask_(o.keyMask_) {}

std::shared_ptr<Cell> Cell::copy() const { return copyCell(*this); }

bool Cell::initWithCoder(Coder& c) {
    if (c.has("title")) setStringValue(c.string("title"));
    // Read after the title, so when both keys are present the value wins.
    if (c.has("value")) setObjectValue(c.value("value"));
    // Goes through setState, so a mixed state becomes On unless the cell already allows mixed.
    if (c.has("state")) setState(CellState(std::clamp<long>(c.integer("state"), -1, 1)));
    if (c.has("enabled")) setEnabled(c.boolean("enabled"));
    if (c.has("bordered")) setBordered(c.boolean("bordered"));
    if (c.has("bezeled")) setBezeled(c.boolean("bezeled"));
    if (c.has("editable")) setEditable(c.boolean("editable"));
    if (c.has("selectable")) setSelectable(c.boolean("selectable"));
    if (c.has("continuous")) setContinuous(c.boolean("continuous"));
    if (c.has("alignment")) setAlignment(gfx::TextAlignment(std::clamp<long>(c.integer("alignment"), 0, 4)));
    if (c.has("tag")) setTag(c.integer("tag"));
    if (c.has("imagePosition"))
        setImagePosition(ImagePosition(std::clamp<long>(c.integer("imagePosition"), 0, 6)));
    // Either key is enough; the missing half comes from the current font.
    if (c.has("fontSize") || c.has("fontName"))
        setFont(gfx::Font(c.has("fontName") ? c.string("fontName") : font_.family(),
                          c.has("fontSize") ? c.real("fontSize") : font_.size()));
    if (c.has("keyEquivalent")) setKeyEquivalent(c.string("keyEquivalent"));
    if (c.has("image")) setImage(c.image("image"));
    if (c.has("lineBreakMode")) setLineBreakMode(lineBreakModeNamed(c.string("lineBreakMode"), lineBreak_));
    return true;
}

void Cell::setObjectValue(const core::Value& v) {
    value_ = v;
    redraw();
}

// Tries the value's types in turn and returns an empty string if none fits. Reals are printed with
// six significant digits, so 2.50 reads "2.5" and 1234567.0 reads "1.23457e+06".
std::string Cell::stringValue() const {
    if (auto s = value_.string()) return *s;
    if (auto i = value_.integer()) return std::to_string(*i);
    if (auto d = value_.real()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", *d);
        return buf;
    }
    if (auto b = value_.boolean()) return *b ? "1" : "0";
    return {};
}

long Cell::intValue() const {
    if (auto s = value_.string()) {
        try {
            // Parsing stops at the first character that doesn't fit, so "12abc" gives 12. Text
            // without a leading number, or one too large for a long, throws and yields 0.
            return std::stol(*s);
        } catch (...) {
            return 0;
        }
    }
    return long(value_.toInteger().value_or(0));
}

double Cell::doubleValue() const {
    if (auto s = value_.string()) {
        try {
            return std::stod(*s);
        } catch (...) {
            return 0;
        }
    }
    return value_.toReal().value_or(0);
}

void Cell::setState(CellState s) {
    // Mixed is converted before the comparison, so asking for it on a cell that is already On and
    // doesn't allow it causes no repaint.
    if (s == CellState::Mixed && !allowsMixed_) s = CellState::On;
    if (s == state_) return;
    state_ = s;
    redraw();
}

// Cycles Off, On, Mixed, Off when mixed is allowed, otherwise Off, On, Off.
CellState Cell::nextState() const {
    switch (state_) {
    case CellState::Off: return CellState::On;
    case CellState::On: return allowsMixed_ ? CellState::Mixed : CellState::Off;
    default: return CellState::Off;
    }
}

void Cell::setEnabled(bool b) {
    if (b == enabled_) return;
    enabled_ = b;
    redraw();
}

void Cell::setHighlighted(bool b) {
    if (b == highlighted_) return;
    highlighted_ = b;
    redraw();
}

void Cell::getPeriodicDelay(double& delay, double& interval) const {
    delay = delay_;
    interval = interval_;
}

// The temporary owner is gone once this returns, so the pointer is good only while something else
// keeps the view alive.
View* Cell::controlView() const { return controlView_.lock().get(); }

void Cell::redraw() const {
    // Marks the whole control view, not just this cell's part of it.
    if (auto v = controlView_.lock()) v->setNeedsDisplay(true);
}

gfx::TextAttributes Cell::titleAttributes() const {
    gfx::TextAttributes a;
    a.font = font_;
    a.color = textColor();
    a.alignment = alignment_;
    a.lineBreak = lineBreak_;
    return a;
}

gfx::Color Cell::textColor() const {
    return enabled_ ? gfx::Color::black() : gfx::Color::calibratedRGB(0.55, 0.55, 0.55);
}

gfx::Rect Cell::drawingRectForBounds(const gfx::Rect& r) const {
    if (bezeled_ || bordered_) return r.inset(3, 2);
    return r.inset(2, 0);
}

gfx::Rect Cell::imageRectForBounds(const gfx::Rect& r) const {
    if (!image_) return {};
    gfx::Size s = image_->size();
    // The image keeps its own size and is centred: 16 by 16 in a 40 by 20 rectangle lands 12 in
    // and 2 up. A larger image sticks out evenly on both sides.
    return {r.x() + (r.width() - s.width) / 2, r.y() + (r.height() - s.height) / 2, s.width, s.height};
}

gfx::Size Cell::cellSize() const {
    gfx::Size s = gfx::textMeasurer().measure(stringValue(), titleAttributes());
    if (image_) {
        // Text and image are counted side by side, with a gap of 4 only if there is text. Text of
        // 40 by 14 and a 16 by 16 image in a bordered cell give 40 + 16 + 4 + 6 = 66 wide and 16 +
        // 4 = 20 high.
        s.width += image_->size().width + (s.width > 0 ? 4 : 0);
        s.height = std::max(s.height, image_->size().height);
    }
    double pad = bezeled_ || bordered_ ? 6 : 4;
    return {std::ceil(s.width + pad), std::ceil(s.height + 4)};
}

gfx::Size Cell::titleSizeForWidth(double width) const {
    if (type_ == CellType::Image) return {};
    const std::string text = stringValue();
    if (text.empty()) return {};
    const auto attrs = titleAttributes();
    // Without a usable width the text is measured unwrapped.
    if (width <= 0) return gfx::textMeasurer().measure(text, attrs);
    if (wraps()) return gfx::textMeasurer().measureInWidth(text, attrs, width);
    gfx::Size one = gfx::textMeasurer().measure(text, attrs);
    // Clipped text reports its full width even when that exceeds the space; the truncating modes
    // report no more than the given width.
    if (lineBreak_ != gfx::LineBreakMode::Clip) one.width = std::min(one.width, width);
    return one;
}

// Finds the size that fits the title, taking the given frame as the guide to its surroundings. A
// plain button 100 wide has a 92-point title rectangle, so 8 points are extra, and text 40.3 wide
// gives 49. Wrapping text keeps the frame's width and changes only the height; with no text the
// frame's size comes back unchanged.
gfx::Size Cell::cellSizeForBounds(const gfx::Rect& bounds) const {
    const gfx::Rect title = titleRectForBounds(bounds);
    const gfx::Size text = titleSizeForWidth(title.width());
    if (text.width <= 0 && text.height <= 0) return bounds.size;
    // What the frame gives beyond the title rectangle stays around the text.
    const double extraW = bounds.width() - title.width(), extraH = bounds.height() - title.height();
    // The small subtraction keeps rounding noise from costing a whole point: 48.0000000001 stays
    // 48.
    const double width = wraps() ? bounds.width() : std::ceil(text.width + extraW - 1e-6);
    return {width, std::ceil(text.height + extraH - 1e-6)};
}

void Cell::drawTitleInRect(gfx::GraphicsContext& ctx, const std::string& text, const gfx::Rect& r,
                           const gfx::TextAttributes& given) const {
    if (text.empty() || r.isEmpty()) return;
    gfx::TextAttributes attrs = given;
    std::string shown = text;
    if (attrs.lineBreak == gfx::LineBreakMode::TruncateTail) {
        // Each line of the title is shortened on its own; what shows then fits and is drawn whole.
        shown.clear();
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find('\n', start);
            const std::string_view line = std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
            shown += gfx::truncateTail(line, r.width(), attrs);
            if (end == std::string::npos) break;
            shown += '\n';
            start = end + 1;
        }
        attrs.lineBreak = gfx::LineBreakMode::Clip;
    }
    // A wrapping title is as tall as its text laid out in the rectangle's width, wrapped lines
    // included.
    const bool wrapping = attrs.lineBreak == gfx::LineBreakMode::WordWrap || attrs.lineBreak == gfx::LineBreakMode::CharWrap;
    const gfx::Size ts = wrapping ? gfx::textMeasurer().measureInWidth(shown, attrs, r.width())
                                  : gfx::textMeasurer().measure(shown, attrs);
    // The clip below is confined to this scope, so later drawing in the same context is not cut
    // off.
    gfx::GraphicsStateSaver saver(ctx);
    ctx.clipToRect(r);
    // Centres the text block vertically: 14 high in a rectangle of 20 starts 3 points in. A block
    // of 30 starts 5 points before the rectangle, and the clip trims it equally at both ends.
    ctx.drawStringInRect(shown, {r.x(), r.y() + (r.height() - ts.height) / 2, r.width(), ts.height}, attrs);
}

// The plain look: a grey frame when bordered, a sunken white field when bezeled.
void Cell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) {
    if (frame.isEmpty()) return;
    // Bezeled takes precedence, so a cell with both flags gets the white field and not the plain
    // frame.
    if (bezeled_) {
        ctx.setFillColor(gfx::Color::white());
        ctx.fillRect(frame);
        ctx.setFillColor(gfx::Color::calibratedRGB(0.55, 0.55, 0.55));
        ctx.frameRect(frame);
    } else if (bordered_) {
        ctx.setFillColor(gfx::Color::calibratedRGB(0.45, 0.45, 0.45));
        ctx.frameRect(frame);
    }
    drawInteriorWithFrame(ctx, frame, view);
}

void Cell::drawInteriorWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) {
    gfx::Rect r = drawingRectForBounds(frame);
    if (r.isEmpty()) return;
    // An image shows here if the cell is of image type or has no text; otherwise the title is
    // drawn alone.
    if (type_ == CellType::Image || (image_ && stringValue().empty())) {
        if (image_) {
            gfx::Rect ir = imageRectForBounds(frame);
            gfx::Point p{ir.x(), view.isFlipped() ? ir.maxY() : ir.y()};
            ctx.compositeToPoint(image_, p, gfx::CompositeOp::SourceOver);
        }
        return;
    }
    drawTitleInRect(ctx, stringValue(), titleRectForBounds(frame), titleAttributes());
}

// --- tracking ------------------------------------------------------------------------------------

bool Cell::startTracking(gfx::Point, View&) { return true; }
bool Cell::continueTracking(gfx::Point, gfx::Point, View&) { return true; }
void Cell::stopTracking(gfx::Point, gfx::Point, View&, bool) {}

// Follows the mouse from the press in e and returns whether it ended as a click. With untilMouseUp
// set the pointer may leave the frame and return, and the release must fall inside it; without it,
// leaving the frame ends the tracking with false. Subclasses shape this through the hooks and act
// on the result.
bool Cell::trackMouse(Event& e, const gfx::Rect& frame, View& view, bool untilMouseUp) {
    auto self = sharedAs<Cell>();
    MouseTracking tracking(view);
    // The cell is kept alive for the loop, since an action sent from inside it may drop other
    // references. Periodic events are added to the mask for the repeat timer set up below.
    tracking.keepAlive(self).setEventMask(mask::Periodic);
    gfx::Point last = tracking.locationInView(e);
    // A refusal here returns before any tracking has begun, so stopTracking is not called.
    if (!startTracking(last, view)) return false;
    if (continuous_ && (sendActionOn_ & mask::LeftMouseDown)) sendActionFromControl();
    if (continuous_ && (sendActionOn_ & mask::Periodic)) {
        double delay, interval;
        getPeriodicDelay(delay, interval);
        tracking.setPeriodic(delay, interval);
    }
    bool result = false;
    bool stopped = false;
    auto step = [&](Event& ev) {
        if (ev.type() == EventType::Periodic) {
            // A periodic event is handled at the last known pointer position, which is passed as
            // both points.
            if (!continueTracking(last, last, view)) return MouseTracking::Step::Stop;
            if (continuous_) sendActionFromControl();
            return MouseTracking::Step::Continue;
        }
        gfx::Point cur = tracking.locationInView(ev);
        bool inside = view.mouseInRect(cur, frame);
        if (ev.type() == EventType::LeftMouseUp) {
            stopTracking(last, cur, view, true);
            // Records that stopTracking has run, so the call after the loop doesn't repeat it.
            stopped = true;
            result = inside || !untilMouseUp;
            return MouseTracking::Step::Continue;
        }
        if ((!untilMouseUp && !inside) || !continueTracking(last, cur, view)) {
            stopTracking(last, cur, view, false);
            stopped = true;
            return MouseTracking::Step::Stop;
        }
        if (continuous_ && (sendActionOn_ & mask::LeftMouseDragged)) sendActionFromControl();
        last = cur;
        return MouseTracking::Step::Continue;
    };
    tracking.run(step);
    // Focus loss, no more events, or a periodic refusal: end without a release.
    if (!stopped) stopTracking(last, last, view, false);
    return result;
}

bool Cell::sendActionFromControl() {
    View* v = controlView();
    if (!action_ || !enabled_) return false;
    // The receiver sees the control as sender when there is one, and the cell itself otherwise. A
    // target that no longer exists is passed on as null.
    auto sender = v ? std::static_pointer_cast<core::Object>(v->sharedAs<View>())
                    : std::static_pointer_cast<core::Object>(sharedAs<Cell>());
    return Application::shared().sendAction(action_, target_.lock(), sender);
}

void Cell::performClick(const std::shared_ptr<core::Object>&) {
    if (!enabled_) return;
    auto self = sharedAs<Cell>();
    // Turning the highlight on and off at once only requests repaints; nothing here waits between
    // the two for the pressed look to appear.
    setHighlighted(true);
    setHighlighted(false);
    sendActionFromControl();
}

// Hover tracking needs a control view that already stands in a window; otherwise turning this on
// sets the flag without adding a rectangle. The cell is registered as the rectangle's owner, and
// the tag is kept so that turning it off can remove it.
void Cell::setShowsBorderOnlyWhileMouseInside(bool b) {
    if (b == showsBorderOnlyInside_) return;
    showsBorderOnlyInside_ = b;
    auto v = controlView_.lock();
    if (!b) {
        if (hoverTrackingTag_ && v) v->removeTrackingRect(hoverTrackingTag_);
        hoverTrackingTag_ = 0;
        return;
    }
    if (v && v->window()) {
        // The cell's rectangle in its control: the whole control for single-cell controls; a
        // matrix places each cell itself through hoverRectForCell.
        auto* control = dynamic_cast<Control*>(v.get());
        gfx::Rect r = control ? control->frameOfCell(*this) : v->bounds();
        hoverTrackingTag_ = v->addTrackingRect(r, sharedAs<Cell>(), core::Value(), false);
    }
}

void Cell::encodeWithCoder(Coder& c) const {
    // The value is saved as its text, so a real 2.5 is written as "2.5" and read back through
    // setStringValue.
    c.encodeString("title", stringValue());
    c.encodeInteger("state", long(state_));
    c.encodeBool("enabled", enabled_);
    c.encodeBool("bordered", bordered_);
    c.encodeBool("bezeled", bezeled_);
    c.encodeBool("editable", editable_);
    c.encodeBool("selectable", selectable_);
    c.encodeBool("continuous", continuous_);
    c.encodeInteger("alignment", long(alignment_));
    c.encodeInteger("tag", tag_);
    c.encodeInteger("imagePosition", long(imagePosition_));
    c.encodeString("fontName", font_.family());
    c.encodeReal("fontSize", font_.size());
    if (!keyEquivalent_.empty()) c.encodeString("keyEquivalent", keyEquivalent_);
    // Clip is the unwritten case; on reading, a missing key leaves the cell's current mode as it
    // is.
    if (lineBreak_ != gfx::LineBreakMode::Clip) c.encodeString("lineBreakMode", kLineBreakNames[int(lineBreak_)]);
}

std::optional<gfx::Color> Cell::highlightColorWithFrame(const gfx::Rect&, View& controlView) const {
    return defaultHighlightColor(controlView);
}

gfx::Color Cell::defaultHighlightColor(const View& view) {
    auto w = view.window();
    // A view without a window gets the same grey as one whose window is not key.
    return w && w->isKeyWindow() ? palette::selection() : gfx::Color::calibratedRGB(0.8, 0.8, 0.8);
}

}  // namespace ui
