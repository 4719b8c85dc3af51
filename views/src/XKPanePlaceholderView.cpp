/*
 * Draws panes that consist of a header bar with icon and title, a filled body and an optional
 * frame, and reports clicks on their buttons. The base class does the common loading, drawing and
 * hit testing. Subclasses call it first and then override flags, colours or images, so the order
 * of those calls matters. Clicks on the close button or the triangle only post notifications; the
 * pane does not close or fold itself. The selection box adds a description line and can grow or
 * shrink by the height of its content view.
 */
#include "views/XKPanePlaceholderView.h"

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "gfx/Canvas.h"
#include "ui/ClassRegistry.h"
#include "ui/Event.h"

namespace {
ui::RegisterClass<XKPanePlaceholderView> registerPane("XKPanePlaceholderView");
ui::RegisterClass<XKPaneBannerPlaceholderView> registerBanner("XKPaneBannerPlaceholderView");
ui::RegisterClass<XKPanePluginPlaceholderView> registerPlugin("XKPanePluginPlaceholderView");
ui::RegisterClass<XKPanePluginOptionPlaceholderView> registerPluginOption("XKPanePluginOptionPlaceholderView");
ui::RegisterClass<XKPaneSelectionBoxPlaceholderView> registerSelection("XKPaneSelectionBoxPlaceholderView");
ui::RegisterClass<XKPaneSelectionBoxAPlaceholderView> registerSelectionA("XKPaneSelectionBoxAPlaceholderView");
ui::RegisterClass<XKPaneSelectionBoxBPlaceholderView> registerSelectionB("XKPaneSelectionBoxBPlaceholderView");
ui::RegisterClass<XKPaneBrowsePlaceholderView> registerBrowse("XKPaneBrowsePlaceholderView");

gfx::Size sizeOf(const gfx::ImagePtr& image) { return image ? image->size() : gfx::Size{}; }

// Scales the whole image into the rectangle. A missing image draws nothing, so callers can pass
// images that were left out on purpose.
void stretch(gfx::GraphicsContext& ctx, const gfx::ImagePtr& image, const gfx::Rect& r) {
    if (!image) return;
    const gfx::Size s = image->size();
    ctx.drawInRect(image, r, {0, 0, s.width, s.height}, gfx::CompositeOp::SourceOver, 1.0);
}

void put(gfx::GraphicsContext& ctx, const gfx::ImagePtr& image, gfx::Point p) {
    if (image) ctx.compositeToPoint(image, p, gfx::CompositeOp::SourceOver);
}
}  // namespace

void XKPanePlaceholderView::initVariables() {
    XKView::initVariables();
    // These are the defaults of a plain pane. Subclasses change them after calling this method,
    // since a later call would reset their values.
    needCloseButton_ = true;
    needFrameLine_ = true;
    leftSpace_ = 0;
    topSpace_ = 0;
}

void XKPanePlaceholderView::handleSkinChanged(const core::Notification& n) {
    // Several subclasses replace this colour after calling the base handler.
    setBackColor(skinColor(n, xkcolor::kPaneBody));
    titleAttribute_ = gfx::TextAttributes(gfx::Font::userFont(11.0), skinColor(n, xkcolor::kWhiteText));
    headerLeftImage_ = skinImage(n, "ZOR_IDC_PROPERTY_HEADER_BAR_LEFT");
    headerMiddleImage_ = skinImage(n, "ZOR_IDC_PROPERTY_HEADER_BAR_CENTER");
    headerRightImage_ = skinImage(n, "ZOR_IDC_PROPERTY_HEADER_BAR_RIGHT");
    // The flags are read while the images are loaded, so they have to be set before the skin
    // change arrives. Without a close button the image is null and has a size of zero.
    buttonImage_ = needCloseButton_ ? skinImage(n, "ZOR_IDC_PROPERTY_CLOSE_BTN_NORMAL") : nullptr;
    // When no frame is wanted, all eight frame images are set to null in one place, which also
    // drops those of an earlier skin.
    auto frameImage = [&](const char* id) { return needFrameLine_ ? skinImage(n, id) : nullptr; };
    leftLineImage_ = frameImage("ZOR_IDC_PROPERTY_FRAME_LEFT");
    rightLineImage_ = frameImage("ZOR_IDC_PROPERTY_FRAME_RIGHT");
    topLineImage_ = frameImage("ZOR_IDC_PROPERTY_FRAME_CENTER_TOP");
    bottomLineImage_ = frameImage("ZOR_IDC_PROPERTY_FRAME_CENTER_BOTTOM");
    leftTopLineImage_ = frameImage("ZOR_IDC_PROPERTY_FRAME_LEFT_TOP");
    rightTopLineImage_ = frameImage("ZOR_IDC_PROPERTY_FRAME_RIGHT_TOP");
    leftBottomLineImage_ = frameImage("ZOR_IDC_PROPERTY_FRAME_LEFT_BOTTOM");
    rightBottomLineImage_ = frameImage("ZOR_IDC_PROPERTY_FRAME_RIGHT_BOTTOM");
    setNeedsDisplay(true);
}

