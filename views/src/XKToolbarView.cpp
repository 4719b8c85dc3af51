/*
 * Paints a toolbar background and the thin line below it from skin pictures. A skin change stores
 * the pictures and samples the line's end colours; drawRect then stretches the line picture or
 * hands over to drawGradation when the two colours differ. Without a left colour no line is drawn.
 */
#include "views/XKToolbarView.h"

#include <cmath>

#include "ui/ClassRegistry.h"

namespace {
ui::RegisterClass<XKToolbarView> registerToolbar("XKToolbarView");

// Alpha is left out, so colours that differ only in opacity count as equal and get the line
// picture, not a gradient.
bool sameRGB(const gfx::Color& a, const gfx::Color& b) {
    return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue();
}
}  // namespace

void XKToolbarView::initVariables() {
    XKView::initVariables();
    lineColorLeft_.reset();
    lineColorRight_.reset();
    lineHeight_ = 0;
    backImage_.reset();
    lineImage_.reset();
}

void XKToolbarView::handleSkinChanged(const core::Notification& n) {
    backImage_ = skinImage(n, "ZOR_IDC_TOOLBAR_BACKGROUND");
    lineImage_ = skinImage(n, "ZOR_IDC_LINE_UNDER_TOOLBAR_LEFT_ACTIVE");
    if (lineImage_) {
        lineHeight_ = float(lineImage_->size().height);
        lineColorLeft_ = pickColorInImage(lineImage_, {0, 0});
    }
    if (auto right = skinImage(n, "ZOR_IDC_LINE_UNDER_TOOLBAR_RIGHT_ACTIVE"))
        lineColorRight_ = pickColorInImage(right, {0, 0});
    setNeedsDisplay(true);
}

void XKToolbarView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const gfx::Size b = bounds().size;
    if (backImage_) {
        const gfx::Size s = backImage_->size();
        // Only the width is stretched. With a picture 40 high and bounds 30 high, the source
        // starts at y = 10 and ends at 40, so heights match one to one.
        ctx.drawInRect(backImage_, {0, 0, b.width, b.height}, {0, s.height - b.height, s.width, b.height},
                       gfx::CompositeOp::SourceOver, 1.0);
    }
    if (!lineColorLeft_) return;
    const double fw = frame().size.width;
    // A skin without a right line colour has no gradient to draw: the line image stands for both.
    if (!lineColorRight_ || sameRGB(*lineColorLeft_, *lineColorRight_)) {
        if (!lineImage_) return;
        const gfx::Size s = lineImage_->size();
        ctx.drawInRect(lineImage_, {0, 0, fw, lineHeight_}, {0, 0, s.width, s.height}, gfx::CompositeOp::SourceOver,
                       1.0);
        return;
    }
    drawGradation(ctx, {0, 0, fw, lineHeight_}, *lineColorLeft_);
}

void XKToolbarView::drawGradation(gfx::GraphicsContext& ctx, const gfx::Rect& rect, const gfx::Color& color) const {
    // The plain left colour goes down first, so the early return below and any column without a
    // blend still show a line.
    ctx.setFillColor(color);
    ctx.fillRect(rect, gfx::CompositeOp::SourceOver);
    const double w = rect.size.width;
    // Views are at most a few thousand points wide; the bound keeps an absurd width from looping.
    if (!lineColorRight_ || !std::isfinite(w) || w <= 0 || w > 1.0e6) return;
    // At width 4 the fractions are 0, 0.25, 0.5 and 0.75: the first column is the pure left
    // colour.
    const float step = float(1.0 / w);
    float f = 0;
    for (long k = 0; double(k) < w; ++k) {
        const auto c = color.blended(f, *lineColorRight_);
        if (c) {
            ctx.setFillColor(*c);
            ctx.fillRect({rect.origin.x + double(k), rect.origin.y, 1.0, rect.size.height}, gfx::CompositeOp::SourceOver);
        }
        f += step;
    }
}
