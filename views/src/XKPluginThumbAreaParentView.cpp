/*
 * Draws the right, top and bottom edges of a thumbnail area from five skin images, leaving the
 * left side without an edge. A skin change fills the image members that drawRect later reads.
 * Separately, a thumb size notification passes its size difference on to this view or to its
 * parent, which then grows by that amount.
 */
#include "views/XKPluginThumbAreaParentView.h"

#include "ui/ClassRegistry.h"
#include "views/XKBorderView.h"

namespace {
ui::RegisterClass<XKPluginThumbAreaParentView> registerThumbArea("XKPluginThumbAreaParentView");

// A missing image counts as zero by zero, so the neighbouring edge runs on into the corner it
// would have filled.
gfx::Size sizeOf(const gfx::ImagePtr& image) { return image ? image->size() : gfx::Size{}; }
}  // namespace

// Goes by behaviour, not by type: a view that answers adjustSubviews counts as a split view.
bool XKViewIsSplitView(const ui::View& view) { return view.respondsToSelector(core::sel("adjustSubviews")); }

void XKPluginThumbAreaParentView::initVariables() {
    XKView::initVariables();
    rightLineImage_.reset();
    topLineImage_.reset();
    bottomLineImage_.reset();
    rightTopLineImage_.reset();
    rightBottomLineImage_.reset();
}

void XKPluginThumbAreaParentView::addNotifications() {
    XKView::addNotifications();
    // The observer holds a weak pointer, so the registration does not keep the view alive; a
    // notification arriving after its end does nothing.
    std::weak_ptr<XKPluginThumbAreaParentView> weak = sharedAs<XKPluginThumbAreaParentView>();
    core::NotificationCenter::defaultCenter().addObserver(this, kXKRequirePluginThumbSizeChange,
                                                          [weak](const core::Notification& n) {
                                                              if (auto self = weak.lock())
                                                                  self->receiveThumbSizeChangeNotification(n);
                                                          });
}

void XKPluginThumbAreaParentView::handleSkinChanged(const core::Notification& n) {
    rightLineImage_ = skinImage(n, "ZOR_IDC_FNCTN_SETTING_AREA_BASE_RIGHT");
    topLineImage_ = skinImage(n, "ZOR_IDC_FNCTN_SETTING_AREA_BASE_CENTER_TOP");
    bottomLineImage_ = skinImage(n, "ZOR_IDC_FNCTN_SETTING_AREA_BASE_CENTER_BOTTOM");
    rightTopLineImage_ = skinImage(n, "ZOR_IDC_THUMBNAIL_ADD_BTN_BASE_RIGHT_TOP");
    rightBottomLineImage_ = skinImage(n, "ZOR_IDC_THUMBNAIL_ADD_BTN_BASE_RIGHT_BOTTOM");
}

void XKPluginThumbAreaParentView::receiveThumbSizeChangeNotification(const core::Notification& n) {
    const float diff = XKThumbSizeDiff(n);
    if (diff == 0) return;
    auto parent = superview();
    // A plain parent grows in place of this view. With a split view as parent, or none, this view
    // grows itself.
    if (parent && !XKViewIsSplitView(*parent))
        XKGrowViewBy(*parent, diff);
    else
        XKGrowViewBy(*this, diff);
}

void XKPluginThumbAreaParentView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    if (!hasDrawableFrame()) return;
    const double W = frame().size.width, H = frame().size.height;
    const gfx::Size B = sizeOf(bottomLineImage_), RB = sizeOf(rightBottomLineImage_), R = sizeOf(rightLineImage_),
                    RT = sizeOf(rightTopLineImage_), T = sizeOf(topLineImage_);
    const auto over = gfx::CompositeOp::SourceOver;
    ctx.drawInRect(bottomLineImage_, {0, 0, W - RB.width, B.height}, {}, over, 1.0);
    ctx.compositeToPoint(rightBottomLineImage_, {W - RB.width, 0}, over);
    // The right edge fills what the two corners leave. With H 100, a bottom corner 12 high and a
    // top corner 14 high, it starts at y 12 and is 74 high.
    ctx.drawInRect(rightLineImage_, {W - R.width, RB.height, R.width, H - RT.height - RB.height}, {}, over, 1.0);
    ctx.compositeToPoint(rightTopLineImage_, {W - RT.width, H - RT.height}, over);
    // The top edge starts 7 points in while the bottom edge starts at the left edge.
    ctx.drawInRect(topLineImage_, {7.0, H - T.height, W - RT.width - 7.0, T.height}, {}, over, 1.0);
}