void XKPanePlaceholderView::setTitleString(std::string title) {
    titleString_ = std::move(title);
    setNeedsDisplay(true);
}

gfx::Rect XKPanePlaceholderView::calcButtonRect() const {
    // Drawing and hit testing both use this rectangle, so the visible button and the clickable
    // area stay together. In a 200 by 100 frame with a header 18 high, no top space and a 14 by 14
    // button, it starts at (180, 84).
    const gfx::Size c = sizeOf(buttonImage_);
    const gfx::Size f = frame().size;
    return {f.width - 6.0 - c.width, f.height - topSpace_ - headerHeight() + 2.0, c.width, c.height};
}

void XKPanePlaceholderView::drawBorder(gfx::GraphicsContext& ctx, const gfx::Rect& rect) const {
    // The corners keep their size and the edges are stretched to fill what lies between them. With
    // a rectangle 200 wide and 80 high, a left space of 8 and corners of 4 by 4, the left edge
    // runs from y 4 for 72 points and the bottom edge from x 12 for 184 points.
    const double bw = rect.size.width, hb = rect.size.height, s = leftSpace_;
    const gfx::Size lt = sizeOf(leftTopLineImage_), rt = sizeOf(rightTopLineImage_);
    const gfx::Size lb = sizeOf(leftBottomLineImage_), rb = sizeOf(rightBottomLineImage_);
    put(ctx, leftTopLineImage_, {s, hb - lt.height});
    put(ctx, rightTopLineImage_, {bw - rt.width, hb - rt.height});
    put(ctx, leftBottomLineImage_, {s, 0});
    put(ctx, rightBottomLineImage_, {bw - rb.width, 0});
    stretch(ctx, leftLineImage_, {s, lb.height, sizeOf(leftLineImage_).width, hb - lt.height - lb.height});
    stretch(ctx, bottomLineImage_, {s + lb.width, 0, bw - s - lb.width - rb.width, sizeOf(bottomLineImage_).height});
    stretch(ctx, topLineImage_,
            {s + lt.width, hb - sizeOf(topLineImage_).height, bw - s - lt.width - rt.width, sizeOf(topLineImage_).height});
    // The right edge is placed from the right side by its own width, so images of different widths
    // still end flush.
    const double rw = sizeOf(rightLineImage_).width;
    stretch(ctx, rightLineImage_, {bw - rw, rb.height, rw, hb - rt.height - rb.height});
}

