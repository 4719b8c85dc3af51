/*
 * Gives a scroll view skinned scrollers and paints the corner where the two scrollers meet. The
 * initializers set the scroller keys and announce the scrollers; awakeFromNib() then subscribes
 * the view itself to skin changes. Each skin notification delivers a corner image, which
 * drawRect() uses on the next redraw. The edit palette variant also posts a notification when its
 * clip view scrolls.
 */
#include "controls/catalogue/XKSkinScrollViews.h"

#include "XKSkinFramework/XKSkinFollower.h"
#include "controls/XKControlNotifications.h"
#include "gfx/GraphicsContext.h"
#include "ui/ClipView.h"

namespace {
const xkcatalogue::RegisterRows<XKSkinScrollView, XKEditPaletteScrollView> registered;
}  // namespace

// The notification centre knows this object by its address, so the registration must end before
// the object does.
XKSkinScrollView::~XKSkinScrollView() { core::NotificationCenter::defaultCenter().removeObserver(this); }

const core::SelectorTable& XKSkinScrollView::selectorTable() const {
    static const core::SelectorTable table(XKScrollView::selectorTable(), {
        {core::sel(XKSkinChangedSelectorName), core::method<&XKSkinScrollView::skinChangedSelector>()},
    });
    return table;
}

void XKSkinScrollView::setKeys() {
    // Both keys are set before the initializers announce the scrollers, so neither is announced
    // without one.
    setSkinKeyForHorizontal(std::string(kHorizontalKey));
    setSkinKeyForVertical(std::string(kVerticalKey));
    isEnableMouseScrollWheel_ = true;
}

bool XKSkinScrollView::initWithFrame(const gfx::Rect& frame) {
    if (!XKScrollView::initWithFrame(frame)) return false;
    setKeys();
    if (auto v = xkVerticalScroller()) v->notifyControlIsCreated();
    if (auto h = xkHorizontalScroller()) h->notifyControlIsCreated();
    return true;
}

bool XKSkinScrollView::initWithCoder(ui::Coder& coder) {
    if (!XKScrollView::initWithCoder(coder)) return false;
    setKeys();
    if (auto h = xkHorizontalScroller()) h->notifyControlIsCreated();
    if (auto v = xkVerticalScroller()) v->notifyControlIsCreated();
    return true;
}

void XKSkinScrollView::awakeFromNib() {
    XKScrollView::awakeFromNib();
    setBorderType(0);
    // The flag keeps a second awakening from subscribing twice, while the announcement below is
    // made each time.
    if (!following_) {
        xkskin::observe(*this);
        following_ = true;
    }
    xkskin::announce(*this);
}

void XKSkinScrollView::scrollWheel(ui::Event& e) {
    // With the flag off the event ends here and the view does not scroll by wheel.
    if (isEnableMouseScrollWheel_) XKScrollView::scrollWheel(e);
}

void XKSkinScrollView::handleSkinChanged(const core::Notification& n) {
    // Assigned even when the result is null, so the former skin's picture does not linger;
    // drawRect() then leaves the corner unpainted.
    cornerImage_ = xkskin::imageOf(n, kCornerKey);
    setNeedsDisplay(true);
}

void XKSkinScrollView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    auto h = horizontalScroller(), v = verticalScroller();
    // There is a corner to fill just when both scrollers exist and are visible, and nothing can be
    // drawn before a skin has supplied the image.
    if (!cornerImage_ || !hasHorizontalScroller() || !hasVerticalScroller() || !h || !v || h->isHidden() || v->isHidden())
        return;
    // The picture's top-left corner where the scrollers end, in this flipped view; the call
    // places an image by its lower-left corner, which lies lower on the screen.
    const gfx::Size s = cornerImage_->size();
    // With a horizontal scroller 300 wide, a vertical one 200 high and a 15 by 15 image, the point
    // is (300, 215), so the picture covers 200 to 215 downwards.
    ctx.compositeToPoint(cornerImage_, {h->bounds().width(), v->bounds().height() + s.height}, gfx::CompositeOp::SourceOver);
}

void XKEditPaletteScrollView::reflectScrolledClipView(ui::ClipView& clip) {
    // Posted before the base class handles the scroll. shared_from_this() needs the view to be
    // owned by a shared_ptr.
    core::NotificationCenter::defaultCenter().post(xkEditPaletteScrollViewWheelNotification, shared_from_this());
    XKSkinScrollView::reflectScrolledClipView(clip);
}
