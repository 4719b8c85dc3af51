#pragma once
// Borderless windows: whatever style a description or caller asks for, they are made without a
// frame (style 0). The About window is also always buffered and never deferred.

#include "XKWindow/XKSkinWindow.h"

class XKBorderlessWindow : public XKSkinWindow {
public:
    using XKSkinWindow::XKSkinWindow;
    bool initWithContentRect(const gfx::Rect& contentRect, unsigned styleMask, ui::BackingStore backing,
                             bool defer) override;
    bool canBecomeKeyWindow() const override { return true; }
};

class XKBorderlessBackgroundedWindow : public XKBackgroundedWindow {
public:
    using XKBackgroundedWindow::XKBackgroundedWindow;
    bool initWithContentRect(const gfx::Rect& contentRect, unsigned styleMask, ui::BackingStore backing,
                             bool defer) override;
    bool canBecomeKeyWindow() const override { return true; }
};

// Follows presses and drags that no view inside takes, from the press to the release (or the
// loss of focus). Only the top edge is held to the main screen (when there is one); sideways and
// downwards the window goes where it is dragged.
class XKBorderlessBackgroundedMovableWindow : public XKBorderlessBackgroundedWindow {
public:
    using XKBorderlessBackgroundedWindow::XKBorderlessBackgroundedWindow;
    bool initWithContentRect(const gfx::Rect& contentRect, unsigned styleMask, ui::BackingStore backing,
                             bool defer) override;
    bool canBecomeKeyWindow() const override { return true; }
    void mouseDown(ui::Event& e) override;
    void mouseDragged(ui::Event& e) override;
};

class XKBorderlessAboutWindow : public XKSkinWindow {
public:
    using XKSkinWindow::XKSkinWindow;
    bool initWithContentRect(const gfx::Rect& contentRect, unsigned styleMask, ui::BackingStore backing,
                             bool defer) override;
    bool canBecomeKeyWindow() const override { return true; }
};
