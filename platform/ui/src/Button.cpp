/*
 * Gives a button cell its look and click behaviour, and lets the owning control answer the space
 * bar. A mouse click runs through trackMouse, which leaves the event loop to Cell and then updates
 * the state; performClick does the same update for clicks made in code or by key. Drawing goes
 * from drawWithFrame, which paints the box, to drawInteriorWithFrame, which paints the mark or
 * image and the title. The kind decides most of this: Switch and Radio have no box and carry a
 * 14-point mark instead.
 */
#include "ui/Button.h"

#include <cmath>

#include "Palette.h"
#include "gfx/GraphicsContext.h"
#include "ui/Coder.h"
#include "ui/Window.h"

namespace ui {

ButtonCell::ButtonCell() : Cell(std::string("Button")) {
    setBordered(true);
    setAlignment(gfx::TextAlignment::Center);
}

ButtonCell::ButtonCell(std::string title) : Cell(std::move(title)) {
    setBordered(true);
    setAlignment(gfx::TextAlignment::Center);
}

ButtonCell::ButtonCell(gfx::ImagePtr image) : Cell(std::move(image)) {
    setBordered(true);
    setImagePosition(ImagePosition::ImageOnly);
}

bool ButtonCell::initWithCoder(Coder& c) {
    if (!Cell::initWithCoder(c)) return false;
    // Runs after the base class has decoded its fields, so for Switch and Radio the border,
    // alignment and image position set by setButtonKind replace the decoded ones.
    if (c.has("buttonType")) setButtonKind(ButtonType(std::clamp<long>(c.integer("buttonType"), 0, 7)));
    if (c.has("bezelStyle")) setBezelStyle(int(c.integer("bezelStyle")));
    if (c.has("alternateTitle")) setAlternateTitle(c.string("alternateTitle"));
    if (c.has("transparent")) setTransparent(c.boolean("transparent"));
    return true;
}

// Switching to another kind later does not bring back the border, alignment or image position that
// Switch and Radio change here.
void ButtonCell::setButtonKind(ButtonType t) {
    kind_ = t;
    if (t == ButtonType::Switch || t == ButtonType::Radio) {
        setBordered(false);
        setAlignment(gfx::TextAlignment::Left);
        setImagePosition(ImagePosition::ImageLeft);
    }
    redraw();
}

bool ButtonCell::changesStateOnClick() const {
    switch (kind_) {
    case ButtonType::PushOnPushOff:
    case ButtonType::Toggle:
    case ButtonType::Switch:
    case ButtonType::Radio:
    case ButtonType::OnOff:
        return true;
    default:
        return false;
    }
}

std::string ButtonCell::highlightColorNameWithFrame(const gfx::Rect&, View& view) const {
    return view.window() && view.window()->isKeyWindow() ? "alternateSelectedControlColor"
                                                          : "secondarySelectedControlColor";
}

std::optional<gfx::Color> ButtonCell::highlightColorWithFrame(const gfx::Rect& frame, View& view) const {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test on
    // the colour name.
    return highlightColorNameWithFrame(frame, view).rfind("alternate", 0) == 0
               ? palette::selection()
               : gfx::Color::calibratedRGB(0.83, 0.83, 0.83);
}

bool ButtonCell::drawsAsDefaultButton(const View& view) const {
    if (!isEnabled() || transparent_ || !isBordered() || kind_ == ButtonType::Switch || kind_ == ButtonType::Radio)
        return false;
    // A Return key equivalent counts only without device-independent modifiers; with one of them
    // set, the button can still qualify as its window's default cell.
    const bool returnKey = keyEquivalent() == "\r" && !(keyEquivalentModifierMask() & modifier::DeviceIndependentMask);
    const Window* w = view.window();
    return returnKey || (w && w->defaultButtonCell().get() == this);
}

gfx::Color ButtonCell::defaultButtonColor() const { return palette::selection(); }

gfx::Size ButtonCell::cellSize() const {
    gfx::Size s = Cell::cellSize();
    // The extra 18 points make room for the mark, and 18 is also the least height. A bordered
    // button whose base size is 60 by 17 comes out as 80 by 22.
    if (kind_ == ButtonType::Switch || kind_ == ButtonType::Radio) return {s.width + 18, std::max(s.height, 18.0)};
    if (isBordered()) return {s.width + 20, std::max(s.height, 22.0)};
    return s;
}

// The plain look: a light raised box that darkens while pressed, tinted and framed in the
// highlight colour when Return presses it; check boxes and radio buttons draw their mark at the
// left with the title after it.
void ButtonCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) {
    if (transparent_ || frame.isEmpty()) return;
    if (kind_ != ButtonType::Switch && kind_ != ButtonType::Radio && isBordered() &&
        (!showsBorderOnlyWhileMouseInside() || mouseInside_)) {
        // Momentary kinds are left out, so an On state does not darken their box.
        bool on = state() == CellState::On && (kind_ == ButtonType::PushOnPushOff || kind_ == ButtonType::Toggle ||
                                               kind_ == ButtonType::OnOff);
        // The order sets the priority: disabled hides the pressed look, and pressed hides the On
        // look.
        gfx::Color fill = !isEnabled()       ? gfx::Color::calibratedRGB(0.9, 0.9, 0.9)
                          : isHighlighted() ? gfx::Color::calibratedRGB(0.62, 0.69, 0.82)
                          : on              ? gfx::Color::calibratedRGB(0.78, 0.78, 0.78)
                                            : gfx::Color::calibratedRGB(0.97, 0.97, 0.97);
        gfx::Color edge = gfx::Color::calibratedRGB(0.5, 0.5, 0.5);
        if (drawsAsDefaultButton(view)) {
            edge = defaultButtonColor();
            // The tint applies to the resting colour alone, so a pressed or On default button
            // keeps its darker fill and shows its role by the edge. If blending yields no colour,
            // the plain fill stays.
            if (!isHighlighted() && !on) fill = fill.blended(kDefaultButtonTint, edge).value_or(fill);
        }
        gfx::Rect box = frame.inset(1, 1);
        ctx.setFillColor(fill);
        ctx.fillRect(box);
        ctx.setFillColor(edge);
        ctx.frameRect(box);
    }
    drawInteriorWithFrame(ctx, frame, view);
}

