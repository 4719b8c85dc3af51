#pragma once
// Separators, dividers and fills: thin views drawn from one skin image (at the origin, stretched
// over the view, or repeated up its left edge), the toolbar separator with its long, short and
// horizontal forms, plain colour fills and a fill with a skin pattern. The names are the system's
// own, spelling included (XKStausBarView, XKFooterSeperatorView).

#include "views/XKOneImageView.h"

// The divider image repeated upwards along the left edge; an image under one point high draws
// nothing (the copies would not advance).
class XKFixedThinDividerView : public XKView {
public:
    using XKView::XKView;
    void initVariables() override;
    // Does not redisplay.
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // No redisplay.
    void setDividerImage(gfx::ImagePtr image) { dividerImage_ = std::move(image); }
    const gfx::ImagePtr& dividerImage() const { return dividerImage_; }

private:
    gfx::ImagePtr dividerImage_;
};

// The image at its own size at the origin.
class XKFooterSeperatorView : public XKView {
public:
    using XKView::XKView;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

protected:
    virtual const char* footerIdentifier() const { return "ZOR_IDC_CNTRL_AREA_SEPARATOR"; }

private:
    gfx::ImagePtr footerImage_;
};

class XKMovieEditFooterSeperatorView : public XKFooterSeperatorView {
public:
    using XKFooterSeperatorView::XKFooterSeperatorView;

protected:
    const char* footerIdentifier() const override { return "ZOR_IDC_MOVIE_EDIT_CTRL_BAR_SEPARATER"; }
};

// One image stretched over the whole view at every drawing, whatever part is redrawn; some kinds
// draw the fill colour first, some leave redisplay to the next drawing.
class XKStretchedImageView : public XKView {
public:
    using XKView::XKView;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    const gfx::ImagePtr& image() const { return image_; }

protected:
    virtual const char* identifier() const = 0;
    virtual bool drawsFillFirst() const { return false; }
    virtual bool redisplaysOnSkinChange() const { return true; }

private:
    gfx::ImagePtr image_;
};

class XKMainMenuSeperatorView : public XKStretchedImageView {
public:
    using XKStretchedImageView::XKStretchedImageView;

protected:
    const char* identifier() const override { return "ZOR_IDC_HORIZONTAL_SEPARATOR"; }
    bool drawsFillFirst() const override { return true; }
};

class XKOptionSeparatorView : public XKStretchedImageView {
public:
    using XKStretchedImageView::XKStretchedImageView;

protected:
    const char* identifier() const override { return "ZOR_IDC_FNCTN_SETTING_AREA_SEPARATOR_CENTER"; }
};

class XKStausBarView : public XKStretchedImageView {
public:
    using XKStretchedImageView::XKStretchedImageView;

protected:
    const char* identifier() const override { return "ZOR_IDC_STATUS_BAR_BASE"; }
};

class XKTwoToneLineView : public XKStretchedImageView {
public:
    using XKStretchedImageView::XKStretchedImageView;

protected:
    const char* identifier() const override { return "ZOR_IDC_DLG_OPTION_SEPARATOR"; }
    bool drawsFillFirst() const override { return true; }
    bool redisplaysOnSkinChange() const override { return false; }
};

namespace xkid {
inline constexpr char SlideshowControlAreaSeperator[] = "ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_L_SEPARATOR";
inline constexpr char SlideshowEditAreaSeperator[] = "ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_S_SEPARATOR";
}  // namespace xkid

using XKSlideshowControlAreaSeperatorView = XKOneImageKind<xkid::SlideshowControlAreaSeperator>;
using XKSlideshowEditAreaSeperatorView = XKOneImageKind<xkid::SlideshowEditAreaSeperator>;

// A one-image view whose long and short forms both come from "ZOR_IDC_TOOLBAR_SEPARATOR"; its
// horizontal form is the toolbar separator item's icon.
class XKToolbarSeperatorView : public XKOneImageView {
public:
    using XKOneImageView::XKOneImageView;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    // No redisplay.
    void setNeedsLongImage(bool isLong);
    bool needsLongImage() const { return isLong_; }
    const gfx::ImagePtr& getHorizontalImage() const { return horizontalImage_; }

private:
    gfx::ImagePtr longImage_;
    gfx::ImagePtr shortImage_;
    gfx::ImagePtr horizontalImage_;
    bool isLong_ = true;
};

class XKDraw1View : public XKView {
public:
    using XKView::XKView;
    void handleSkinChanged(const core::Notification& n) override;
};

// Fixed fill colours, whatever the skin.
class XKDraw2View : public XKView {
public:
    using XKView::XKView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKDraw3View : public XKView {
public:
    using XKView::XKView;
    void handleSkinChanged(const core::Notification& n) override;
};

// The dirty rectangle filled with a pattern of the skin image, the tiles anchored at the view's
// origin.
class XKTransferSettingAreaBaseFillView : public XKView {
public:
    using XKView::XKView;
    void initVariables() override;
    // Does not redisplay.
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

private:
    gfx::ImagePtr backgroundImage_;
};

// A plain colour fill (black until set) that leaves visible movie views unpainted; no skin.
class XKColorDrawView : public ui::View {
public:
    using ui::View::View;
    bool isOpaque() const override { return true; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // No redisplay.
    void setColor(const gfx::Color& color) { color_ = color; }
    const gfx::Color& color() const { return color_; }

private:
    gfx::Color color_ = gfx::Color::black();
};
