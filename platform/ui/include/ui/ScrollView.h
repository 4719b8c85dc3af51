#pragma once
// ui::Scroller, ui::ClipView and ui::ScrollView.
//
// A Scroller shows a knob whose proportion is the visible share of the document and whose value
// (0..1) is the scroll position; its arrows sit together at one end or apart at both ends. A press
// on an arrow scrolls by a line, on the slot by a page, both repeating while held; dragging the
// knob scrolls continuously. The ScrollView tiles its clip view and scrollers and keeps them in
// step with the document view.

#include <memory>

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
    static double scrollerWidth() { return 15; }

    bool isVertical() const { return frame().height() >= frame().width(); }
    double knobProportion() const { return proportion_; }
    virtual void setKnobProportion(double p);
    double value() const { return value_; }
    virtual void setValue(double v);
    ScrollArrowPosition arrowsPosition() const { return arrows_; }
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

class ClipView : public View {
public:
    using View::View;
    std::shared_ptr<View> documentView() const { return document_; }
    void setDocumentView(const std::shared_ptr<View>& v);
    // Scrolls so that the point (in document coordinates) is the clip's visible origin; clamped.
    void scrollToPoint(gfx::Point p);
    gfx::Point constrainScrollPoint(gfx::Point p) const;
    gfx::Rect documentVisibleRect() const;
    bool isFlipped() const override;
    bool isOpaque() const override { return drawsBackground_; }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool b) { drawsBackground_ = b; }
    const gfx::Color& backgroundColor() const { return background_; }
    void setBackgroundColor(const gfx::Color& c) { background_ = c; setNeedsDisplay(true); }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

private:
    std::shared_ptr<View> document_;
    bool drawsBackground_ = true;
    gfx::Color background_ = gfx::Color::white();
};

class ScrollView : public View {
public:
    using View::View;
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(Coder& coder) override;

    std::shared_ptr<ClipView> contentView() const { return clip_; }
    void setContentView(const std::shared_ptr<ClipView>& clip);
    std::shared_ptr<View> documentView() const { return clip_ ? clip_->documentView() : nullptr; }
    void setDocumentView(const std::shared_ptr<View>& v);
    std::shared_ptr<Scroller> verticalScroller() const { return vertical_; }
    std::shared_ptr<Scroller> horizontalScroller() const { return horizontal_; }
    void setVerticalScroller(const std::shared_ptr<Scroller>& s);
    void setHorizontalScroller(const std::shared_ptr<Scroller>& s);
    bool hasVerticalScroller() const { return hasVertical_; }
    void setHasVerticalScroller(bool b);
    bool hasHorizontalScroller() const { return hasHorizontal_; }
    void setHasHorizontalScroller(bool b);
    bool autohidesScrollers() const { return autohides_; }
    void setAutohidesScrollers(bool b) { autohides_ = b; tile(); }
    int borderType() const { return border_; }
    void setBorderType(int b) { border_ = b; tile(); }
    double lineScroll() const { return lineScroll_; }
    void setLineScroll(double d) { lineScroll_ = d; }
    double pageScroll() const { return pageScroll_; }
    void setPageScroll(double d) { pageScroll_ = d; }
    gfx::Size contentSize() const;
    gfx::Rect documentVisibleRect() const { return clip_ ? clip_->documentVisibleRect() : gfx::Rect(); }

    // Places the clip view and the scrollers in the bounds.
    virtual void tile();
    // Makes the scrollers show the clip view's position; the clip view calls it when it scrolls.
    virtual void reflectScrolledClipView(ClipView& clip);
    // Scroller action target.
    void scrollerMoved(const std::shared_ptr<Scroller>& s);

    void setFrame(const gfx::Rect& frame) override;
    void resizeSubviewsWithOldSize(gfx::Size oldSize) override;
    void scrollWheel(Event& e) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    const core::SelectorTable& selectorTable() const override;

private:
    std::shared_ptr<ClipView> clip_;
    std::shared_ptr<Scroller> vertical_;
    std::shared_ptr<Scroller> horizontal_;
    bool hasVertical_ = false;
    bool hasHorizontal_ = false;
    bool autohides_ = false;
    int border_ = 0;
    double lineScroll_ = 10;
    double pageScroll_ = 10;
};

}  // namespace ui
