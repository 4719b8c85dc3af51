#pragma once
// ui::ScrollView: tiles its clip view and scrollers and keeps them in step with the document
// view. It makes its parts through virtual factories (makeClipView, makeScroller), so a skinned
// scroll view substitutes skinned parts; the width its scrollers take is its own
// (setScrollerWidth), the platform's Scroller::scrollerWidth() unless changed.

#include <memory>

#include "ui/ClipView.h"
#include "ui/Scroller.h"

namespace ui {

class ScrollView : public View {
public:
    using View::View;
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(Coder& coder) override;

    std::shared_ptr<ClipView> contentView() const { return clip_; }
    void setContentView(const std::shared_ptr<ClipView>& clip);
    std::shared_ptr<View> documentView() const { return clip_ ? clip_->documentView() : nullptr; }
    // Virtual: a scroll view may place a document of its own accord (a skinned one centres it).
    virtual void setDocumentView(const std::shared_ptr<View>& v);
    std::shared_ptr<Scroller> verticalScroller() const { return vertical_; }
    std::shared_ptr<Scroller> horizontalScroller() const { return horizontal_; }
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
    // Whether the clip view fills the area the document leaves free with its background colour.
    bool drawsBackground() const { return clip_ && clip_->drawsBackground(); }
    void setDrawsBackground(bool b) { if (clip_) clip_->setDrawsBackground(b); }
    // The thickness of this view's scrollers.
    double scrollerWidth() const { return scrollerWidth_; }
    void setScrollerWidth(double w);
    gfx::Size contentSize() const;
    gfx::Rect documentVisibleRect() const { return clip_ ? clip_->documentVisibleRect() : gfx::Rect(); }

    // Places the clip view and the scrollers in the bounds.
    virtual void tile();
    // Makes the scrollers show the clip view's position; the clip view calls it when it scrolls.
    virtual void reflectScrolledClipView(ClipView& clip);
    // Scroller action target.
    void scrollerMoved(const std::shared_ptr<Scroller>& s);
    // Scrolls the document a page up or down, as a press in the scroller's slot does: by what
    // shows less pageScroll(), keeping that much of the old page in view.
    void pageUp() { scrollVerticallyBy(-pageStep(true)); }
    void pageDown() { scrollVerticallyBy(pageStep(true)); }

    void setFrame(const gfx::Rect& frame) override;
    void resizeSubviewsWithOldSize(gfx::Size oldSize) override;
    void scrollWheel(Event& e) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    const core::SelectorTable& selectorTable() const override;
    // The <document> element of a description: the document view.
    bool decodeElement(DescriptionElement& element) override;

protected:
    // The parts this view makes for itself: the clip view when it is initialized, a scroller the
    // first time one is asked for (already sized scrollerWidth() across). A subclass answers its
    // own kinds; the view sets the scroller's target and action itself.
    virtual std::shared_ptr<ClipView> makeClipView(const gfx::Rect& frame);
    virtual std::shared_ptr<Scroller> makeScroller(bool vertical);

private:
    std::shared_ptr<Scroller> makeTargetedScroller(bool vertical);
    double pageStep(bool vertical) const;
    // Positive amounts scroll towards the end of the document (down).
    void scrollVerticallyBy(double amount);

    std::shared_ptr<ClipView> clip_;
    std::shared_ptr<Scroller> vertical_;
    std::shared_ptr<Scroller> horizontal_;
    bool hasVertical_ = false;
    bool hasHorizontal_ = false;
    bool autohides_ = false;
    int border_ = 0;
    double lineScroll_ = 10;
    double pageScroll_ = 10;
    double scrollerWidth_ = Scroller::scrollerWidth();
};

}  // namespace ui
