#pragma once
// Box views: the frame of a group box from eight skin images, its top edge interrupted where a
// title text field (a sibling in the same superview) lies over it: the gap is as wide as the
// title's text plus 5 points. XKBoxView2 and XKBoxView4 only choose other images. XKBoxView3 is a
// plain box of three one-point lines in a skin colour, open at the top.
//
// The box holds its title field weakly: a field that has gone leaves the top edge unbroken.

#include <memory>

#include "ui/TextField.h"
#include "views/XKView.h"

class XKBoxView : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    // Does not redisplay: a new skin shows at the next drawing.
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

    // No redisplay; the title's text is read again at every drawing.
    void setTitleField(const std::shared_ptr<ui::TextField>& field) { titleField_ = field; }
    std::shared_ptr<ui::TextField> getTitleField() const { return titleField_.lock(); }

protected:
    struct Identifiers {
        const char *right, *top, *bottom, *rightTop, *rightBottom, *leftTop, *leftBottom, *left;
    };
    void loadImages(const core::Notification& n, const Identifiers& ids);

private:
    gfx::ImagePtr rightLineImage_;
    gfx::ImagePtr topLineImage_;
    gfx::ImagePtr bottomLineImage_;
    gfx::ImagePtr rightTopLineImage_;
    gfx::ImagePtr rightBottomLineImage_;
    gfx::ImagePtr leftTopLineImage_;
    gfx::ImagePtr leftBottomLineImage_;
    gfx::ImagePtr leftLineImage_;
    std::weak_ptr<ui::TextField> titleField_;
};

class XKBoxView2 : public XKBoxView {
public:
    using XKBoxView::XKBoxView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKBoxView4 : public XKBoxView {
public:
    using XKBoxView::XKBoxView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKBoxView3 : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    // Does not redisplay.
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    const std::optional<gfx::Color>& borderColor() const { return borderColor_; }

private:
    std::optional<gfx::Color> borderColor_;
};