void XKPanePlaceholderView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    // The header slices are dereferenced further down without a test of their own, so this check
    // has to come first.
    if (!hasHeader() || !hasDrawableFrame()) return;
    const gfx::Rect b = bounds();
    const double w = frame().size.width, h = frame().size.height;
    const double hl = headerHeight(), s = leftSpace_;
    // The body takes what is left below the header and the top space. With a height of 100, a
    // header of 18 and no top space, the body is 82 high and the header starts at y 82.
    const double hb = b.size.height - hl - topSpace_;
    const double y = h - hl - topSpace_;
    // A pane may have no background colour, as a selection box that does not fill its body does;
    // then whatever lies behind stays visible.
    if (backColor()) {
        ctx.setFillColor(*backColor());
        ctx.fillRect({b.origin.x + s, b.origin.y, b.size.width - s, hb}, gfx::CompositeOp::SourceOver);
    }
    if (needFrameLine_) drawBorder(ctx, {0, 0, b.size.width, hb});

    const double lw = headerLeftImage_->size().width, rw = headerRightImage_->size().width;
    // The header is put together in its own canvas and placed as one image. Coordinates inside
    // start at 0, so the left space is taken off the width. For a width of 200, a left space of 8
    // and end slices of 6, the canvas is 192 wide and the middle slice 180. If no canvas can be
    // created, the bar is left out but the button, icon and title are still drawn.
    if (auto header = gfx::Canvas::create({w - s, hl})) {
        auto& hc = header->context();
        hc.compositeToPoint(headerLeftImage_, {0, 0}, gfx::CompositeOp::SourceOver);
        hc.compositeToPoint(headerRightImage_, {w - s - rw, 0}, gfx::CompositeOp::SourceOver);
        stretch(hc, headerMiddleImage_, {lw, 0, w - s - lw - rw, hl});
        ctx.compositeToPoint(header->image(), {s, y}, gfx::CompositeOp::SourceOver);
    }
    // Drawn after the header, which would otherwise cover it.
    if (needCloseButton_) put(ctx, buttonImage_, calcButtonRect().origin);
    put(ctx, iconImage_, {12.0, y + 2.0});
    if (titleString_.empty()) return;
    // Without an icon its width is zero and the title moves up to x 12.
    const double x = 12.0 + sizeOf(iconImage_).width;
    if (needCloseButton_) {
        // The attributes are copied because the clipping is meant for this call alone;
        // titleAttribute_ is also the starting point for the description text of a selection box.
        gfx::TextAttributes clipped = titleAttribute_;
        clipped.lineBreak = gfx::LineBreakMode::Clip;
        // The title gives up room for the button and a margin: a pane 200 wide with a button of 14
        // leaves 170, and longer text is cut off there.
        ctx.drawStringInRect(titleString_, {x, y + 2.0, b.size.width - 16.0 - sizeOf(buttonImage_).width, 15.0}, clipped);
    } else {
        ctx.drawString(titleString_, {x, y + 2.0}, titleAttribute_);
    }
}

void XKPanePlaceholderView::mouseDown(ui::Event& e) {
    if (!needCloseButton_) return;
    // The event carries window coordinates, while the button rectangle is in those of the view.
    const gfx::Point p = convertPointFromView(e.locationInWindow(), nullptr);
    if (calcButtonRect().containsPoint(p))
        core::NotificationCenter::defaultCenter().post(kXKPlaceholderCloseButtonNotification, shared_from_this());
}

void XKPaneBannerPlaceholderView::initVariables() {
    XKPanePlaceholderView::initVariables();
    // Has to follow the base call, which sets the space to 0. Body, frame and header then all
    // start 8 points from the left.
    leftSpace_ = 8.0f;
}

void XKPaneBannerPlaceholderView::handleSkinChanged(const core::Notification& n) {
    XKPanePlaceholderView::handleSkinChanged(n);
    iconImage_ = skinImage(n, "ZOR_IDC_WEB_INFO_RSS_ICON");
    // Replaces the body colour the base handler has just set, so it must come after that call.
    setBackColor(skinColor(n, xkcolor::kWhiteBackground));
}

void XKPanePluginPlaceholderView::initVariables() {
    XKPanePlaceholderView::initVariables();
    // With both flags off, the base class loads neither button nor frame images, draws neither and
    // ignores clicks.
    needCloseButton_ = false;
    needFrameLine_ = false;
}

void XKPanePluginPlaceholderView::handleSkinChanged(const core::Notification& n) {
    XKPanePlaceholderView::handleSkinChanged(n);
    setBackColor(skinColor(n, xkcolor::kWindowBackground));
}

void XKPaneBrowsePlaceholderView::handleSkinChanged(const core::Notification& n) {
    XKPanePlaceholderView::handleSkinChanged(n);
    setBackColor(skinColor(n, xkcolor::kWhiteBackground));
}

void XKPanePluginOptionPlaceholderView::initVariables() {
    XKPanePlaceholderView::initVariables();
    // The base frame is switched off because this class draws a frame from its own set of images.
    needCloseButton_ = false;
    needFrameLine_ = false;
}