void ButtonCell::drawInteriorWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) {
    gfx::Rect r = frame;
    std::string text = (state() == CellState::On && !alternateTitle_.empty()) ? alternateTitle_ : title();
    if (kind_ == ButtonType::Switch || kind_ == ButtonType::Radio) {
        // Centred vertically on a whole-point offset: in a frame 22 high the mark starts 4 points
        // in, in one 23 high also 4.
        gfx::Rect mark{r.x() + 2, r.y() + std::floor((r.height() - 14) / 2), 14, 14};
        gfx::Color edge = isEnabled() ? gfx::Color::calibratedRGB(0.35, 0.35, 0.35)
                                      : gfx::Color::calibratedRGB(0.7, 0.7, 0.7);
        ctx.setFillColor(isHighlighted() ? gfx::Color::calibratedRGB(0.8, 0.8, 0.8) : gfx::Color::white());
        if (kind_ == ButtonType::Radio) {
            ctx.fillPath(gfx::Path::oval(mark));
            auto ring = gfx::Path::oval(mark.inset(0.5, 0.5));
            ctx.setStrokeColor(edge);
            ctx.strokePath(ring);
            // A radio button shows its dot for Mixed as well as On, whereas a check box draws a
            // separate bar for Mixed.
            if (state() != CellState::Off) {
                ctx.setFillColor(edge);
                ctx.fillPath(gfx::Path::oval(mark.inset(4, 4)));
            }
        } else {
            ctx.fillRect(mark);
            ctx.setFillColor(edge);
            ctx.frameRect(mark);
            // The inset of 3 leaves an 8 by 8 square inside the 14-point mark; the Mixed bar has
            // the same width and is 2 points high.
            if (state() == CellState::On) ctx.fillRect(mark.inset(3, 3));
            else if (state() == CellState::Mixed) ctx.fillRect({mark.x() + 3, mark.midY() - 1, 8, 2});
        }
        auto attrs = titleAttributes();
        attrs.alignment = gfx::TextAlignment::Left;
        drawTitleInRect(ctx, text, titleRectForBounds(frame), attrs);
        return;
    }
    gfx::ImagePtr img = image();
    if (img && imagePosition() != ImagePosition::NoImage) {
        gfx::Size is = img->size();
        double ix = imagePosition() == ImagePosition::ImageLeft ? r.x() + 4 : r.x() + (r.width() - is.width) / 2;
        double iy = r.y() + (r.height() - is.height) / 2;
        // The image is placed by its bottom left corner as seen on screen, which in a flipped view
        // has the larger y.
        ctx.compositeToPoint(img, {ix, view.isFlipped() ? iy + is.height : iy}, gfx::CompositeOp::SourceOver);
        if (imagePosition() == ImagePosition::ImageOnly) return;
    }
    drawTitleInRect(ctx, text, titleRectForBounds(frame), titleAttributes());
}

