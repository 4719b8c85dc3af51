/*
 * Paints the separators and flat fills of the skinned windows. A skin change hands a view its art:
 * handleSkinChanged stores an image or a colour, and a later draw reads what was stored instead of
 * looking anything up. Images are reset in initVariables, so an image view holds none until its
 * first notification. Depending on the view, the image is repeated, drawn once at its own size or
 * stretched to the frame.
 */
#include "views/XKSeparatorViews.h"

#include <cmath>

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "ui/ClassRegistry.h"
#include "views/XKBackgroundView.h"

namespace {
// These objects are built during static initialisation and tie each class to a plain string.
// Renaming a class does not change its string, so whoever asks for a view by name has to use the
// exact spelling given here.
ui::RegisterClass<XKFixedThinDividerView> registerThinDivider("XKFixedThinDividerView");
ui::RegisterClass<XKFooterSeperatorView> registerFooter("XKFooterSeperatorView");
ui::RegisterClass<XKMovieEditFooterSeperatorView> registerMovieFooter("XKMovieEditFooterSeperatorView");
ui::RegisterClass<XKMainMenuSeperatorView> registerMainMenu("XKMainMenuSeperatorView");
ui::RegisterClass<XKOptionSeparatorView> registerOption("XKOptionSeparatorView");
ui::RegisterClass<XKStausBarView> registerStatusBar("XKStausBarView");
ui::RegisterClass<XKTwoToneLineView> registerTwoTone("XKTwoToneLineView");
ui::RegisterClass<XKSlideshowControlAreaSeperatorView> registerSlideshowControl("XKSlideshowControlAreaSeperatorView");
ui::RegisterClass<XKSlideshowEditAreaSeperatorView> registerSlideshowEdit("XKSlideshowEditAreaSeperatorView");
ui::RegisterClass<XKToolbarSeperatorView> registerToolbar("XKToolbarSeperatorView");
ui::RegisterClass<XKDraw1View> registerDraw1("XKDraw1View");
ui::RegisterClass<XKDraw2View> registerDraw2("XKDraw2View");
ui::RegisterClass<XKDraw3View> registerDraw3("XKDraw3View");
ui::RegisterClass<XKTransferSettingAreaBaseFillView> registerPatternFill("XKTransferSettingAreaBaseFillView");
ui::RegisterClass<XKColorDrawView> registerColorDraw("XKColorDrawView");

// No image is wider or higher than this many pixels, nor is any view that shows one; past it a
// frame is broken, not something to lay copies over.
constexpr double kLargestExtent = 32768.0;

// NaN and infinity fail the first test, and fabs applies the limit to negative coordinates too:
// 32768 passes, -32769 does not. The tiling loops rely on this for a bounded number of steps.
bool sane(double v) { return std::isfinite(v) && std::fabs(v) <= kLargestExtent; }
}  // namespace

// XKFixedThinDividerView

void XKFixedThinDividerView::initVariables() {
    XKView::initVariables();
    dividerImage_.reset();
}

void XKFixedThinDividerView::handleSkinChanged(const core::Notification& n) {
    setDividerImage(skinImage(n, "ZOR_IDC_DIVIDER_FIXED_THIN"));
}

// Stacks copies from y = 0 at the image's own width until the frame's height is covered. The last
// copy may run past the end: a frame 100 high with an image 30 high gets copies at 0, 30, 60 and
// 90.
void XKFixedThinDividerView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    if (!dividerImage_) return;
    const gfx::Size s = dividerImage_->size();
    const double top = frame().size.height;
    // The negated comparison also rejects a NaN height. A height of 0 would leave y where it is
    // and the loop would not end; with at least 1 there are at most 32768 copies.
    if (!(s.height >= 1.0) || !sane(top)) return;
    for (double y = 0; y < top; y += s.height)
        ctx.drawInRect(dividerImage_, {0, y, s.width, s.height}, {}, gfx::CompositeOp::SourceOver, 1.0);
}

// XKFooterSeperatorView

void XKFooterSeperatorView::initVariables() {
    XKView::initVariables();
    footerImage_.reset();
}

void XKFooterSeperatorView::handleSkinChanged(const core::Notification& n) {
    footerImage_ = skinImage(n, footerIdentifier());
    setNeedsDisplay(true);
}

void XKFooterSeperatorView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    // Drawn once at a point, with no target size, so the frame does not scale the footer image.
    ctx.compositeToPoint(footerImage_, {0, 0}, gfx::CompositeOp::SourceOver);
}

// XKStretchedImageView

void XKStretchedImageView::initVariables() {
    XKView::initVariables();
    image_.reset();
}

