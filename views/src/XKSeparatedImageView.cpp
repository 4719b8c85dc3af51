/*
 * Draws horizontal plates made of a left, a middle and a right image. A skin handler stores the
 * three images, and drawRect has compositePlate build the plate on an off-screen canvas through
 * drawPlate and lay it on the view. Most of the classes differ just in the skin names they ask
 * for; one tiles its middle piece. The transfer separator stands apart: it keeps its own images
 * and divides its bounds itself.
 */
#include "views/XKSeparatedImageView.h"

#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/ThreeSlice.h"
#include "ui/ClassRegistry.h"

namespace {
ui::RegisterClass<XKSeparatedImageView> registerSeparated("XKSeparatedImageView");
ui::RegisterClass<XKSeparatedMiddleRepeatImageView> registerRepeat("XKSeparatedMiddleRepeatImageView");
ui::RegisterClass<XKTSlideshowAreaView> registerSlideshowArea("XKTSlideshowAreaView");
ui::RegisterClass<XKCalendarHeaderPlateView> registerCalendarHeader("XKCalendarHeaderPlateView");
ui::RegisterClass<XKCalendarNumView> registerCalendarNum("XKCalendarNumView");
ui::RegisterClass<XKCommentFrameView> registerCommentFrame("XKCommentFrameView");
ui::RegisterClass<XKControlAreaFractionFrame> registerFraction("XKControlAreaFractionFrame");
ui::RegisterClass<XKTSlideshowControlAreaView> registerSlideshowControl("XKTSlideshowControlAreaView");
ui::RegisterClass<XKTSlideshowEditAreaView> registerSlideshowEdit("XKTSlideshowEditAreaView");
ui::RegisterClass<XKTSlideshowInfoAreaView> registerSlideshowInfo("XKTSlideshowInfoAreaView");
ui::RegisterClass<XKTransferSettingAreaSeparatorView> registerTransferSeparator("XKTransferSettingAreaSeparatorView");

// No image is wider or higher than this many pixels, nor is any view that shows one; past it a
// frame is broken, not something to lay copies over.
constexpr double kLargestExtent = 32768.0;

// A missing image has no width, so its slice takes no room and the centre gets it.
double widthOf(const gfx::ImagePtr& image) { return image ? image->size().width : 0.0; }

// Both sides must be finite, above 0 and at most 32768. A size of 32768 by 1 passes, while 0 by 20
// does not, which keeps a collapsed or broken frame from reaching the canvas.
bool drawableExtent(gfx::Size size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0 &&
           size.width <= kLargestExtent && size.height <= kLargestExtent;
}
}  // namespace

// XKSeparatedImageView

void XKSeparatedImageView::initVariables() {
    leftImage_.reset();
    midImage_.reset();
    rightImage_.reset();
}

// Stores the images without asking for a redraw, unlike takeSlices; a caller that wants the change
// shown must call setNeedsDisplay. Null pointers are accepted and empty the plate.
void XKSeparatedImageView::setImagesLeft(gfx::ImagePtr left, gfx::ImagePtr mid, gfx::ImagePtr right) {
    leftImage_ = std::move(left);
    midImage_ = std::move(mid);
    rightImage_ = std::move(right);
}

// Replaces all three slices in one go and then asks for a redraw, so a plate does not mix images
// of two skins.
void XKSeparatedImageView::takeSlices(const core::Notification& n, const char* left, const char* mid,
                                      const char* right) {
    leftImage_ = skinImage(n, left);
    midImage_ = skinImage(n, mid);
    rightImage_ = skinImage(n, right);
    setNeedsDisplay(true);
}

void XKSeparatedImageView::drawPlate(gfx::GraphicsContext& ctx, gfx::Size size) const {
    // The right and middle images are required, the left one is not: without it the plate is still
    // drawn and the LeaveOut option covers the gap.
    if (!rightImage_ || !midImage_ || !drawableExtent(size)) return;
    gfx::ThreeSliceOptions options;
    options.missing = gfx::ThreeSliceMissing::LeaveOut;
    (void)gfx::drawThreeSlice(ctx, {{0, 0}, size}, {leftImage_, midImage_, rightImage_}, options);
}

