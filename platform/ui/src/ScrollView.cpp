#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "gfx/GraphicsContext.h"
#include "ui/Coder.h"
#include "ui/TableView.h"

namespace ui {

bool ScrollView::initWithFrame(const gfx::Rect& frame) {
    if (!View::initWithFrame(frame)) return false;
    auto clip = makeClipView({0, 0, frame.width(), frame.height()});
    if (!clip) return false;
    setContentView(clip);
    return true;
}

bool ScrollView::initWithCoder(Coder& c) {
    if (!View::initWithCoder(c)) return false;
    auto clip = makeClipView({0, 0, frame().width(), frame().height()});
    if (!clip) return false;
    setContentView(clip);
    if (c.has("scrollerWidth")) setScrollerWidth(c.real("scrollerWidth"));
    if (c.has("hasVerticalScroller")) setHasVerticalScroller(c.boolean("hasVerticalScroller"));
    if (c.has("hasHorizontalScroller")) setHasHorizontalScroller(c.boolean("hasHorizontalScroller"));
    if (c.has("autohidesScrollers")) setAutohidesScrollers(c.boolean("autohidesScrollers"));
    if (c.has("borderType")) setBorderType(int(c.integer("borderType")));
    if (c.has("drawsBackground")) setDrawsBackground(c.boolean("drawsBackground"));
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

std::shared_ptr<ClipView> ScrollView::makeClipView(const gfx::Rect& frame) { return core::make<ClipView>(frame); }

std::shared_ptr<Scroller> ScrollView::makeScroller(bool vertical) {
    gfx::Rect frame = vertical ? gfx::Rect{0, 0, scrollerWidth_, 100} : gfx::Rect{0, 0, 100, scrollerWidth_};
    return core::make<Scroller>(frame);
}

std::shared_ptr<Scroller> ScrollView::makeTargetedScroller(bool vertical) {
    auto s = makeScroller(vertical);
    if (!s) return nullptr;
    s->setTarget(shared_from_this());
    s->setAction(core::sel("scrollerMoved:"));
    return s;
}

void ScrollView::setScrollerWidth(double w) {
    if (!std::isfinite(w) || w < 0 || w == scrollerWidth_) return;
    scrollerWidth_ = w;
    tile();
}

void ScrollView::setHasVerticalScroller(bool b) {
    hasVertical_ = b;
    if (b && !vertical_) vertical_ = makeTargetedScroller(true);
    if (vertical_) {
        if (b && vertical_->superview().get() != this) addSubview(vertical_);
        if (!b) vertical_->removeFromSuperview();
    }
    tile();
}

void ScrollView::setHasHorizontalScroller(bool b) {
    hasHorizontal_ = b;
    if (b && !horizontal_) horizontal_ = makeTargetedScroller(false);
    if (horizontal_) {
        if (b && horizontal_->superview().get() != this) addSubview(horizontal_);
        if (!b) horizontal_->removeFromSuperview();
    }
    tile();
}

gfx::Size ScrollView::contentSize() const {
    double inset = border_ ? 1 : 0;
    double w = frame().width() - 2 * inset - (hasVertical_ ? scrollerWidth_ : 0);
    double h = frame().height() - 2 * inset - (hasHorizontal_ ? scrollerWidth_ : 0);
    return {std::max(0.0, w), std::max(0.0, h)};
}

// Scroll views lay out top-down: the vertical scroller on the right, the horizontal one along
// the bottom, the clip view in what remains.
void ScrollView::tile() {
    if (!clip_) return;
    double inset = border_ ? 1 : 0;
    gfx::Rect inner = bounds().inset(inset, inset);
    const double sw = scrollerWidth_;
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

double ScrollView::pageStep(bool vertical) const {
    if (!clip_) return 0;
    const gfx::Rect b = clip_->bounds();
    return std::max(1.0, (vertical ? b.height() : b.width()) - pageScroll_);
}

void ScrollView::scrollVerticallyBy(double amount) {
    if (!clip_ || !documentView()) return;
    gfx::Point o = clip_->bounds().origin;
    o.y += clip_->isFlipped() ? amount : -amount;
    clip_->scrollToPoint(o);
}

void ScrollView::scrollerMoved(const std::shared_ptr<Scroller>& s) {
    if (!s || !clip_ || !documentView()) return;
    gfx::Rect d = documentView()->frame();
    gfx::Rect b = clip_->bounds();
    bool vertical = s == vertical_;
    double step = 0;
    switch (s->hitPart()) {
    case ScrollerPart::DecrementLine: step = -lineScroll_; break;
    case ScrollerPart::IncrementLine: step = lineScroll_; break;
    case ScrollerPart::DecrementPage: step = -pageStep(vertical); break;
    case ScrollerPart::IncrementPage: step = pageStep(vertical); break;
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

bool ScrollView::decodeElement(DescriptionElement& element) {
    if (element.name() != "document") return View::decodeElement(element);
    auto doc = std::dynamic_pointer_cast<View>(element.make("View"));
    if (!doc) return element.fail("a <document> is no view");
    setDocumentView(doc);
    return true;
}

}  // namespace ui
