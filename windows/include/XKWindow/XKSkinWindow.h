#pragma once
// The window and panel classes that the family's interface descriptions name for their windows.
// None draws anything of its own or follows the skin: the skinned look comes from the background
// view they wrap their content in and from the skinned controls inside.
//
//   XKSkinWindow, XKSkinPanel            can always become key; the panel floats
//   XKBackgroundedWindow / Panel         content moved onto an XKBackgroundView when woken
//   XKQSGBackgroundedWindow              the same onto an XKQSGBackgroundView
//   XKBorderlessWindow                   no frame, with a shadow (XKBorderless.h)
//   XKBorderlessBackgroundedWindow       no frame, on a background
//   XKBorderlessBackgroundedMovableWindow   ... that the user drags by its background
//   XKBorderlessAboutWindow              clear, buffered, at the modal-panel level

#include <memory>

#include "gfx/Geometry.h"
#include "ui/View.h"
#include "ui/Window.h"

// The classes of the library register with ui::ClassRegistry when it is loaded; a program that
// only names them in interface descriptions calls this once so that the linker keeps the library.
void XKWindowRegisterClasses();

// Moves every subview of the window's content view, backmost first, onto `background` (which
// takes the content view's frame) and makes `background` the content view. Order, frames and
// the objects themselves stay, so outlets and actions that point at them keep working.
void XKWindowWrapContentInBackground(ui::Window& window, const std::shared_ptr<ui::View>& background);

class XKSkinWindow : public ui::Window {
public:
    using ui::Window::Window;

    bool initWithContentRect(const gfx::Rect& contentRect, unsigned styleMask, ui::BackingStore backing,
                             bool defer) override;
    // Borderless windows too: their text fields and buttons take the keyboard.
    bool canBecomeKeyWindow() const override { return true; }
    void setContentView(const std::shared_ptr<ui::View>& view) override { ui::Window::setContentView(view); }

    // While the user drags a movable window: the press point's offset from the window's origin,
    // in screen coordinates.
    gfx::Point initialLocation() const { return initialLocation_; }

protected:
    gfx::Point initialLocation_{0, 0};
};

class XKSkinPanel : public ui::Panel {
public:
    using ui::Panel::Panel;

    bool initWithContentRect(const gfx::Rect& contentRect, unsigned styleMask, ui::BackingStore backing,
                             bool defer) override;
    bool canBecomeKeyWindow() const override { return true; }
    void setContentView(const std::shared_ptr<ui::View>& view) override { ui::Window::setContentView(view); }
    gfx::Point initialLocation() const { return initialLocation_; }

protected:
    gfx::Point initialLocation_{0, 0};
};

class XKBackgroundedWindow : public XKSkinWindow {
public:
    using XKSkinWindow::XKSkinWindow;
    void awakeFromNib() override;
};

class XKQSGBackgroundedWindow : public XKSkinWindow {
public:
    using XKSkinWindow::XKSkinWindow;
    void awakeFromNib() override;
};

class XKBackgroundedPanel : public XKSkinPanel {
public:
    using XKSkinPanel::XKSkinPanel;
    void awakeFromNib() override;
};