void XKSeparatedImageView::compositePlate(gfx::GraphicsContext& ctx) const {
    const gfx::Size size = frame().size;
    // The same test as in drawPlate, made earlier so that no canvas is created for a plate that
    // would stay empty or for a broken size.
    if (!rightImage_ || !midImage_ || !drawableExtent(size)) return;
    auto canvas = gfx::Canvas::create(size);
    if (!canvas) return;
    drawPlate(canvas->context(), size);
    // The finished plate is blended onto the view as one picture, so pieces blend with each other
    // on the canvas first and with the background once.
    ctx.compositeToPoint(canvas->image(), {0, 0}, gfx::CompositeOp::SourceOver);
}

void XKSeparatedImageView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    compositePlate(ctx);
}

// XKSeparatedMiddleRepeatImageView

void XKSeparatedMiddleRepeatImageView::initVariables() {
    XKSeparatedImageView::initVariables();
    originY_ = 0;
}

void XKSeparatedMiddleRepeatImageView::drawPlate(gfx::GraphicsContext& ctx, gfx::Size size) const {
    // originY_ becomes part of the row's rectangle, so it has to be finite just like the size.
    if (!rightImage_ || !midImage_ || !drawableExtent(size) || !std::isfinite(originY_)) return;
    // The tiles keep the middle piece's own height; the last one is cut at the right piece, and
    // when the left piece reaches past that there is no room for any.
    gfx::ThreeSliceOptions options;
    options.centre = gfx::ThreeSliceCentre::Tiled;
    options.missing = gfx::ThreeSliceMissing::LeaveOut;
    // The row is as high as the middle image, not as the view: with a middle image 24 high in a
    // view 40 high, it covers 24 points from originY_ up.
    const gfx::Rect row{0, originY_, size.width, midImage_->size().height};
    (void)gfx::drawThreeSlice(ctx, row, {leftImage_, midImage_, rightImage_}, options);
}

// XKTSlideshowAreaView

void XKTSlideshowAreaView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    ctx.setFillColor(gfx::Color::clear());
    // Copy replaces the old pixels with transparent ones; blending a clear colour with SourceOver
    // would change nothing. It must come before the plate, which it would otherwise erase.
    ctx.fillRect({{0, 0}, frame().size}, gfx::CompositeOp::Copy);
    compositePlate(ctx);
}

// Kinds

void XKCalendarHeaderPlateView::handleSkinChanged(const core::Notification& n) {
    takeSlices(n, "ZOR_IDC_DIARY_HEADER_LEFT", "ZOR_IDC_DIARY_HEADER_CENTER", "ZOR_IDC_DIARY_HEADER_RIGHT");
}

void XKCalendarNumView::handleSkinChanged(const core::Notification& n) {
    // These are the slider rail's images, so a skin that changes the rail changes this plate too.
    takeSlices(n, "ZOR_IDC_VIEW_SLDR_LEFT_RAIL_NORMAL", "ZOR_IDC_VIEW_SLDR_CENTER_RAIL_NORMAL",
               "ZOR_IDC_VIEW_SLDR_RIGHT_RAIL_NORMAL");
}

void XKCommentFrameView::handleSkinChanged(const core::Notification& n) {
    takeSlices(n, "ZOR_IDC_CNTRL_AREA_TEXT_BOX_LEFT", "ZOR_IDC_CNTRL_AREA_TEXT_BOX_CENTER",
               "ZOR_IDC_CNTRL_AREA_TEXT_BOX_RIGHT");
}

void XKControlAreaFractionFrame::handleSkinChanged(const core::Notification& n) {
    takeSlices(n, "ZOR_IDC_CNTRL_AREA_FRACTION_FRAME_LEFT", "ZOR_IDC_CNTRL_AREA_FRACTION_FRAME_CENTER",
               "ZOR_IDC_CNTRL_AREA_FRACTION_FRAME_RIGHT");
}

