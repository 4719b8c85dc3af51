#pragma once
// One SDL window for one ui::Window: its ARGB32 backing store uploaded into an ARGB8888 streaming
// texture (the same byte layout), its place on the screen, and what it asks of the window
// manager (through X11Desktop under X11): the keyboard, a dialog's type, restoring.

#include <memory>
#include <string>

#include "SdlVideo.h"
#include "ui/Backend.h"

namespace ui {
class Window;
}

namespace ui::sdl {

class SdlWindow : public BackendWindow {
public:
    SdlWindow(std::shared_ptr<Registry> registry, Window& w);
    ~SdlWindow() override;
    void setFrame(const gfx::Rect& screenFrame) override;
    void setTitle(const std::string& title) override;
    // A window that takes the keyboard (no pop-up menu) leaves behind the keys pressed before it
    // was mapped (Registry::keysFrom); a dialog for a minimized window brings that window back.
    void show() override;
    void hide() override;
    // Asks for the keyboard, unless the latest request was this window's as of the same input.
    void raise() override;
    void setAlpha(double a) override { if (auto* w = live()) SDL_SetWindowOpacity(w, float(a)); }
    void present(const std::uint8_t* pixels, int width, int height, int stride) override;
    void setMouseCapture(bool on) override { if (live()) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }
    void setCursor(CursorKind kind) override;
    void minimize() override { if (auto* w = live()) SDL_MinimizeWindow(w); }
    void maximize() override { if (auto* w = live()) SDL_MaximizeWindow(w); }
    void restore() override;
    WindowState state() const override;
    void setTextInputRect(const gfx::Rect& baseRect) override;
    void clearComposition() override { if (live()) SDL_ClearComposition(); }
    void setTransientParent(BackendWindow* parent) override;
    void setIcon(const gfx::ImagePtr& icon) override;
    // Destroys what SDL made for the window, the last thing asked of it; the backend's shutdown does
    // this for the windows still open.
    void destroyHandles();
    gfx::Rect frameWithDecorations(const gfx::Rect& screenFrame) override;
    // Asks SDL to put the window where its contents go at frame_.
    void place();
    // The window manager's report of where the window stands or of its size, handed to `change`
    // (which sets the Window's frame): the frame follows it, and it goes back to the window
    // manager as no request. A report of an earlier placement that is read late (a loaded
    // machine) would otherwise undo the placement asked for after it.
    template <typename Change>
    void followReport(Change&& change) {
        following_ = true;
        change();
        following_ = false;
    }
    // Raises the window with the keyboard, as of the user's last input, or with `now` as of this
    // moment (see x11::activate).
    void activate(bool now);
    // In points.
    double height() const { return height_; }
    // A point of the window from SDL's window pixels.
    gfx::Point baseFromPixels(double x, double y) const { return {x / registry_->scale, height_ - y / registry_->scale}; }

private:
    // The frame the window manager draws around the window, in pixels, once it has said: it is
    // asked, for a window that it has not framed yet.
    struct Borders {
        int top = 0, left = 0, bottom = 0, right = 0;
        // Taken from another window that the window manager framed, SDL knowing none of it yet.
        bool estimated = false;
        bool none() const { return !top && !left && !bottom && !right; }
    };
    Borders borders();
    // The SDL window while SDL may be called, else null.
    SDL_Window* live() const { return registry_->alive ? window_.get() : nullptr; }
    template <typename Handle>
    Handle owned(typename Handle::pointer handle) const {
        return Handle(handle, typename Handle::deleter_type{registry_});
    }

    std::shared_ptr<Registry> registry_;
    int number_;
    // Declared in the order they are made: the texture goes before its renderer, the renderer
    // before its window.
    WindowHandle window_;
    RendererHandle renderer_;
    TextureHandle texture_;
    int texW_ = 0, texH_ = 0;
    double height_ = 0;
    // Where the window's contents go on the screen (points); pop-up menus and tool tips, which the
    // window manager leaves alone; dialogs.
    gfx::Rect frame_;
    bool popup_ = false;
    bool dialog_ = false;
    // The SDL window of the window a dialog serves; 0 for none.
    Uint32 servedId_ = 0;
    bool following_ = false;
    CursorHandle cursor_;
};

}  // namespace ui::sdl
