/*
 * Paints the background behind scrolled content, either from a bitmap tiled in advance or as a
 * plain skin colour. Both initialisers run the same skin steps once the base class has succeeded,
 * and drawRect repaints just the dirty rectangle.
 */
#include "views/XKScrollBackgroundClipView.h"

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "gfx/Canvas.h"
#include "ui/ClassRegistry.h"
#include "views/XKBackgroundView.h"

namespace {
ui::RegisterClass<XKScrollBackgroundClipView> registerClip("XKScrollBackgroundClipView");
ui::RegisterClass<XKBannerContentView> registerBannerContent("XKBannerContentView");
}  // namespace

bool XKScrollBackgroundClipView::initWithFrame(const gfx::Rect& frame) {
    if (!XKSkinFollower::initWithFrame(frame)) return false;
    runSkinSteps();
    return true;
}

bool XKScrollBackgroundClipView::initWithCoder(ui::Coder& coder) {
    if (!XKSkinFollower::initWithCoder(coder)) return false;
    runSkinSteps();
    return true;
}

void XKScrollBackgroundClipView::runSkinSteps() {
    // initVariables leaves the tiled bitmap alone, so it is cleared here. The members are reset
    // before observers are added, since a later reset would wipe a colour that a skin change had
    // brought.
    backTiledImage_.reset();
    initVariables();
    addNotifications();
    notifyControlIsCreated();
}

void XKScrollBackgroundClipView::initVariables() {
    backImage_.reset();
    backColor_.reset();
}

void XKScrollBackgroundClipView::handleSkinChanged(const core::Notification& n) {
    backColor_ = skinColor(n, xkcolor::kWindowBackground);
    setNeedsDisplay(true);
}

void XKScrollBackgroundClipView::makeTiledBitmap(gfx::Size size) {
    // The old bitmap goes first, so a missing image or a failed canvas makes drawRect fall back to
    // the colour.
    backTiledImage_.reset();
    if (!backImage_) return;
    auto canvas = gfx::Canvas::create(size);
    if (!canvas) return;
    const gfx::Size t = backImage_->size();
    const long rows = XKBackgroundTileCount(size.height, t.height);
    const long columns = XKBackgroundTileCount(size.width, t.width);
    for (long r = 0; r < rows; ++r)
        for (long c = 0; c < columns; ++c)
            canvas->context().drawInRect(backImage_, {double(c) * t.width, double(r) * t.height, t.width, t.height}, {},
                                         gfx::CompositeOp::SourceOver, 1.0);
    backTiledImage_ = canvas->image();
}

void XKScrollBackgroundClipView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    if (backImage_ && backTiledImage_) {
        const gfx::Rect f = frame();
        // The source is shifted by the frame's origin: with the frame at x 100, a dirty x of 130
        // reads the bitmap from x 30.
        ctx.drawInRect(backTiledImage_, dirty, {dirty.x() - f.x(), dirty.y() - f.y(), dirty.width(), dirty.height()},
                       gfx::CompositeOp::Copy, 1.0);
        return;
    }
    if (!backColor_) return;
    ctx.setFillColor(*backColor_);
    ctx.fillRect(dirty, gfx::CompositeOp::Copy);
}
