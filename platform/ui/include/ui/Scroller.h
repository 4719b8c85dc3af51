#pragma once
// ui::Scroller: a knob whose proportion is the visible share of the document and whose value
// (0..1) is the scroll position; its arrows sit together at one end or apart at both ends. A press
// on an arrow scrolls by a line, on the slot by a page, both repeating while held; dragging the
// knob scrolls continuously. Both presses track through ui::MouseTracking.

#include "ui/Control.h"

namespace ui {

enum class ScrollerPart : int {
    NoPart = 0, DecrementPage = 1, Knob = 2, IncrementPage = 3, DecrementLine = 4,
    IncrementLine = 5, KnobSlot = 6,
};

enum class ScrollArrowPosition : int { MaxEnd = 0, MinEnd = 1, DefaultSetting = 0, None = 2, Apart = 3 };

class Scroller : public Control {
public:
    using Control::Control;
    bool initWithFrame(const gfx::Rect& frame) override;
    // The platform's scroller width; a scroll view may give its scrollers another.
    static double scrollerWidth() { return 15; }

    bool isVertical() const { return frame().height() >= frame().width(); }
    double knobProportion() const { return proportion_; }
    virtual void setKnobProportion(double p);
    double value() const { return value_; }
    virtual void setValue(double v);
    // The stored arrangement, which the part geometry follows; a subclass may answer its own.
    virtual ScrollArrowPosition arrowsPosition() const { return arrows_; }
    void setArrowsPosition(ScrollArrowPosition p) { arrows_ = p; setNeedsDisplay(true); }
    // The part under a point and the rectangle of each part, in this view's coordinates.
    virtual gfx::Rect rectForPart(ScrollerPart part) const;
    ScrollerPart testPart(gfx::Point p) const;
    ScrollerPart hitPart() const { return hitPart_; }
    // Whether there is room for the knob and something to scroll.
    bool usableParts() const;

    bool isFlipped() const override { return true; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    virtual void drawKnob(gfx::GraphicsContext& ctx);
    virtual void drawArrow(gfx::GraphicsContext& ctx, ScrollerPart which, bool highlighted);
    virtual void drawKnobSlot(gfx::GraphicsContext& ctx);
    void mouseDown(Event& e) override;
    // Repeat timing for line and page presses.
    static constexpr double kRepeatDelay = 0.35;
    static constexpr double kRepeatInterval = 0.05;

protected:
    double arrowLength() const;
    void trackKnob(Event& e);
    void trackScrollButtons(Event& e);

private:
    double proportion_ = 0;
    double value_ = 0;
    ScrollArrowPosition arrows_ = ScrollArrowPosition::Apart;
    ScrollerPart hitPart_ = ScrollerPart::NoPart;
    ScrollerPart pressedPart_ = ScrollerPart::NoPart;
};

}  // namespace ui