void XKTSlideshowControlAreaView::handleSkinChanged(const core::Notification& n) {
    takeSlices(n, "ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_L_LEFT", "ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_L_CENTER",
               "ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_L_RIGHT");
}

void XKTSlideshowEditAreaView::handleSkinChanged(const core::Notification& n) {
    takeSlices(n, "ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_S_LEFT", "ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_S_CENTER",
               "ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_S_RIGHT");
}

void XKTSlideshowInfoAreaView::handleSkinChanged(const core::Notification& n) {
    // Cuts a 16 by 16 tile from the origin corner of the middle image that
    // XKTSlideshowControlAreaView also uses, so the plate has no end pieces of its own.
    auto canvas = gfx::Canvas::create({16.0, 16.0});
    if (!canvas) {
        // With no right or middle image drawPlate returns early, so a failed canvas leaves an
        // empty plate and not the slices of the previous skin.
        setImagesLeft(nullptr, nullptr, nullptr);
        return;
    }
    // Without the skin image the tile stays fully transparent.
    if (auto base = skinImage(n, "ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_L_CENTER"))
        canvas->context().drawInRect(base, {0, 0, 16, 16}, {0, 0, 16, 16}, gfx::CompositeOp::SourceOver, 1.0);
    auto tile = canvas->image();
    // One tile serves as all three slices; the pointers share a single image.
    setImagesLeft(tile, tile, tile);
    setNeedsDisplay(true);
}

// XKTransferSettingAreaSeparatorView

void XKTransferSettingAreaSeparatorView::initVariables() {
    XKView::initVariables();
    separatorLeftImage_.reset();
    separatorCenterImage_.reset();
    separatorRightImage_.reset();
}

void XKTransferSettingAreaSeparatorView::handleSkinChanged(const core::Notification& n) {
    XKView::handleSkinChanged(n);
    separatorLeftImage_ = skinImage(n, "ZOR_IDC_TRNSFR_SETTING_AREA_SEPARATOR_LEFT");
    separatorCenterImage_ = skinImage(n, "ZOR_IDC_TRNSFR_SETTING_AREA_SEPARATOR_CENTER");
    separatorRightImage_ = skinImage(n, "ZOR_IDC_TRNSFR_SETTING_AREA_SEPARATOR_RIGHT");
}

void XKTransferSettingAreaSeparatorView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    if (!hasDrawableFrame()) return;
    const gfx::Rect b = bounds();
    if (b.isEmpty()) return;
    // Rectangle division: a slice is never wider than what it is cut from.
    const double leftWidth = std::min(widthOf(separatorLeftImage_), b.width());
    const gfx::Rect left{b.x(), b.y(), leftWidth, b.height()};
    const gfx::Rect rest{b.x() + leftWidth, b.y(), b.width() - leftWidth, b.height()};
    // The left slice is cut first, the right one from what remains, and the centre gets the rest.
    // At 100 wide with ends of 10 and 12, the right slice starts at 88 and the centre is 78 wide.
    // At 15 wide the left keeps 10, the right shrinks to 5 and the centre to 0, so no width turns
    // negative.
    const double rightWidth = std::min(widthOf(separatorRightImage_), rest.width());
    const gfx::Rect right{rest.maxX() - rightWidth, b.y(), rightWidth, b.height()};
    const gfx::Rect centre{rest.x(), b.y(), rest.width() - rightWidth, b.height()};
    // The slices take the full height of the bounds, whatever the height of their images.
    ctx.drawInRect(separatorLeftImage_, left, {}, gfx::CompositeOp::SourceOver, 1.0);
    ctx.drawInRect(separatorCenterImage_, centre, {}, gfx::CompositeOp::SourceOver, 1.0);
    ctx.drawInRect(separatorRightImage_, right, {}, gfx::CompositeOp::SourceOver, 1.0);
}