void XKStretchedImageView::handleSkinChanged(const core::Notification& n) {
    image_ = skinImage(n, identifier());
    // When redisplaysOnSkinChange() is false the new image is only stored, and it appears at the
    // next redraw something else asks for.
    if (redisplaysOnSkinChange()) setNeedsDisplay(true);
}

void XKStretchedImageView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    // The fill has to go down before the image, since SourceOver lets it show through the image's
    // transparent parts.
    if (drawsFillFirst()) XKView::drawRect(ctx, dirty);
    ctx.drawInRect(image_, {{0, 0}, frame().size}, {}, gfx::CompositeOp::SourceOver, 1.0);
}

// XKToolbarSeperatorView

void XKToolbarSeperatorView::initVariables() {
    XKOneImageView::initVariables();
    longImage_.reset();
    shortImage_.reset();
    horizontalImage_.reset();
    isLong_ = true;
}

void XKToolbarSeperatorView::handleSkinChanged(const core::Notification& n) {
    longImage_ = skinImage(n, "ZOR_IDC_TOOLBAR_SEPARATOR");
    shortImage_ = skinImage(n, "ZOR_IDC_TOOLBAR_SEPARATOR");
    horizontalImage_ = skinImage(n, "ZOR_IDI_48_DLG_TOOLBAR_CUSTUMIZE_SEPARATOR_ICON");
    // Picks again from isLong_, so a choice made before this skin arrived still holds.
    skinImage_ = isLong_ ? longImage_ : shortImage_;
    setNeedsDisplay(true);
}

// Only switches the current image; unlike handleSkinChanged it asks for no redraw.
void XKToolbarSeperatorView::setNeedsLongImage(bool isLong) {
    isLong_ = isLong;
    skinImage_ = isLong_ ? longImage_ : shortImage_;
}

// Fills

void XKDraw1View::handleSkinChanged(const core::Notification& n) {
    // Passed on even when the skin has no such colour, whereas the table views then keep their
    // last one.
    setBackColor(skinColor(n, xkcolor::kDrawFill));
    setNeedsDisplay(true);
}

void XKDraw2View::handleSkinChanged(const core::Notification& n) {
    (void)n;
    // The colour is fixed; the notification only supplies the moment at which it is set.
    setBackColor(gfx::Color::calibratedRGB(0.918, 0.925, 0.937, 1.0));
    setNeedsDisplay(true);
}

void XKDraw3View::handleSkinChanged(const core::Notification& n) {
    (void)n;
    setBackColor(gfx::Color::calibratedRGB(0.792, 0.804, 0.824, 1.0));
    setNeedsDisplay(true);
}

// XKTransferSettingAreaBaseFillView

void XKTransferSettingAreaBaseFillView::initVariables() {
    XKView::initVariables();
    backgroundImage_.reset();
}

void XKTransferSettingAreaBaseFillView::handleSkinChanged(const core::Notification& n) {
    backgroundImage_ = skinImage(n, "ZOR_IDC_TRNSFR_SETTING_AREA_BASE_CENTER");
}

// Tiles only the dirty rectangle, but on a grid that starts at the view's origin, so a partial
// redraw lines up with the tiles already on screen.
void XKTransferSettingAreaBaseFillView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    if (!backgroundImage_ || dirty.isEmpty()) return;
    const gfx::Size t = backgroundImage_->size();
    if (!(t.width >= 1.0) || !(t.height >= 1.0) || !sane(dirty.x()) || !sane(dirty.y()) || !sane(dirty.maxX()) ||
        !sane(dirty.maxY()))
        return;
    gfx::GraphicsStateSaver saver(ctx);
    // The outer tiles reach beyond the dirty rectangle, and Copy would overwrite the pixels there
    // without this clip. The saver lifts it on return.
    ctx.clipToRect(dirty);
    // Steps back to the tile edge at or before the dirty corner: with tiles 20 wide, x = 47 starts
    // at 40. Because floor rounds down, x = -5 starts at -20, not at 0.
    const double x0 = std::floor(dirty.x() / t.width) * t.width, y0 = std::floor(dirty.y() / t.height) * t.height;
    for (double y = y0; y < dirty.maxY(); y += t.height)
        for (double x = x0; x < dirty.maxX(); x += t.width)
            ctx.drawInRect(backgroundImage_, {x, y, t.width, t.height}, {}, gfx::CompositeOp::Copy, 1.0);
}

// XKColorDrawView

void XKColorDrawView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    // Comes first so that whatever the helper below does to the graphics state, and the fill
    // colour, are undone on return.
    gfx::GraphicsStateSaver saver(ctx);
    XKViewUtilityClipViewButClass<XKMovieViewKind>(ctx, *this);
    ctx.setFillColor(color_);
    ctx.fillRect(dirty, gfx::CompositeOp::SourceOver);
}
