/*
 * Paints view backgrounds, either as one flat colour or as a skin image repeated across the
 * bounds. A skin change stores a colour or an image, and an image is first assembled into a mosaic
 * bitmap that painting then repeats. A colour wins over the mosaic whenever both are present. The
 * mosaic is derived from the image, so it has to be rebuilt after the image changes.
 * XKBrowseBackgroundView reuses the same static helpers and adds clipping around movie views and
 * live resize notifications.
 */
#include "views/XKBackgroundView.h"

#include <cmath>

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "gfx/Canvas.h"
#include "ui/ClassRegistry.h"

namespace {
ui::RegisterClass<XKBackgroundView> registerBackground("XKBackgroundView");
ui::RegisterClass<XKWhiteBackgroundView> registerWhite("XKWhiteBackgroundView");
ui::RegisterClass<XKQSGBackgroundView> registerQSG("XKQSGBackgroundView");
ui::RegisterClass<XKBrowseBackgroundView> registerBrowse("XKBrowseBackgroundView");

// Views are at most a few thousand points wide; a bound keeps absurd extents from looping long.
constexpr double kLargestExtent = 1.0e6;
}  // namespace

// Counts tiles of extent e along a length a, with one more for a remainder in whole points. For a
// = 500 and e = 200 the quotient is 2 and the remainder 100, so the result is 3; for a = 400 it is
// 2. Requiring e to be at least 1 also keeps the integer modulus from dividing by zero. Unusable
// input gives 0, which makes the callers' loops draw nothing.
long XKBackgroundTileCount(double a, double e) {
    if (!std::isfinite(a) || !std::isfinite(e) || a <= 0 || e < 1.0 || a > kLargestExtent) return 0;
    const long whole = long(std::trunc(a / e));
    const long wholeA = long(std::trunc(a));
    const long wholeE = long(std::trunc(e));
    return whole + ((wholeA % wholeE) != 0 ? 1 : 0);
}

void XKBackgroundView::initVariables() {
    backImage_.reset();
    tiledImageFrame_.reset();
    canDrawBackground_ = true;
}

void XKBackgroundView::handleSkinChanged(const core::Notification& n) {
    // drawBackground tests the colour first, so a colour set here hides any mosaic the view holds.
    setBackColor(skinColor(n, backgroundColorID()));
    setNeedsDisplay(true);
}

gfx::ImagePtr XKBackgroundView::buildMosaic(const gfx::ImagePtr& image) {
    if (!image) return nullptr;
    const gfx::Size s = image->size();
    // An image without a whole point of width or height cannot be counted over, so it makes no
    // mosaic at all rather than an empty or endless one.
    if (s.width < 1.0 || s.height < 1.0) return nullptr;
    const gfx::Size size{s.width * kXKBackgroundTileFactor, s.height * kXKBackgroundTileFactor};
    auto canvas = gfx::Canvas::create(size);
    if (!canvas) return nullptr;
    // The counts come from the canvas size, so the copies start at the origin and fill the canvas
    // row by row.
    const long rows = XKBackgroundTileCount(size.height, s.height);
    const long columns = XKBackgroundTileCount(size.width, s.width);
    for (long r = 0; r < rows; ++r)
        for (long c = 0; c < columns; ++c)
            canvas->context().drawInRect(image, {double(c) * s.width, double(r) * s.height, s.width, s.height}, {},
                                         gfx::CompositeOp::SourceOver, 1.0);
    return canvas->image();
}

void XKBackgroundView::makeTiledBitmap() { tiledImageFrame_ = buildMosaic(backImage_); }

