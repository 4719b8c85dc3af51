/*
 * Implements a clickable text link and a set of small icon views that go with it. The text link
 * and the logo share one helper that follows the mouse until the button is released and accepts
 * the click only if it ends inside the view; the sound icon reacts on the press itself. A link
 * click can open a URL, post a notification and call a target, in that order. The icon images come
 * from skin change notifications, while cursor and tracking rectangles are set up and dropped as
 * the views enter and leave windows.
 */
#include "views/XKLinkView.h"

#include <algorithm>

#include "core/Clock.h"
#include "dev/Workspace.h"
#include "ui/Application.h"
#include "ui/ClassRegistry.h"
#include "ui/Event.h"
#include "ui/MouseTracking.h"
#include "ui/Window.h"

namespace {
ui::RegisterClass<XKLinkView> registerLink("XKLinkView");
ui::RegisterClass<XKLinkItemView> registerLinkItem("XKLinkItemView");
ui::RegisterClass<XKUnLinkIconView> registerUnLink("XKUnLinkIconView");
ui::RegisterClass<XKLinkSoundIconView> registerSound("XKLinkSoundIconView");
ui::RegisterClass<XKQMLogoView> registerLogo("XKQMLogoView");

const gfx::Color kLinkBlue = gfx::Color::calibratedRGB(0.0, 0.16, 1.0, 1.0);
}  // namespace

// Runs a nested tracking loop and returns once it ends, so other code can run before the caller
// continues. A press that is dragged out of the view and released there gives false, as does
// tracking that ends in some way other than a release.
bool XKViewTrackClickInside(ui::View& view) {
    ui::MouseTracking tracking(view);
    bool inside = false;
    auto end = tracking.run([&](ui::Event& e) {
        // The event position is converted to the view's own coordinates first, because bounds() is
        // expressed in them.
        if (e.type() == ui::EventType::LeftMouseUp) inside = view.mouseInRect(tracking.locationInView(e), view.bounds());
        return ui::MouseTracking::Step::Continue;
    });
    return end == ui::MouseTracking::End::Released && inside;
}

// XKLinkView

void XKLinkView::initVariables() {
    url_.clear();
    linkString_.clear();
    notificationName_.clear();
    alignment_ = 0;
    isEnable_ = true;
    action_ = {};
    object_.reset();
    enabledTextColor_ = kLinkBlue;
    // The disabled colour is the same blue at 30 percent opacity.
    disabledTextColor_ = kLinkBlue.withAlpha(0.3);
    textAttr_ = gfx::TextAttributes(gfx::Font::named("Helvetica", 11.0), enabledTextColor_, true);
    setTextColor(enabledTextColor_);
    setTextSize(11.0f);
}

void XKLinkView::setTextColor(const std::optional<gfx::Color>& color) {
    // No colour means keep the current one.
    if (color) textAttr_.color = *color;
}

void XKLinkView::setTextSize(float size) { textAttr_.font = gfx::Font::named("Helvetica", size); }

void XKLinkView::setEnabled(bool enabled) {
    isEnable_ = enabled;
    // The colour is chosen here, so drawing needs no check of the state. A colour passed to
    // setTextColor() directly lasts until the next call of setEnabled().
    setTextColor(enabled ? enabledTextColor_ : disabledTextColor_);
    setNeedsDisplay(true);
}

void XKLinkView::setAction(core::Selector action, const std::shared_ptr<core::Object>& object) {
    action_ = action;
    // The target is held weakly, so somebody else has to keep it alive for the action to fire.
    object_ = object;
}

void XKLinkView::viewDidMoveToWindow() {
    // The flag tells resetCursorRects() whether the view is in a window, and so whether there is a
    // rectangle to add again.
    inWindowCursor_ = window() != nullptr;
    if (inWindowCursor_) addCursorRect(bounds(), ui::CursorKind::PointingHand);
}

void XKLinkView::viewWillMoveToWindow(ui::Window* newWindow) {
    // Only leaving for no window at all is handled here. On a move to another window,
    // viewDidMoveToWindow() sets the flag and rectangle afresh.
    if (!newWindow) {
        discardCursorRects();
        inWindowCursor_ = false;
    }
}

void XKLinkView::resetCursorRects() {
    if (inWindowCursor_) addCursorRect(bounds(), ui::CursorKind::PointingHand);
}

void XKLinkView::mouseDown(ui::Event& e) {
    (void)e;
    if (!isEnable_) return;
    // Tracking, observers and the target all run foreign code that may release this view, so a
    // strong reference is held to the end of the method.
    auto self = shared_from_this();
    if (!XKViewTrackClickInside(*this)) return;
    // The three reactions are independent: an empty URL or name skips just that step, and one
    // click can trigger all of them.
    if (!url_.empty()) dev::Workspace::openURL(url_);
    if (!notificationName_.empty()) core::NotificationCenter::defaultCenter().post(notificationName_, self);
    // If the target has been destroyed, lock() returns null and the action is skipped.
    auto object = object_.lock();
    if (action_ && object) object->perform(action_, core::Value(self));
}

void XKLinkView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    drawBackColor(ctx, dirty);
    if (linkString_.empty()) return;
    double x = 0;
    if (alignment_ == 1) {
        const gfx::Size size = gfx::textMeasurer().measure(linkString_, textAttr_);
        // Alignment 1 pushes the text to the right edge but never closer than 2 points to the left
        // one. In a width of 100, text 70 wide starts at 30, while text 120 wide would start at
        // -20 and is moved to 2. With other alignment values the text starts at 0.
        x = std::max(bounds().size.width - size.width, 2.0);
    }
    ctx.drawString(linkString_, {x, 0}, textAttr_);
}

