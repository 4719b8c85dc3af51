/*
 * Draws group boxes. XKBoxView assembles a frame from eight skin images and leaves a gap in the
 * top line for a title held in a separate field; further classes swap in other image sets. Skin
 * changes fill the image members, and drawRect reads them together with the current frames of box
 * and title. XKBoxView3 uses no images and paints thin lines in a skin colour on three sides.
 */
#include "views/XKBoxView.h"

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "gfx/Text.h"
#include "ui/ClassRegistry.h"

namespace {
ui::RegisterClass<XKBoxView> registerBox("XKBoxView");
ui::RegisterClass<XKBoxView2> registerBox2("XKBoxView2");
ui::RegisterClass<XKBoxView3> registerBox3("XKBoxView3");
ui::RegisterClass<XKBoxView4> registerBox4("XKBoxView4");

// Absent pieces count as zero size, so the edges beside them grow to take up the space.
gfx::Size sizeOf(const gfx::ImagePtr& image) { return image ? image->size() : gfx::Size{}; }
}  // namespace

void XKBoxView::initVariables() {
    XKView::initVariables();
    rightLineImage_ = topLineImage_ = bottomLineImage_ = rightTopLineImage_ = nullptr;
    rightBottomLineImage_ = leftTopLineImage_ = leftBottomLineImage_ = leftLineImage_ = nullptr;
    // The title is held weakly: the box does not own it and draws without it once it is gone.
    titleField_.reset();
}

void XKBoxView::loadImages(const core::Notification& n, const Identifiers& ids) {
    rightLineImage_ = skinImage(n, ids.right);
    topLineImage_ = skinImage(n, ids.top);
    bottomLineImage_ = skinImage(n, ids.bottom);
    rightTopLineImage_ = skinImage(n, ids.rightTop);
    rightBottomLineImage_ = skinImage(n, ids.rightBottom);
    leftTopLineImage_ = skinImage(n, ids.leftTop);
    leftBottomLineImage_ = skinImage(n, ids.leftBottom);
    leftLineImage_ = skinImage(n, ids.left);
}

void XKBoxView::handleSkinChanged(const core::Notification& n) {
    // The list is positional and starts with the right edge, not the left, so its order must be
    // kept when identifiers are changed.
    loadImages(n, {"ZOR_IDC_FNCTN_SETTING_AREA_BASE_RIGHT", "ZOR_IDC_FNCTN_SETTING_AREA_BASE_CENTER_TOP",
                   "ZOR_IDC_FNCTN_SETTING_AREA_BASE_CENTER_BOTTOM", "ZOR_IDC_FNCTN_SETTING_AREA_BASE_RIGHT_TOP",
                   "ZOR_IDC_FNCTN_SETTING_AREA_BASE_RIGHT_BOTTOM", "ZOR_IDC_FNCTN_SETTING_AREA_BASE_LEFT_TOP",
                   "ZOR_IDC_FNCTN_SETTING_AREA_BASE_LEFT_BOTTOM", "ZOR_IDC_FNCTN_SETTING_AREA_BASE_LEFT"});
}

void XKBoxView2::handleSkinChanged(const core::Notification& n) {
    // Same drawing and same piece order as XKBoxView, with another image set.
    loadImages(n, {"ZOR_IDC_GROUP_BOX_FRAME_1_RIGHT", "ZOR_IDC_GROUP_BOX_FRAME_1_CENTER_TOP",
                   "ZOR_IDC_GROUP_BOX_FRAME_1_CENTER_BOTTOM", "ZOR_IDC_GROUP_BOX_FRAME_1_RIGHT_TOP",
                   "ZOR_IDC_GROUP_BOX_FRAME_1_RIGHT_BOTTOM", "ZOR_IDC_GROUP_BOX_FRAME_1_LEFT_TOP",
                   "ZOR_IDC_GROUP_BOX_FRAME_1_LEFT_BOTTOM", "ZOR_IDC_GROUP_BOX_FRAME_1_LEFT"});
}

