#pragma once
// A clip view for scroll views that paints its background with the skin colour 0x10000001; its
// flipped kind XKBannerContentView. It keeps no background image (setBackgroundImage does
// nothing), so the tiled drawing only ever shows when a subclass supplies a tile.

#include "ui/ScrollView.h"
#include "views/XKView.h"

class XKScrollBackgroundClipView : public ui::ClipView {
public:
    using ui::ClipView::ClipView;
    ~XKScrollBackgroundClipView() override;

    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;
    virtual void initVariables();
    virtual void addNotifications();
    virtual void notifyControlIsCreated();
    virtual void handleSkinChanged(const core::Notification& n);
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    const core::SelectorTable& selectorTable() const override;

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
