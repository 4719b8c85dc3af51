#pragma once
// XKToolbarView: the backdrop of a toolbar. The skin's toolbar background is stretched across the
// view, top-aligned; along the bottom runs either the skin's line image or, when the left and
// right line colours differ, a gradient of one-point columns from the left colour to the right.
// The line colours are the bottom-left pixels of the skin's left and right line images. The view
// holds no items: a toolbar placeholder is laid over it.

#include <optional>

#include "views/XKView.h"

class XKToolbarView : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    // Draws the whole view whatever the dirty rectangle.
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // Fills rect with color, then blends each one-point column toward the right colour by the
    // column's share of the width.
    void drawGradation(gfx::GraphicsContext& ctx, const gfx::Rect& rect, const gfx::Color& color) const;

    const std::optional<gfx::Color>& lineColorLeft() const { return lineColorLeft_; }
    const std::optional<gfx::Color>& lineColorRight() const { return lineColorRight_; }
    float lineHeight() const { return lineHeight_; }
    const gfx::ImagePtr& backImage() const { return backImage_; }
    const gfx::ImagePtr& lineImage() const { return lineImage_; }

private:
    std::optional<gfx::Color> lineColorLeft_;
    std::optional<gfx::Color> lineColorRight_;
    float lineHeight_ = 0;
    gfx::ImagePtr backImage_;
    gfx::ImagePtr lineImage_;
};