// Gives the area drawInteriorWithFrame puts the title in, so its offsets must match the mark and
// image drawn there. For a frame at x 0 and 100 wide, a check box title starts at 20 and is 80
// wide; with a 16-point image at the left it starts at 24 and is 72 wide. Narrow frames give width
// 0, not a negative one.
gfx::Rect ButtonCell::titleRectForBounds(const gfx::Rect& frame) const {
    if (kind_ == ButtonType::Switch || kind_ == ButtonType::Radio) {
        // Right of the 14-point mark, which stands 2 points in.
        const double left = frame.x() + 2 + 14 + 4;
        return {left, frame.y(), std::max(0.0, frame.maxX() - left), frame.height()};
    }
    double textLeft = frame.x() + 4;
    if (gfx::ImagePtr img = image(); img && imagePosition() != ImagePosition::NoImage) {
        if (imagePosition() == ImagePosition::ImageOnly) return {frame.x(), frame.y(), 0, 0};
        if (imagePosition() == ImagePosition::ImageLeft) textLeft = frame.x() + 4 + img->size().width + 4;
    }
    return {textLeft, frame.y(), std::max(0.0, frame.maxX() - 4 - textLeft), frame.height()};
}

bool ButtonCell::trackMouse(Event& e, const gfx::Rect& frame, View& view, bool untilMouseUp) {
    // Stored before tracking begins, because continueTracking is not handed the frame and tests
    // the pointer against this copy.
    trackingFrame_ = frame;
    bool up = Cell::trackMouse(e, frame, view, untilMouseUp);
    // The state moves after the base loop has returned true, so a drag released outside with
    // untilMouseUp set leaves it alone. A radio button goes to On and is never switched off by its
    // own click.
    if (up && changesStateOnClick()) {
        if (kind_ == ButtonType::Radio) setState(CellState::On);
        else setNextState();
    }
    return up;
}

bool ButtonCell::continueTracking(gfx::Point, gfx::Point current, View& view) {
    setHighlighted(view.mouseInRect(current, trackingFrame_));
    // Dragging out of the frame removes the highlight without ending the tracking, so dragging
    // back in restores it.
    return true;
}

void ButtonCell::performClick(const std::shared_ptr<core::Object>& sender) {
    if (!isEnabled()) return;
    // Holds the cell until the method returns, even if the action drops the last other reference
    // to it.
    auto self = sharedAs<ButtonCell>();
    if (changesStateOnClick()) {
        if (kind_ == ButtonType::Radio) setState(CellState::On);
        else setNextState();
    }
    // Sends the action after the state has changed, so the receiver reads the new state.
    Cell::performClick(sender);
}

void ButtonCell::setMouseInside(bool b) {
    if (mouseInside_ == b) return;
    mouseInside_ = b;
    redraw();
}

void ButtonCell::mouseEntered(Event&) { setMouseInside(true); }
void ButtonCell::mouseExited(Event&) { setMouseInside(false); }

bool Button::initWithFrame(const gfx::Rect& frame) {
    if (!Control::initWithFrame(frame)) return false;
    return true;
}

void Button::keyDown(Event& e) {
    // Shift is not among the excluded modifiers, so Shift with space also clicks.
    const bool plain = !(e.modifierFlags() & (modifier::Control | modifier::Alternate | modifier::Command));
    if (plain && e.characters() == " ") {
        if (isEnabled() && !isHiddenOrHasHiddenAncestor()) performClick(sharedAs<Button>());
        // The space is consumed even when the button is disabled or hidden, and does not go on to
        // Control.
        return;
    }
    Control::keyDown(e);
}

const std::string& Button::keyEquivalent() const {
    // The method returns a reference, so the empty result needs storage that outlives the call.
    static const std::string none;
    return cell() ? cell()->keyEquivalent() : none;
}

void ButtonCell::encodeWithCoder(Coder& c) const {
    Cell::encodeWithCoder(c);
    c.encodeInteger("buttonType", long(kind_));
    c.encodeInteger("bezelStyle", bezelStyle_);
    // An empty alternate title is left out; initWithCoder checks for the key and then keeps the
    // cell's current one.
    if (!alternateTitle_.empty()) c.encodeString("alternateTitle", alternateTitle_);
    c.encodeBool("transparent", transparent_);
}

}  // namespace ui