void XKPanePluginOptionPlaceholderView::handleSkinChanged(const core::Notification& n) {
    XKPanePlaceholderView::handleSkinChanged(n);
    rightLineImageOption_ = skinImage(n, "ZOR_IDC_FNCTN_SETTING_AREA_BASE_RIGHT");
    topLineImageOption_ = skinImage(n, "ZOR_IDC_FNCTN_SETTING_AREA_BASE_CENTER_TOP");
    bottomLineImageOption_ = skinImage(n, "ZOR_IDC_FNCTN_SETTING_AREA_BASE_CENTER_BOTTOM");
    rightTopLineImageOption_ = skinImage(n, "ZOR_IDC_FNCTN_SETTING_AREA_BASE_RIGHT_TOP");
    rightBottomLineImageOption_ = skinImage(n, "ZOR_IDC_FNCTN_SETTING_AREA_BASE_RIGHT_BOTTOM");
    leftTopLineImageOption_ = skinImage(n, "ZOR_IDC_FNCTN_SETTING_AREA_BASE_LEFT_TOP");
    leftBottomLineImageOption_ = skinImage(n, "ZOR_IDC_FNCTN_SETTING_AREA_BASE_LEFT_BOTTOM");
    leftLineImageOption_ = skinImage(n, "ZOR_IDC_FNCTN_SETTING_AREA_BASE_LEFT");
    setNeedsDisplay(true);
}

void XKPanePluginOptionPlaceholderView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    // The base paints header and body first, so that the frame below lies on top of them.
    XKPanePlaceholderView::drawRect(ctx, dirty);
    if (!hasDrawableFrame()) return;
    const double w = frame().size.width;
    // The frame ends 3 points below the header. A view 100 high with a header slice of 18 gives a
    // frame height of 79.
    const double ho = frame().size.height - (sizeOf(headerMiddleImage_).height + 3.0);
    const gfx::Size rt = sizeOf(rightTopLineImageOption_), rb = sizeOf(rightBottomLineImageOption_);
    const gfx::Size lt = sizeOf(leftTopLineImageOption_), lb = sizeOf(leftBottomLineImageOption_);
    const double rw = sizeOf(rightLineImageOption_).width, lw = sizeOf(leftLineImageOption_).width;
    stretch(ctx, rightLineImageOption_, {w - rw, rb.height, rw, ho - rt.height - rb.height});
    stretch(ctx, leftLineImageOption_, {0, lb.height, lw, ho - lb.height - lt.height});
    stretch(ctx, bottomLineImageOption_, {lw, 0, w, sizeOf(bottomLineImageOption_).height});
    const double th = sizeOf(topLineImageOption_).height;
    stretch(ctx, topLineImageOption_, {lt.width, ho - th, w - lt.width - rt.width, th});
    // The corners follow the edges, so where they overlap the corner is on top.
    put(ctx, rightBottomLineImageOption_, {w - rb.width, 0});
    put(ctx, leftBottomLineImageOption_, {0, 0});
    put(ctx, leftTopLineImageOption_, {0, ho - lt.height});
    put(ctx, rightTopLineImageOption_, {w - rt.width, ho - rt.height});
}

void XKPaneSelectionBoxPlaceholderView::initVariables() {
    XKPanePlaceholderView::initVariables();
    needCloseButton_ = false;
    needFrameLine_ = false;
    // The box starts open, matching a content view that is already among its subviews when it is
    // loaded.
    isOpen_ = true;
}

void XKPaneSelectionBoxPlaceholderView::handleSkinChanged(const core::Notification& n) {
    XKPanePlaceholderView::handleSkinChanged(n);
    // These replace the header slices the base handler has loaded, so they must be fetched after
    // it.
    headerLeftImage_ = skinImage(n, "ZOR_IDC_SELECTION_BOX_BAR_LEFT");
    headerMiddleImage_ = skinImage(n, "ZOR_IDC_SELECTION_BOX_BAR_CENTER");
    headerRightImage_ = skinImage(n, "ZOR_IDC_SELECTION_BOX_BAR_RIGHT");
    triangleOpenImage_ = skinImage(n, "ZOR_IDC_SELECTION_BOX_DOWN_ARROW_BTN");
    triangleCloseImage_ = skinImage(n, "ZOR_IDC_SELECTION_BOX_RIGHT_ARROW_BTN");
    // Clearing the colour makes the base drawing skip the body fill.
    if (!fillsBody()) setBackColor(std::nullopt);
    // A subclass without an icon returns null, and the field is then left as it is.
    if (const char* id = selectionIconID()) selectionIcon_ = skinImage(n, id);
}

void XKPaneSelectionBoxPlaceholderView::awakeFromNib() {
    // The first subview is taken as the content. The pointer is kept because doOpenClosePane()
    // takes that view out of the hierarchy and has to put the same one back.
    if (!subviews().empty()) subviewParentView_ = subviews().front();
}

