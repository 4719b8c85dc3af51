#pragma once
// A clip view for scroll views that paints its background with the skin colour 0x10000001; its
// flipped kind XKBannerContentView. It keeps no background image (setBackgroundImage does
// nothing), so the tiled drawing only ever shows when a subclass supplies a tile.

#include "XKSkinFramework/XKSkinFollower.h"
#include "ui/ClipView.h"

class XKScrollBackgroundClipView : public XKSkinFollower<ui::ClipView> {
public:
    using XKSkinFollower::XKSkinFollower;

    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;
    virtual void initVariables();
    virtual void addNotifications() { prepareObserverForNotice(); }
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

    void setBackgroundImage(const gfx::ImagePtr& image) { (void)image; }
    // Tiles the background image over an image of `size`; without an image, or for an empty
    // size, there is no tiled image.
    void makeTiledBitmap(gfx::Size size);
    const std::optional<gfx::Color>& backColor() const { return backColor_; }
    const gfx::ImagePtr& tiledImage() const { return backTiledImage_; }

protected:
    gfx::ImagePtr backImage_;
    gfx::ImagePtr backTiledImage_;
    std::optional<gfx::Color> backColor_;

private:
    void runSkinSteps();
};

class XKBannerContentView : public XKScrollBackgroundClipView {
public:
    using XKScrollBackgroundClipView::XKScrollBackgroundClipView;
    bool isFlipped() const override { return true; }
};
