#pragma once
// Background views paint the whole area of a window or pane behind its controls: a skin colour,
// or a mosaic of a skin image repeated over the view.
//
// XKBackgroundView (window background) and XKWhiteBackgroundView take a skin colour as fill
// colour at every skin change; the mosaic shows only while the skin has no such colour.
// XKQSGBackgroundView always tiles the skin image "ZOR_IDC_QSG_BACKGROUND".
// XKBrowseBackgroundView draws as XKBackgroundView, can leave its movie views unpainted and
// announces the live resizing of its window.

#include <cstdint>

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "views/XKView.h"

// Marks a view as a movie view, which an XKBrowseBackgroundView can leave unpainted.
class XKMovieViewKind {
public:
    virtual ~XKMovieViewKind() = default;
};

// The mosaic is this many copies of the image across and down.
inline constexpr double kXKBackgroundTileFactor = 20.0;

// How many pictures of extent e are laid over an extent a: the whole part of a / e, plus one when
// the whole parts do not divide evenly. Zero when e has no whole point (nothing to tile with).
long XKBackgroundTileCount(double a, double e);

class XKBackgroundView : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    void handleSkinChanged(const core::Notification& n) override;

    // Neither rebuilds the mosaic nor redisplays: the caller sends makeTiledBitmap().
    void setBackgroundImage(gfx::ImagePtr image) { backImage_ = std::move(image); }
    const gfx::ImagePtr& backgroundImage() const { return backImage_; }
    void setCanDrawBackground(bool b) { canDrawBackground_ = b; }
    bool canDrawBackground() const { return canDrawBackground_; }
    void makeTiledBitmap();
    const gfx::ImagePtr& tiledImage() const { return tiledImageFrame_; }

protected:
    virtual std::uint32_t backgroundColorID() const { return xkcolor::kWindowBackground; }
    // Steps shared with XKBrowseBackgroundView.
    static void drawBackground(gfx::GraphicsContext& ctx, const gfx::Rect& dirty, const gfx::Rect& bounds,
                               const std::optional<gfx::Color>& fill, const gfx::ImagePtr& backImage,
                               const gfx::ImagePtr& mosaic, bool canDraw);
    static gfx::ImagePtr buildMosaic(const gfx::ImagePtr& image);

    gfx::ImagePtr backImage_;
    gfx::ImagePtr tiledImageFrame_;
    bool canDrawBackground_ = true;
};

class XKWhiteBackgroundView : public XKBackgroundView {
public:
    using XKBackgroundView::XKBackgroundView;

protected:
    std::uint32_t backgroundColorID() const override { return xkcolor::kWhiteBackground; }
};

class XKQSGBackgroundView : public XKBackgroundView {
public:
    using XKBackgroundView::XKBackgroundView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKBrowseBackgroundView : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    void handleSkinChanged(const core::Notification& n) override;
    void viewWillStartLiveResize() override;
    void viewDidEndLiveResize() override;

    void setBackgroundImage(gfx::ImagePtr image) { backImage_ = std::move(image); }
    void setCanDrawBackground(bool b) { canDrawBackground_ = b; }
    void makeTiledBitmap();
    void excludeMovieViewNotification() { excludeMovieView_ = true; }
    void includeMovieViewNotification() { excludeMovieView_ = false; }
    bool excludesMovieViews() const { return excludeMovieView_; }

private:
    gfx::ImagePtr backImage_;
    gfx::ImagePtr tiledImageFrame_;
    bool canDrawBackground_ = true;
    bool excludeMovieView_ = false;
};