gfx::TextAttributes XKPaneSelectionBoxPlaceholderView::descriptionAttributes() const {
    gfx::TextAttributes attrs = titleAttribute_;
    // The text may use what the icon, the triangle and the gaps leave over. A box 200 wide with an
    // icon of 16 and a triangle of 10 leaves 200 - 52 = 148.
    const double available =
        bounds().size.width - (10.0 + sizeOf(selectionIcon_).width + sizeOf(triangleCloseImage_).width + 16.0);
    // Sizes 11.0, 10.9, ... down to 4.1, each computed whole so that no step drifts.
    for (int tries = 0; tries < 70 && gfx::textMeasurer().measure(descriptionString_, attrs).width > available; ++tries)
        attrs = gfx::TextAttributes(gfx::Font::userFont(double(110 - tries) / 10.0), titleAttribute_.color);
    // If the text is still too wide after 70 tries, it is drawn at 4.1 all the same. Text that
    // fits from the start keeps the title attributes unchanged.
    return attrs;
}

void XKPaneSelectionBoxPlaceholderView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    XKPanePlaceholderView::drawRect(ctx, dirty);
    // Arrow, icon and description are all placed from this line, which lies middleHeight() below
    // the top of the view.
    const double y0 = bounds().size.height - middleHeight();
    if (isOpen_) put(ctx, triangleOpenImage_, {8.0, y0 + 5.0});
    else put(ctx, triangleCloseImage_, {8.0, y0 + 3.0});
    put(ctx, selectionIcon_, {25.0, y0 + 3.0});
    // The description starts 10 points after the icon, at x 51 for an icon 16 wide. Its font size
    // is worked out on each drawing, so it follows changes of the box width.
    if (!descriptionString_.empty())
        ctx.drawString(descriptionString_, {25.0 + sizeOf(selectionIcon_).width + 10.0, y0 + 3.0}, descriptionAttributes());
}

gfx::Rect XKPaneSelectionBoxPlaceholderView::calcTriangleRect() const {
    const gfx::Size t = sizeOf(triangleOpenImage_);
    // These are the position and size at which drawRect() puts the open triangle.
    return {8.0, bounds().size.height - middleHeight() + 5.0, t.width, t.height};
}

void XKPaneSelectionBoxPlaceholderView::mouseDown(ui::Event& e) {
    // The base handler is not called, so the triangle is the only part that reacts. The state
    // stays as it is here and changes when doOpenClosePane() is called.
    const gfx::Point p = convertPointFromView(e.locationInWindow(), nullptr);
    if (calcTriangleRect().containsPoint(p))
        core::NotificationCenter::defaultCenter().post(kXKPlaceholderTriangleButtonNotification, shared_from_this());
}

void XKPaneSelectionBoxPlaceholderView::doOpenClosePane(bool open) {
    // Needed because the height changes by a difference: opening an open box again would add the
    // content height a second time.
    if (open == isOpen_) return;
    isOpen_ = open;
    // A box loaded without content has nothing to show or hide; only the state changes.
    if (!subviewParentView_) return;
    // The same height is added on opening and taken off on closing. A 200 by 20 box with content
    // 80 high grows to 100 and goes back to 20.
    const double ch = subviewParentView_->frame().size.height;
    const gfx::Size f = frame().size;
    if (open) {
        // The box may have changed its width while the content was detached, so the content takes
        // over the current width. It is attached last, when both have their final size.
        subviewParentView_->setFrameSize({f.width, ch});
        setFrameSize({f.width, f.height + ch});
        addSubview(subviewParentView_);
    } else {
        // The content is detached before the box shrinks, so its height is not affected and can be
        // used again at the next opening.
        subviewParentView_->removeFromSuperview();
        setFrameSize({f.width, f.height - ch});
    }
}

void XKPaneSelectionBoxPlaceholderView::setItemNum(std::int32_t count, std::int64_t size, std::string description) {
    numOfItems_ = count;
    itemsSize_ = size;
    descriptionString_ = std::move(description);
    // Without header images there is no bar to repaint yet, so just the values are stored.
    if (headerLeftImage_) {
        const double hl = headerHeight();
        // Only the header strip is marked for redraw. In a 200 by 100 frame with a header of 18
        // and no spaces, it starts at y 82 and is 200 wide.
        setNeedsDisplayInRect({leftSpace_, frame().size.height - hl - topSpace_, frame().size.width - leftSpace_, hl});
    }
}
