/*
 * Shows a movable part of one document view by shifting its own bounds origin. Every scroll passes
 * through constrainScrollPoint(), which keeps the origin within the document's frame, and the
 * enclosing ScrollView, if there is one, is then told of the new position. A change of the
 * document's frame runs the same path again, so the position stays valid when the document
 * shrinks.
 */
#include "ui/ClipView.h"

#include <algorithm>

#include "core/NotificationCenter.h"
#include "gfx/GraphicsContext.h"
#include "ui/ScrollView.h"

namespace ui {

bool ClipView::isFlipped() const { return document_ ? document_->isFlipped() : false; }

void ClipView::setDocumentView(const std::shared_ptr<View>& v) {
    if (document_ == v) return;
    if (document_) {
        // The observer must go before the document is replaced, or frame changes of the old one
        // would still scroll this view.
        core::NotificationCenter::defaultCenter().removeObserver(this, kViewFrameDidChangeNotification);
        document_->removeFromSuperview();
    }
    // Set before the steps below, since isFlipped() and constrainScrollPoint() both read
    // document_.
    document_ = v;
    if (!v) return;
    addSubview(v);
    v->setPostsFrameChangedNotifications(true);
    // The callback holds a weak pointer, so the notification center does not keep the clip view
    // alive.
    std::weak_ptr<ClipView> weak = sharedAs<ClipView>();
    core::NotificationCenter::defaultCenter().addObserver(this, kViewFrameDidChangeNotification, v,
                                                          [weak](const core::Notification&) {
        if (auto c = weak.lock()) c->scrollToPoint(c->bounds().origin);
    });
    // Starts at the top of the document. Unflipped, the top is at maxY: a document 500 high at y 0
    // in a clip 200 high starts at 500 - 200 = 300.
    setBoundsOrigin(constrainScrollPoint(isFlipped() ? v->frame().origin
                                                     : gfx::Point{v->frame().x(), v->frame().maxY() - bounds().height()}));
    if (auto sv = std::dynamic_pointer_cast<ScrollView>(superview())) sv->reflectScrolledClipView(*this);
}

gfx::Point ClipView::constrainScrollPoint(gfx::Point p) const {
    if (!document_) return {0, 0};
    gfx::Rect d = document_->frame();
    // std::clamp needs its low bound not above its high one. For a document 100 high at y 0 in a
    // clip 200 high, 100 - 200 is -100, and the max raises it to 0, which pins the document at its
    // origin.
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
    // The intersection drops the part of the clip that lies beyond a document smaller than it.
    return document_->convertRectFromView(bounds(), this).intersection(document_->bounds());
}

void ClipView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    if (!drawsBackground_) return;
    ctx.setFillColor(background_);
    ctx.fillRect(dirty);
}

}  // namespace ui