// XKLinkItemView

bool XKLinkItemView::initWithFrame(const gfx::Rect& frame) {
    if (!XKView::initWithFrame(frame)) return false;
    // initVariables() does not touch this flag, so the linked state is given here.
    link_ = true;
    return true;
}

void XKLinkItemView::initVariables() {
    linkIconNormalImage_.reset();
    linkIconDisableImage_.reset();
}

void XKLinkItemView::addNotifications() {
    // Removing the view as an observer first keeps a repeated call from registering it twice.
    core::NotificationCenter::defaultCenter().removeObserver(this);
    XKView::addNotifications();
}

void XKLinkItemView::handleSkinChanged(const core::Notification& n) {
    linkIconNormalImage_ = skinImage(n, "ZOR_IDC_LINK_ICON_NORMAL");
    linkIconDisableImage_ = skinImage(n, "ZOR_IDC_LINK_ICON_DISABLE");
}

void XKLinkItemView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    // The icon is scaled into a fixed 14 by 7 slot whatever its own size, and the flag picks which
    // of the two images fills it.
    ctx.drawInRect(link_ ? linkIconNormalImage_ : linkIconDisableImage_, {37.0, 0.0, 14.0, 7.0}, {},
                   gfx::CompositeOp::SourceOver, 1.0);
}

// XKUnLinkIconView

void XKUnLinkIconView::handleSkinChanged(const core::Notification& n) {
    unconnectThumbIcon_ = skinImage(n, "ZOR_IDC_160_120_THUMBNAIL_ILLUST_LINK_UNCONNECTED");
}

// XKLinkSoundIconView

void XKLinkSoundIconView::initVariables() {
    iconImage_.reset();
    isOnState_ = false;
    fullpath_.clear();
}

void XKLinkSoundIconView::handleSkinChanged(const core::Notification& n) {
    XKView::handleSkinChanged(n);
    iconImage_ = skinImage(n, "ZOR_IDC_THUMBNAIL_ICON_LINK_SOUND");
    setNeedsDisplay(true);
}

void XKLinkSoundIconView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    drawBackColor(ctx, dirty);
    // In the off state just the background is painted, which also clears an icon shown earlier.
    if (!iconImage_ || !isOnState_) return;
    const gfx::Rect b = bounds();
    // The width comes from the image and the height from the view, so a 16 by 16 icon in a view 20
    // high is stretched to 16 by 20.
    ctx.drawInRect(iconImage_, {b.origin.x, b.origin.y, iconImage_->size().width, b.size.height}, {},
                   gfx::CompositeOp::SourceOver, 1.0);
}

void XKLinkSoundIconView::mouseDown(ui::Event& e) {
    (void)e;
    // Without a path there is nothing for an observer to act on, so nothing is posted. Otherwise
    // the path travels in the dictionary under "thumbFullpath".
    if (fullpath_.empty()) return;
    core::NotificationCenter::defaultCenter().post(kXKClickedLinkSoundIconNotification, shared_from_this(),
                                                   core::Dictionary{{"thumbFullpath", core::Value(fullpath_)}});
}

// XKQMLogoView

XKQMLogoView::~XKQMLogoView() = default;

void XKQMLogoView::initVariables() {
    logoImage_.reset();
    // -1 means that no tracking rectangle is registered.
    trackingRectTag_ = -1;
    url_.clear();
    comment_.reset();
}

void XKQMLogoView::handleSkinChanged(const core::Notification& n) {
    XKView::handleSkinChanged(n);
    logoImage_ = skinImage(n, "ZOR_IDC_QUILLMARK_LOGO");
    setNeedsDisplay(true);
}

void XKQMLogoView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    drawBackColor(ctx, dirty);
    if (!logoImage_) return;
    const gfx::Rect b = bounds();
    ctx.drawInRect(logoImage_, {b.origin.x, b.origin.y, logoImage_->size().width, b.size.height}, {},
                   gfx::CompositeOp::SourceOver, 1.0);
}

void XKQMLogoView::viewDidMoveToWindow() {
    // The tag is kept because viewWillMoveToWindow() needs it to remove this same rectangle.
    if (window()) trackingRectTag_ = addTrackingRect(bounds(), sharedAs<XKQMLogoView>(), core::Value(), false);
}

void XKQMLogoView::viewWillMoveToWindow(ui::Window* newWindow) {
    // Any move drops the rectangle: it lives in the old window's coordinates.
    if (trackingRectTag_ != -1 && window()) removeTrackingRect(trackingRectTag_);
    // The tag is cleared even when nothing was removed, so an old tag is never used for a second
    // removal.
    trackingRectTag_ = -1;
    (void)newWindow;
}

void XKQMLogoView::mouseDown(ui::Event& e) {
    (void)e;
    // The tracking comes first in the condition, so the press is followed to its release even when
    // there is no URL to open.
    if (XKViewTrackClickInside(*this) && !url_.empty()) dev::Workspace::openURL(url_);
}

void XKQMLogoView::setComment(std::optional<std::string> comment) {
    comment_ = std::move(comment);
    if (comment_) setToolTip(*comment_);
}
