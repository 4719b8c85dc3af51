/*
 * Image views that hold a skin key and look up their picture when a skin notice arrives. Init
 * starts the listening, a row or a subclass sets the key, and notifyControlIsCreated announces the
 * view. The view with several keys chooses one by number, the plug-in view asks for its key again
 * whenever its tag is set, and the box line view draws three strokes of its own.
 */
#include "controls/catalogue/XKSkinImageViews.h"

#include "gfx/GraphicsContext.h"
#include "gfx/Path.h"
#include "ui/ClassRegistry.h"

namespace {
// Registered by itself, because it is not one of the table's classes below.
ui::RegisterClass<XKSkinImageView> registerBase("XKSkinImageView");
// Every class of the table, in its order, so that interface descriptions make them by name.
const xkcatalogue::RegisterRows<
    XKSkinApicalLogo,
    XKSkinCropCoodinateOrigin,
    XKSkinCropCoodinateEnd,
    XKSkinIconArrow,
    XKSkinIconArrowLeft,
    XKSkinIconArrowRight,
    XKSkinIconBrowse,
    XKSkinIconDistortionContraction,
    XKSkinIconDistortionExpansion,
    XKSkinIconFun,
    XKSkinIconImageEdit,
    XKSkinIconLandscape,
    XKSkinIconMovieEdit,
    XKSkinIconPortrait,
    XKSkinIconPrint,
    XKSkinIconTransferImage,
    XKSkinImageMovieCutInside,
    XKSkinImageMovieCutOutside,
    XKSkinMovieControlBackView,
    XKSkinMovieControlSmallBackView,
    XKSkinPixologyLogo,
    XKSkinIconPlugins,
    XKSkinPluginIcon,
    XKSkinMultipleSkinIconImage,
    XKSkinWHBoxLine>
    registered;
}  // namespace

bool XKSkinImageView::initWithFrame(const gfx::Rect& frame) {
    if (!XKSkinFollower::initWithFrame(frame)) return false;
    // Cleared before listening starts, so a notice that comes before a key is set changes nothing.
    skinKey_.reset();
    addNotifications();
    return true;
}

bool XKSkinImageView::initWithCoder(ui::Coder& coder) {
    if (!XKSkinFollower::initWithCoder(coder)) return false;
    // Descriptions hold the platform part only; an archive written by encodeWithCoder adds the key.
    const core::Value key = coder.decodeObject();
    // Anything but a string leaves the key as it was.
    if (const std::string* text = key.string()) skinKey_ = *text;
    addNotifications();
    return true;
}

void XKSkinImageView::encodeWithCoder(ui::Coder& coder) const {
    // The platform part goes first and the key second. initWithCoder must read in the same order,
    // as decodeObject is given no name to find the key by.
    XKSkinFollower::encodeWithCoder(coder);
    encodeSkinKey(coder);
}

void XKSkinImageView::handleSkinChanged(const core::Notification& n) {
    if (!skinKey_) return;
    setImage(skinImage(n, *skinKey_));
    setNeedsDisplay(true);
}

bool XKSkinMultipleSkinIconImage::initWithFrame(const gfx::Rect& frame) {
    if (!XKSkinImageView::initWithFrame(frame)) return false;
    skinNo_ = 0;
    skinKeyArray_.clear();
    return true;
}

bool XKSkinMultipleSkinIconImage::initWithCoder(ui::Coder& coder) {
    if (!XKSkinImageView::initWithCoder(coder)) return false;
    skinNo_ = 0;
    skinKeyArray_.clear();
    return true;
}

void XKSkinMultipleSkinIconImage::setSkinNo(std::int32_t n) {
    // The number is kept even when no key has it: with 3 keys, 3 is stored but the shown key
    // stays.
    skinNo_ = n;
    if (n < 0 || std::size_t(n) >= skinKeyArray_.size()) return;
    setSkinKey(skinKeyArray_[std::size_t(n)]);
    notifyControlIsCreated();
    setNeedsDisplay(true);
}

void xkcatalogue::applyRow(XKSkinImageView& view, const Row& row, Creation how) {
    (void)how;
    if (!row.skinKey.empty()) view.setSkinKey(text(row.skinKey));
    view.notifyControlIsCreated();
}

void xkcatalogue::applyRow(XKSkinMultipleSkinIconImage& view, const Row& row, Creation how) {
    (void)how;
    // The list must be filled before setSkinNo(0), which looks up entry 0 at once. Empty slots add
    // nothing.
    for (std::string_view k : row.skinKeys)
        if (!k.empty()) view.addSkinKey(text(k));
    view.setSkinNo(0);
    view.notifyControlIsCreated();
}

std::string XKSkinPluginIcon::getSkinKeyByTagID(std::int32_t tag) {
    (void)tag;
    return "ZOR_IDC_ICON40_BROWSE";
}

void XKSkinPluginIcon::keyFromTag() {
    setSkinKey(getSkinKeyByTagID(std::int32_t(tag())));
    notifyControlIsCreated();
}

bool XKSkinPluginIcon::initWithFrame(const gfx::Rect& frame) {
    if (!XKSkinImageView::initWithFrame(frame)) return false;
    // Has to follow the base init, which clears the key; one set earlier would be lost.
    keyFromTag();
    return true;
}

bool XKSkinPluginIcon::initWithCoder(ui::Coder& coder) {
    if (!XKSkinImageView::initWithCoder(coder)) return false;
    keyFromTag();
    return true;
}

void XKSkinPluginIcon::setTag(long t) {
    // The tag is stored first because keyFromTag reads it back through tag().
    XKSkinImageView::setTag(t);
    keyFromTag();
}

void XKSkinWHBoxLine::awakeFromNib() {
    XKSkinFollower::awakeFromNib();
    follow();
}

void XKSkinWHBoxLine::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    const double w = frame().size.width, h = frame().size.height;
    // Puts the stroke colour and antialiasing back when the method ends.
    gfx::GraphicsStateSaver saved(ctx);
    gfx::Path path;
    // Three sides of a box, open at y = 0. A 100 by 50 frame gives (1,0), (1,49), (99,49), (99,0).
    path.moveTo({1, 0});
    path.lineTo({1, h - 1});
    path.lineTo({w - 1, h - 1});
    path.lineTo({w - 1, 0});
    ctx.setStrokeColor(gfx::Color::calibratedRGB(0, 0, 0, 1));
    // Keeps the lines hard-edged instead of blending them into neighbouring pixels.
    ctx.setAntialias(false);
    ctx.strokePath(path);
}
