#pragma once
// XKView: the base of every skinned view. It adds a tag, an optional fill colour, a minimum and
// a maximum width, and the skin registration: from the end of its initializer the view observes
// XKSkinChangeSkin and has announced itself with XKSkinControlIsCreated, so a view made while a
// skin is loaded holds its images before make<>() returns.
//
// Subclasses put their field defaults in initVariables(), extra observations in
// addNotifications() (after the inherited one) and their images and colours in
// handleSkinChanged(); they never repeat the three steps themselves. The skin following itself
// (selector entry, observation, announcement, removal) comes from XKSkinFollower.

#include <functional>
#include <memory>
#include <optional>

#include "XKSkinFramework/XKSkinFollower.h"
#include "core/NotificationCenter.h"
#include "gfx/Color.h"
#include "gfx/GraphicsContext.h"
#include "gfx/Image.h"
#include "ui/View.h"

class XKView : public XKSkinFollower<ui::View> {
public:
    using XKSkinFollower::XKSkinFollower;

    bool initWithFrame(const gfx::Rect& frame) override;
    // Read from an interface description: the platform part, then the same three steps.
    bool initWithCoder(ui::Coder& coder) override;
    // The platform part and the tag; a subclass that reads a skin key writes it after this.
    void encodeWithCoder(ui::Coder& coder) const override;

    virtual void initVariables() {}
    // Observes the skin; overrides add their own observations after calling this.
    virtual void addNotifications();

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

    void setTag(long tag) { tag_ = tag; }
    long tag() const override { return tag_; }
    void setMiniWidth(float w) { miniWidth_ = w; }
    float miniWidth() const { return miniWidth_; }
    void setMaxWidth(float w) { maxWidth_ = w; }
    float maxWidth() const { return maxWidth_; }
    // Does not redisplay.
    void setBackColor(std::optional<gfx::Color> color) { backColor_ = std::move(color); }
    const std::optional<gfx::Color>& backColor() const { return backColor_; }

    // The colour of one pixel of an image, the point in pixels from its bottom-left corner. No
    // colour for a null image or a point outside it.
    static std::optional<gfx::Color> pickColorInImage(const gfx::ImagePtr& image, gfx::Point point);

protected:
    // Fills the dirty rectangle with the fill colour, replacing what is below.
    void drawBackColor(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) const;
    // Whether the frame has a finite, positive width and height: pieces placed from a frame
    // without one would land nowhere, so such a view draws none of them.
    bool hasDrawableFrame() const;

private:
    void runSkinSteps();

    long tag_ = -1;
    std::optional<gfx::Color> backColor_;
    float miniWidth_ = 0;
    float maxWidth_ = 1200.0f;
};

// A plain container whose coordinates start at the top-left corner; no skin.
class XKFlippedView : public ui::View {
public:
    using ui::View::View;
    bool isFlipped() const override { return true; }
};

// Redisplays whenever "xkTreeViewNeedsDisplayNotification" is posted by anyone.
class XKTreeView : public XKView {
public:
    using XKView::XKView;
    void addNotifications() override;
    void needsDisplayNotified() { setNeedsDisplay(true); }
};

// Narrows the context's clip so that later drawing skips the visible parts of the view's
// non-hidden descendants that `isOfClass` accepts. The caller saves and restores the state.
// The context is the one the view draws into (its own coordinates).
void XKViewUtilityClipViewButClass(gfx::GraphicsContext& ctx, const ui::View& view,
                                   const std::function<bool(const ui::View&)>& isOfClass);

// Every class of the library registers with ui::ClassRegistry when the library is loaded; a
// program that only names the classes in interface descriptions calls this once so that the
// linker keeps the library.
void XKViewRegisterClasses();

template <typename T>
void XKViewUtilityClipViewButClass(gfx::GraphicsContext& ctx, const ui::View& view) {
    XKViewUtilityClipViewButClass(ctx, view, [](const ui::View& v) { return dynamic_cast<const T*>(&v) != nullptr; });
}