void XKBackgroundView::drawBackground(gfx::GraphicsContext& ctx, const gfx::Rect& dirty, const gfx::Rect& bounds,
                                      const std::optional<gfx::Color>& fill, const gfx::ImagePtr& backImage,
                                      const gfx::ImagePtr& mosaic, bool canDraw) {
    // Copy replaces the pixels instead of blending, so a translucent colour does not build up over
    // repeated draws. Just the dirty rectangle is touched.
    if (fill) {
        ctx.setFillColor(*fill);
        ctx.fillRect(dirty, gfx::CompositeOp::Copy);
        return;
    }
    if (!backImage || !mosaic || !canDraw) return;
    const gfx::Size t = mosaic->size();
    const long columns = XKBackgroundTileCount(bounds.size.width, t.width);
    const long rows = XKBackgroundTileCount(bounds.size.height, t.height);
    // Tiles are anchored at the bounds origin, not at the dirty rectangle, so the pattern stays in
    // place across partial redraws. The last row and column may run past the bounds.
    for (long r = 0; r < rows; ++r)
        for (long c = 0; c < columns; ++c)
            ctx.drawInRect(mosaic,
                           {bounds.origin.x + double(c) * t.width, bounds.origin.y + double(r) * t.height, t.width,
                            t.height},
                           {}, gfx::CompositeOp::SourceOver, 1.0);
}

void XKBackgroundView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    drawBackground(ctx, dirty, bounds(), backColor(), backImage_, tiledImageFrame_, canDrawBackground_);
}

void XKQSGBackgroundView::handleSkinChanged(const core::Notification& n) {
    // The image must be stored before makeTiledBitmap, which reads backImage_. A missing image
    // gives a null mosaic, and drawBackground then paints no tiles.
    backImage_ = skinImage(n, "ZOR_IDC_QSG_BACKGROUND");
    makeTiledBitmap();
    setNeedsDisplay(true);
}

void XKBrowseBackgroundView::initVariables() {
    backImage_.reset();
    tiledImageFrame_.reset();
    canDrawBackground_ = true;
    excludeMovieView_ = false;
    auto& center = core::NotificationCenter::defaultCenter();
    // The handlers capture a weak pointer, so the notification center does not keep the view
    // alive, and a notification arriving after its destruction does nothing.
    std::weak_ptr<XKBrowseBackgroundView> weak = sharedAs<XKBrowseBackgroundView>();
    center.addObserver(this, "xkExcludeMovieViewNotification", [weak](const core::Notification&) {
        if (auto self = weak.lock()) self->excludeMovieViewNotification();
    });
    center.addObserver(this, "xkIncludeMovieViewNotification", [weak](const core::Notification&) {
        if (auto self = weak.lock()) self->includeMovieViewNotification();
    });
}

void XKBrowseBackgroundView::handleSkinChanged(const core::Notification& n) {
    setBackColor(skinColor(n, xkcolor::kWindowBackground));
    setNeedsDisplay(true);
}

void XKBrowseBackgroundView::makeTiledBitmap() {
    // The using declaration makes the inherited static helper callable from here. No Builder
    // object is ever created.
    struct Builder : XKBackgroundView {
        using XKBackgroundView::buildMosaic;
    };
    tiledImageFrame_ = Builder::buildMosaic(backImage_);
}

void XKBrowseBackgroundView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    struct Painter : XKBackgroundView {
        using XKBackgroundView::drawBackground;
    };
    // The saver must come before the clip: its scope ends with this method, so the clip does not
    // leak into later drawing.
    gfx::GraphicsStateSaver saver(ctx);
    if (excludeMovieView_)
        XKViewUtilityClipViewButClass(ctx, *this, [](const ui::View& v) { return dynamic_cast<const XKMovieViewKind*>(&v) != nullptr; });
    Painter::drawBackground(ctx, dirty, bounds(), backColor(), backImage_, tiledImageFrame_, canDrawBackground_);
}

void XKBrowseBackgroundView::viewWillStartLiveResize() {
    core::NotificationCenter::defaultCenter().post("xkBrowseWindowStartLiveResizeNotification", shared_from_this());
}

void XKBrowseBackgroundView::viewDidEndLiveResize() {
    core::NotificationCenter::defaultCenter().post("xkBrowseWindowEndLiveResizeNotification", shared_from_this());
}
