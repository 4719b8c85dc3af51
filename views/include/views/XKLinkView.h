#pragma once
// Link views: XKLinkView, a line of underlined blue text that opens a web address when clicked;
// XKQMLogoView, a clickable skin logo with a tool tip; and three views of the thumbnail and
// linking screens (XKLinkItemView, XKUnLinkIconView, XKLinkSoundIconView).
//
// Addresses are opened through dev::Workspace, which hands only http and https addresses to the
// browser.

#include <string>

#include "core/Selector.h"
#include "gfx/Text.h"
#include "views/XKView.h"

class XKLinkView : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    void mouseDown(ui::Event& e) override;
    void viewWillMoveToWindow(ui::Window* newWindow) override;
    void viewDidMoveToWindow() override;
    void resetCursorRects() override;

    // No redisplay from these setters; the caller asks for it.
    void setTextColor(const std::optional<gfx::Color>& color);
    void setTextSize(float size);
    void setAlignment(int alignment) { alignment_ = alignment; }
    int alignment() const { return alignment_; }
    void setURL(std::string url) { url_ = std::move(url); }
    const std::string& url() const { return url_; }
    void setString(std::string text) { linkString_ = std::move(text); }
    const std::string& linkString() const { return linkString_; }
    // Posted with the view as sender on a click inside; empty posts nothing.
    void setNotificationName(std::string name) { notificationName_ = std::move(name); }
    const std::string& notificationName() const { return notificationName_; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return isEnable_; }
    // The object is held weakly: a click after it has gone sends nothing.
    void setAction(core::Selector action, const std::shared_ptr<core::Object>& object);

    const gfx::TextAttributes& textAttributes() const { return textAttr_; }

private:
    std::string url_;
    std::string linkString_;
    gfx::TextAttributes textAttr_;
    std::string notificationName_;
    int alignment_ = 0;
    bool isEnable_ = true;
    core::Selector action_;
    std::weak_ptr<core::Object> object_;
    gfx::Color enabledTextColor_;
    gfx::Color disabledTextColor_;
    bool inWindowCursor_ = false;
};

class XKLinkItemView : public XKView {
public:
    using XKView::XKView;

    bool initWithFrame(const gfx::Rect& frame) override;
    void initVariables() override;
    void addNotifications() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // Clicks are swallowed.
    void mouseDown(ui::Event& e) override { (void)e; }

    void setEnabled(bool linked) { link_ = linked; updateControls(); }
    bool isEnabled() const { return link_; }
    void updateControls() { setNeedsDisplay(true); }

private:
    bool link_ = true;
    gfx::ImagePtr linkIconNormalImage_;
    gfx::ImagePtr linkIconDisableImage_;
};

// Holds the illustration of an unconnected thumbnail for other views to draw; draws nothing.
class XKUnLinkIconView : public XKView {
public:
    using XKView::XKView;
    void handleSkinChanged(const core::Notification& n) override;
    const gfx::ImagePtr& getUnLinkIconImage() const { return unconnectThumbIcon_; }

private:
    gfx::ImagePtr unconnectThumbIcon_;
};

inline constexpr const char kXKClickedLinkSoundIconNotification[] = "xkClickedLinkSoundIconInViewModeNotification";

class XKLinkSoundIconView : public XKView {
public:
    using XKView::XKView;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // Posts the click with {"thumbFullpath": path} when a path is held, whatever the state.
    void mouseDown(ui::Event& e) override;

    void setOnState(bool on) { isOnState_ = on; setNeedsDisplay(true); }
    bool isOnState() const { return isOnState_; }
    void setPath(std::string path) { fullpath_ = std::move(path); }
    const std::string& getPath() const { return fullpath_; }

private:
    gfx::ImagePtr iconImage_;
    bool isOnState_ = false;
    std::string fullpath_;
};

class XKQMLogoView : public XKView {
public:
    using XKView::XKView;
    ~XKQMLogoView() override;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    void viewWillMoveToWindow(ui::Window* newWindow) override;
    void viewDidMoveToWindow() override;
    void mouseDown(ui::Event& e) override;

    void setURL(std::string url) { url_ = std::move(url); }
    const std::string& url() const { return url_; }
    // A comment also becomes the tool tip; none leaves the tool tip as it was.
    void setComment(std::optional<std::string> comment);
    const std::optional<std::string>& comment() const { return comment_; }
    int trackingRectTag() const { return trackingRectTag_; }

private:
    gfx::ImagePtr logoImage_;
    int trackingRectTag_ = -1;
    std::string url_;
    std::optional<std::string> comment_;
};

// Tracks a press in view until the left button is released; answers whether the release lay
// inside the view's bounds. Drags in and out along the way do not matter; losing the focus ends
// the press, answering false.
bool XKViewTrackClickInside(ui::View& view);