void XKBoxView4::handleSkinChanged(const core::Notification& n) {
    loadImages(n, {"ZOR_IDC_GROUP_BOX_FRAME_2_RIGHT", "ZOR_IDC_GROUP_BOX_FRAME_2_CENTER_TOP",
                   "ZOR_IDC_GROUP_BOX_FRAME_2_CENTER_BOTTOM", "ZOR_IDC_GROUP_BOX_FRAME_2_RIGHT_TOP",
                   "ZOR_IDC_GROUP_BOX_FRAME_2_RIGHT_BOTTOM", "ZOR_IDC_GROUP_BOX_FRAME_2_LEFT_TOP",
                   "ZOR_IDC_GROUP_BOX_FRAME_2_LEFT_BOTTOM", "ZOR_IDC_GROUP_BOX_FRAME_2_LEFT"});
}

void XKBoxView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    if (!hasDrawableFrame()) return;
    const gfx::Rect f = frame();
    const double W = f.width(), H = f.height();
    const gfx::Size L = sizeOf(leftLineImage_), R = sizeOf(rightLineImage_), T = sizeOf(topLineImage_),
                    B = sizeOf(bottomLineImage_), LT = sizeOf(leftTopLineImage_), RT = sizeOf(rightTopLineImage_),
                    LB = sizeOf(leftBottomLineImage_), RB = sizeOf(rightBottomLineImage_);
    // The title's left end in the box's coordinates, both frames lying in the same superview.
    double a = -f.x(), g = 0;
    if (auto title = titleField_.lock()) {
        // Subtracting the box's x turns the title's position into box coordinates. With the box at
        // x = 10 and the title at x = 30, a is 20.
        a = title->frame().x() - f.x();
        const gfx::Font font = title->cell() ? title->cell()->font() : gfx::Font::systemFont(13);
        // The gap follows the measured text, not the width of the field, so it must use the font
        // the title is drawn with. The extra 5 points keep the line from touching the end of the
        // text.
        g = gfx::textMeasurer().measure(title->stringValue(), gfx::TextAttributes(font)).width + 5.0;
    }
    const auto over = gfx::CompositeOp::SourceOver;
    // The bottom edge runs the whole width from the left edge's width; the right corner covers
    // its end.
    ctx.drawInRect(bottomLineImage_, {L.width, 0, W, B.height}, {}, over, 1.0);
    ctx.compositeToPoint(rightBottomLineImage_, {W - RB.width, 0}, over);
    ctx.drawInRect(rightLineImage_, {W - R.width, RB.height, R.width, H - RT.height - RB.height}, {}, over, 1.0);
    ctx.compositeToPoint(rightTopLineImage_, {W - RT.width, H - RT.height}, over);
    // The top line is drawn in two parts around the title. With W = 200, both top corners 8 wide,
    // a = 20 and a text width of 60, g is 65: the first part covers x 8 to 20 and the second x 85
    // to 192.
    ctx.drawInRect(topLineImage_, {LT.width, H - T.height, a - LT.width, T.height}, {}, over, 1.0);
    ctx.drawInRect(topLineImage_, {a + g, H - T.height, W - RT.width - (a + g), T.height}, {}, over, 1.0);
    ctx.compositeToPoint(leftTopLineImage_, {0, H - LT.height}, over);
    ctx.compositeToPoint(leftBottomLineImage_, {0, 0}, over);
    ctx.drawInRect(leftLineImage_, {0, LB.height, L.width, H - LB.height - LT.height}, {}, over, 1.0);
}

void XKBoxView3::initVariables() {
    XKView::initVariables();
    borderColor_.reset();
}

void XKBoxView3::handleSkinChanged(const core::Notification& n) {
    borderColor_ = skinColor(n, xkcolor::kPlainText);
}

void XKBoxView3::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    XKView::drawRect(ctx, dirty);
    // No border is drawn until a skin change has supplied a colour.
    if (!borderColor_) return;
    const double W = frame().width(), H = frame().height();
    ctx.setFillColor(*borderColor_);
    // One point lines run along the left side, the side at y = 0 and the right side; the side at y
    // = H stays open. They come after the superclass drawing so that its background does not cover
    // them.
    ctx.fillRect({0, 0, 1.0, H});
    ctx.fillRect({0, 0, W, 1.0});
    ctx.fillRect({W - 1.0, 0, 1.0, H});
}
