/*
 * Draws a progress bar from skin pictures instead of the platform's look. handleSkinChanged()
 * fills the picture table for the current skin key, drawRect() opens an offscreen canvas, and
 * composeBar() lays the frame and the bar on it from that table. Without a key or a table, drawing
 * goes back to the base class. An indeterminate bar keeps its step in animationPhase_, which
 * drawing itself advances and startAnimation() sets back.
 */
#include "controls/XKProgressIndicator.h"

#include <cmath>

#include "XKSkinFramework/XKSkinInfo.h"
#include "gfx/Canvas.h"
#include "gfx/ThreeSlice.h"
#include "ui/ClassRegistry.h"

namespace {
ui::RegisterClass<XKProgressIndicator> registerIndicator("XKProgressIndicator");

constexpr const char* kSearchingKey = "ZOR_IDC_PROGRESS_SEARCHIN_BAR";

double widthOf(const gfx::ImagePtr& i) { return i ? i->size().width : 0; }
gfx::Size sizeOf(const gfx::ImagePtr& i) { return i ? i->size() : gfx::Size(); }
}  // namespace

bool XKProgressIndicator::initWithFrame(const gfx::Rect& frame) {
    if (!ui::ProgressIndicator::initWithFrame(frame)) return false;
    setDisplayedWhenStopped(true);
    setStyle(ui::ProgressIndicatorStyle::Bar);
    skinKey_.reset();
    skins_.reset();
    return true;
}

bool XKProgressIndicator::initWithCoder(ui::Coder& coder) {
    if (!ui::ProgressIndicator::initWithCoder(coder)) return false;
    skins_.reset();
    followWithCoder(coder);
    return true;
}

void XKProgressIndicator::encodeWithCoder(ui::Coder& coder) const {
    ui::ProgressIndicator::encodeWithCoder(coder);
    encodeSkinKey(coder);
}

void XKProgressIndicator::handleSkinChanged(const core::Notification& n) {
    // The old table goes before the key is tested, so an indicator without a key falls back to the
    // platform's drawing.
    skins_.reset();
    if (!skinKey_) return;
    auto info = xkskin::infoOf(n);
    const XKSkinInfo* i = info.get();
    const std::string& K = *skinKey_;
    XKSkinTable t;
    for (const std::string P : {"_LEFT", "_RIGHT", "_CENTER"}) {
        xkskin::load(t, i, "ZOR_IDC_PROGRESS_FRAME" + P, "frame" + P);
        if (K != kSearchingKey) {
            xkskin::load(t, i, K + P, "bar" + P);
        } else {
            // Three pictures take turns here: the left end of the second is read under K +
            // "_2_LEFT" and kept as "2_LEFT", the name composeBar() builds from the phase.
            for (int pic = 1; pic <= 3; ++pic) xkskin::load(t, i, K + "_" + std::to_string(pic) + P, std::to_string(pic) + P);
        }
    }
    skins_ = std::move(t);
    setNeedsDisplay(true);
}

void XKProgressIndicator::startAnimation(const std::shared_ptr<core::Object>& sender) {
    animationPhase_ = 0;
    ui::ProgressIndicator::startAnimation(sender);
}

// False means an incomplete frame, and drawRect() then puts nothing on screen; a frame without a
// bar still counts as drawn.
bool XKProgressIndicator::composeBar(gfx::GraphicsContext& ctx) {
    auto piece = [&](const std::string& k) { return xkskin::entry(skins_, k); };
    const gfx::ImagePtr fl = piece("frame_LEFT"), fr = piece("frame_RIGHT"), fc = piece("frame_CENTER");
    if (!fl || !fr || !fc) return false;
    const double W = frame().width(), H = frame().height();
    gfx::drawThreeSlice(ctx, {0, 0, W, H}, {fl, fc, fr});
    // Positions are truncated towards zero, as the pictures were laid out for.
    if (!isIndeterminate()) {
        const gfx::ImagePtr bl = piece("bar_LEFT"), br = piece("bar_RIGHT"), bc = piece("bar_CENTER");
        const double range = maxValue() - minValue();
        if (range == 0) return true;
        const double ratio = (doubleValue() - minValue()) / range;
        // Written as a negation so that a NaN ratio also stops here.
        if (!(ratio > 0)) return true;
        const gfx::Size c = sizeOf(bc);
        const double y = std::trunc(((H - c.height) + 0.5) * 0.5);
        // Only the middle grows with the value; both ends are added in full. W = 200, ends of 5
        // and a ratio of 0.5 give 95, so the bar is 105 long.
        const double length = std::trunc((W - widthOf(bl) - widthOf(br)) * ratio);
        // The bar is not clamped to the frame: it is as long as the value says.
        gfx::ThreeSliceOptions options;
        options.missing = gfx::ThreeSliceMissing::LeaveOut;
        gfx::drawThreeSlice(ctx, {0, y, widthOf(bl) + length + widthOf(br), c.height}, {bl, bc, br}, options);
        return true;
    }
    const std::string n = std::to_string(animationPhase_ + 1);
    const gfx::ImagePtr l = piece(n + "_LEFT"), r = piece(n + "_RIGHT"), tile = piece(n + "_CENTER");
    const gfx::Size t = sizeOf(tile);
    const double lw = widthOf(l);
    const double y = std::trunc(((H - t.height) + 0.5) * 0.5);
    if (l) ctx.compositeToPoint(l, {0, y}, gfx::CompositeOp::SourceOver);
    // No tile, or no room for one, lays no tiles: the right end follows the left one.
    const float span = float(W - lw - widthOf(r));
    // Whole tiles only: W = 200, ends of 6 and tiles of 20 leave a span of 188, hence 9 tiles and
    // the right end at 186.
    const int count = t.width > 0 && span > 0 ? int(span / float(t.width)) : 0;
    for (int i = 0; i < count; ++i) ctx.compositeToPoint(tile, {lw + i * t.width, y}, gfx::CompositeOp::SourceOver);
    if (r) ctx.compositeToPoint(r, {lw + count * t.width, y}, gfx::CompositeOp::SourceOver);
    // The phase runs 0, 1, 2, 0, so a redraw moves the animation one picture on, whatever caused
    // it.
    animationPhase_ = (animationPhase_ + 1) % 3;
    return true;
}

void XKProgressIndicator::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    if (!skinKey_ || !skins_) {
        ui::ProgressIndicator::drawRect(ctx, dirty);
        return;
    }
    const double W = frame().width(), H = frame().height();
    auto canvas = gfx::Canvas::create({W, H});
    if (!canvas || !composeBar(canvas->context())) return;
    // The canvas is upright; in a flipped view its lower-left corner lies at y = H.
    ctx.compositeToPoint(canvas->image(), isFlipped() ? gfx::Point{0, H} : gfx::Point{0, 0}, gfx::CompositeOp::SourceOver);
}
