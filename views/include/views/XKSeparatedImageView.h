#pragma once
// Three-slice views: a horizontal plate of any width from a left end, a middle piece and a right
// end. XKSeparatedImageView stretches the middle piece over the full height;
// XKSeparatedMiddleRepeatImageView repeats it side by side (the last tile cut to fit). Both put
// the pieces into an image of the view's size first and composite that image in one step, so a
// plate never shows seams or half-drawn states. Their kinds only name skin images.
//
// XKTransferSettingAreaSeparatorView is a separate class that stretches all three pieces to its
// full height, each into its own slice of the bounds.
//
// A plate lacking its middle or right piece draws nothing; a missing left piece counts as 0 wide.

#include "views/XKView.h"

class XKSeparatedImageView : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

    // Does not redisplay; the caller asks for it.
    void setImagesLeft(gfx::ImagePtr left, gfx::ImagePtr mid, gfx::ImagePtr right);
    const gfx::ImagePtr& leftImage() const { return leftImage_; }
    const gfx::ImagePtr& midImage() const { return midImage_; }
    const gfx::ImagePtr& rightImage() const { return rightImage_; }

    // Draws the pieces of the plate for a view of `size` into ctx (the offscreen image in
    // drawRect; tests hand a recording context). Nothing when the middle or right piece is
    // missing.
    virtual void drawPlate(gfx::GraphicsContext& ctx, gfx::Size size) const;

protected:
    // Builds the plate offscreen and composites it at the origin; nothing for a view under one
    // pixel either way.
    void compositePlate(gfx::GraphicsContext& ctx) const;
    // Loads the three pieces from a skin notification and redisplays.
    void takeSlices(const core::Notification& n, const char* left, const char* mid, const char* right);

    gfx::ImagePtr leftImage_;
    gfx::ImagePtr midImage_;
    gfx::ImagePtr rightImage_;
};

class XKSeparatedMiddleRepeatImageView : public XKSeparatedImageView {
public:
    using XKSeparatedImageView::XKSeparatedImageView;

    void initVariables() override;
    // No redisplay.
    void setOriginY(float y) { originY_ = y; }
    float originY() const { return originY_; }

    // The middle tiles run from the left piece to the right piece; the last one is cut to fit.
    // A middle piece without width lays no tiles (the tiling helper never advances by nothing).
    void drawPlate(gfx::GraphicsContext& ctx, gfx::Size size) const override;

private:
    float originY_ = 0;
};

// Clears its whole area to transparency, then draws the repeated plate.
class XKTSlideshowAreaView : public XKSeparatedMiddleRepeatImageView {
public:
    using XKSeparatedMiddleRepeatImageView::XKSeparatedMiddleRepeatImageView;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
};

class XKCalendarHeaderPlateView : public XKSeparatedImageView {
public:
    using XKSeparatedImageView::XKSeparatedImageView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKCalendarNumView : public XKSeparatedImageView {
public:
    using XKSeparatedImageView::XKSeparatedImageView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKCommentFrameView : public XKSeparatedImageView {
public:
    using XKSeparatedImageView::XKSeparatedImageView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKControlAreaFractionFrame : public XKSeparatedImageView {
public:
    using XKSeparatedImageView::XKSeparatedImageView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKTSlideshowControlAreaView : public XKTSlideshowAreaView {
public:
    using XKTSlideshowAreaView::XKTSlideshowAreaView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKTSlideshowEditAreaView : public XKTSlideshowAreaView {
public:
    using XKTSlideshowAreaView::XKTSlideshowAreaView;
    void handleSkinChanged(const core::Notification& n) override;
};

// A row of 16-point tiles cut from the bottom-left corner of the large control base's centre.
class XKTSlideshowInfoAreaView : public XKTSlideshowAreaView {
public:
    using XKTSlideshowAreaView::XKTSlideshowAreaView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKTransferSettingAreaSeparatorView : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    // Does not redisplay: the new pieces show at the next drawing.
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

private:
    gfx::ImagePtr separatorLeftImage_;
    gfx::ImagePtr separatorCenterImage_;
    gfx::ImagePtr separatorRightImage_;
};
