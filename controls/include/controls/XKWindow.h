#pragma once
// XKWindow: the borderless, white, opaque window with a shadow of the controls framework. It can
// become key, closes without asking, and moves when dragged anywhere inside it except its
// bottom-right corner of 18 x 18 points, which is left to the platform's handling. While it moves
// itself its top edge stays below the top of the main screen.

#include <memory>

#include "ui/Window.h"

class XKWindow : public ui::Window {
public:
    using ui::Window::Window;

    // Always borderless, buffered and not deferred, whatever is asked.
    bool initWithContentRect(const gfx::Rect& contentRect, unsigned styleMask, ui::BackingStore backing,
                             bool defer) override;
    bool canBecomeKeyWindow() const override { return true; }
    virtual bool windowShouldClose(const std::shared_ptr<core::Object>& sender) {
        (void)sender;
        return true;
    }
    using ui::Window::performClose;
    // Asks the delegate (with sender) when it answers windowShouldClose:, else the window itself,
    // and closes on yes; answers whether it closed.
    bool performClose(const std::shared_ptr<core::Object>& sender);
    // Minimize and zoom although the window has no frame to offer them.
    void performMiniaturize(const std::shared_ptr<core::Object>& sender) override { miniaturize(sender); }
    void performZoom(const std::shared_ptr<core::Object>& sender) override { zoom(sender); }

    void mouseDown(ui::Event& e) override;
    void mouseDragged(ui::Event& e) override;
    // Offset of the last press from the window's origin, (-1, -1) when the press was in the
    // corner and the platform has the drag.
    gfx::Point initialOffset() const { return initial_; }

    const core::SelectorTable& selectorTable() const override;

private:
    gfx::Point initial_{-1, -1};
};
