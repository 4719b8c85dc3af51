#pragma once
// Header plates: the title bars of panes and panels, three-slice plates with something on top.
//
// XKHeaderPlateView      the plain plate of the navigation shortcut bar.
// XKExpandHeaderPlateView an arrow that opens and closes the pane below, a shortcut icon, and a
//                        state shared by every plate of the process through the user default
//                        "xkUDNavigationShortCutPaletteState".
// XKFilterHeaderView     a plate hanging from its top edge, with a line of text.
// XKSearchPanelHeaderView a plate with a find icon.
// XKImageEditPreviewModeTabView a tab with a centred title.

#include <string>

#include "views/XKSeparatedImageView.h"

inline constexpr const char kXKExpandHeaderPlateViewChangeExpandedNotification[] =
    "XKExpandHeaderPlateViewChangeExpandedNotification";
inline constexpr const char kXKNavigationShortCutPaletteStateKey[] = "xkUDNavigationShortCutPaletteState";
inline constexpr const char kXKShortcutDidCreateNotification[] = "xkShortcutDidCreateNotification";

class XKHeaderPlateView : public XKSeparatedImageView {
public:
    using XKSeparatedImageView::XKSeparatedImageView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKExpandHeaderPlateView : public XKHeaderPlateView {
public:
    using XKHeaderPlateView::XKHeaderPlateView;

    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // A press on the arrow's columns toggles; the height of the press does not matter.
    void mouseDown(ui::Event& e) override;

    bool isExpanded() const { return expanded_; }
    // A change tells the superview ("relocationView", when it answers it), posts the change
    // notification, stores the state in the user defaults at once and redisplays.
    void setExpanded(bool expanded);
    void switchExpanded() { setExpanded(!isExpanded()); }
    // Expands a collapsed plate when a shortcut was created.
    void notify(const core::Notification& n);

    const gfx::ImagePtr& openButtonImage() const { return openButtonImage_; }
    const gfx::ImagePtr& closeButtonImage() const { return closeButtonImage_; }
    const gfx::ImagePtr& shortcutImage() const { return shortcutImage_; }
    // Where the arrow is drawn, in the view's coordinates.
    gfx::Rect arrowRect() const;

private:
    void finishInit();

    bool expanded_ = false;
    gfx::ImagePtr openButtonImage_;
    gfx::ImagePtr closeButtonImage_;
    gfx::ImagePtr shortcutImage_;
    gfx::ImagePtr resizeShortcutImage_;
};

class XKFilterHeaderView : public XKSeparatedImageView {
public:
    using XKSeparatedImageView::XKSeparatedImageView;

    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    // Hangs the pieces from the top edge; see the source for the text placement.
    void drawPlate(gfx::GraphicsContext& ctx, gfx::Size size) const override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

    // No redisplay.
    void setStringValue(std::optional<std::string> s) { string_ = std::move(s); }
    const std::optional<std::string>& stringValue() const { return string_; }
    const std::optional<gfx::Color>& textColor() const { return color_; }

private:
    std::optional<std::string> string_;
    std::optional<gfx::Color> color_;
};

class XKSearchPanelHeaderView : public XKSeparatedImageView {
public:
    using XKSeparatedImageView::XKSeparatedImageView;

    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

private:
    gfx::ImagePtr iconImage_;
};

class XKImageEditPreviewModeTabView : public XKSeparatedImageView {
public:
    using XKSeparatedImageView::XKSeparatedImageView;

    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

    // No redisplay.
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    const std::optional<std::string>& title() const { return title_; }
    const std::optional<gfx::Color>& titleColor() const { return titleColor_; }

private:
    std::optional<std::string> title_;
    std::optional<gfx::Color> titleColor_;
};
