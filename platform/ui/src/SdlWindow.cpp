#include "SdlWindow.h"

#include <algorithm>
#include <vector>

#include "X11Desktop.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace ui::sdl {

SdlWindow::SdlWindow(std::shared_ptr<Registry> registry, Window& w)
    : registry_(std::move(registry)), number_(w.windowNumber()) {
    gfx::Rect f = w.frame();
    gfx::Rect screen = registry_->screen;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!(w.styleMask() & style::Titled)) flags |= SDL_WINDOW_BORDERLESS;
    if (w.styleMask() & style::Resizable) flags |= SDL_WINDOW_RESIZABLE;
    popup_ = w.level() >= level::PopUpMenu;
    if (popup_) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    height_ = f.height();
    frame_ = f;
    const Registry& r = *registry_;
    window_ = owned<WindowHandle>(SDL_CreateWindow(w.title().c_str(), r.pixels(f.x()), r.pixels(screen.maxY() - f.maxY()),
                                                   std::max(1, r.pixels(f.width())), std::max(1, r.pixels(height_)), flags));
    if (!window_) return;
    // The software renderer: our frames are already finished pixels, and it needs no GL stack
    // (which Xvfb and the offscreen driver may lack).
    renderer_ = owned<RendererHandle>(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) renderer_ = owned<RendererHandle>(SDL_CreateRenderer(window_.get(), -1, 0));
    registry_->windows[SDL_GetWindowID(window_.get())] = {number_, this};
}

SdlWindow::~SdlWindow() {
    if (auto* w = live()) registry_->windows.erase(SDL_GetWindowID(w));
}

void SdlWindow::destroyHandles() {
    cursor_.reset();
    texture_.reset();
    renderer_.reset();
    window_.reset();
}

void SdlWindow::setFrame(const gfx::Rect& f) {
    SDL_Window* w = live();
    if (!w) return;
    const Registry& r = *registry_;
    height_ = f.height();
    frame_ = f;
    if (following_) return;
    SDL_SetWindowSize(w, std::max(1, r.pixels(f.width())), std::max(1, r.pixels(height_)));
    place();
}

SdlWindow::Borders SdlWindow::borders() {
    Borders b;
    SDL_Window* w = live();
    if (!w || popup_) return b;
    if (SDL_GetWindowBordersSize(w, &b.top, &b.left, &b.bottom, &b.right) != 0 || !b.none()) return b;
    if (x11::isFramed(w)) {
        SDL_PumpEvents();  // SDL reads the window manager's answer
        SDL_GetWindowBordersSize(w, &b.top, &b.left, &b.bottom, &b.right);
        return b;
    }
    // A window manager that does not say what frame a window will get before it maps it gives
    // it the frame it gave the others of its kind (a dialog's, or a window's).
    if (!b.none() || (SDL_GetWindowFlags(w) & SDL_WINDOW_BORDERLESS) || !x11::leavesFrameRequestsUnanswered(w)) return b;
    for (const auto& [id, entry] : registry_->windows) {
        SdlWindow* other = entry.window;
        SDL_Window* ow = other == this ? nullptr : other->live();
        if (!ow || other->popup_ || (SDL_GetWindowFlags(ow) & SDL_WINDOW_BORDERLESS)) continue;
        Borders o;
        if (SDL_GetWindowBordersSize(ow, &o.top, &o.left, &o.bottom, &o.right) != 0 || o.none()) continue;
        if (b.estimated && other->dialog_ != dialog_) continue;  // one of the same kind is better
        b = o;
        b.estimated = true;
        if (other->dialog_ == dialog_) break;
    }
    return b;
}

gfx::Rect SdlWindow::frameWithDecorations(const gfx::Rect& f) {
    const Borders b = borders();
    const double s = registry_->scale;
    return {f.x() - b.left / s, f.y() - b.bottom / s, f.width() + (b.left + b.right) / s,
            f.height() + (b.top + b.bottom) / s};
}

void SdlWindow::place() {
    SDL_Window* w = live();
    if (!w) return;
    const Registry& r = *registry_;
    // A window manager puts a window's frame where the window asks to be, and SDL makes up for the
    // frame once it has read it. For a window the window manager has not framed yet, it is asked
    // for the frame first, so that the contents land where they were put (a dialog in the middle
    // of its window, not a title bar's height below).
    // SDL makes up only for a frame it knows of.
    const Borders b = borders();
    const int left = b.estimated ? b.left : 0, top = b.estimated ? b.top : 0;
    SDL_SetWindowPosition(w, r.pixels(frame_.x()) - left, r.pixels(r.screen.maxY() - frame_.maxY()) - top);
}

void SdlWindow::setTitle(const std::string& title) {
    SDL_Window* w = live();
    if (!w) return;
    SDL_SetWindowTitle(w, title.c_str());
    x11::setLegacyName(w, title);
}

void SdlWindow::show() {
    SDL_Window* w = live();
    if (!w) return;
    if (popup_) {
        if (x11::active()) x11::showLeavingTheKeyboard(w);
        else SDL_ShowWindow(w);
        return;
    }
    if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN)) {
        // A dialog of a minimized window would stand alone on the screen (some window managers
        // map it so): the window it serves comes back first.
        if (SDL_Window* served = servedId_ ? SDL_GetWindowFromID(servedId_) : nullptr;
            served && x11::isMinimized(served)) {
            auto it = registry_->windows.find(servedId_);
            if (it != registry_->windows.end()) it->second.window->activate(false);
        }
        x11::prepareToMap(w, dialog_);
        place();
    }
    SDL_ShowWindow(w);
    if (!x11::active()) return;
    // SDL returns once the window is mapped. What the user typed before then was typed at what
    // the screen showed before: neither the keys still on their way from the server nor those
    // the application has queued answer this window (a question's Return pressed before it was
    // drawn, on a loaded machine or under a slow window manager).
    if (const unsigned long mapped = x11::now(w)) {
        registry_->keysFrom = mapped;
        registry_->keysFromWindow = SDL_GetWindowID(w);
    }
    Application::shared().discardEventsMatching(mask::KeyDown, nullptr);
}

void SdlWindow::hide() {
    SDL_Window* w = live();
    if (!w) return;
    SDL_HideWindow(w);
    if (popup_) return;
    x11::withdrawIfMinimized(w);
    x11::forgetRequestsFor(w);
}

void SdlWindow::raise() {
    // A window is brought to the front more than once as it opens (a dialog by its session, then
    // by its controller). The user may have acted on the window manager in between, which we do
    // not see: minimized the window, or gone to another application. A window manager that
    // carries out every application's request (fluxbox) would undo that, bringing a dialog back
    // alone in front of its minimized window; one with focus-stealing prevention refuses it.
    if (live() && x11::active() && !popup_ && x11::askedAlready(live())) return;
    activate(false);
}

void SdlWindow::activate(bool now) {
    SDL_Window* w = live();
    if (!w) return;
    // SDL's own raise asks for the keyboard as of the window's own last input, or with no time at
    // all for a window that has had none, which focus-stealing prevention refuses. A pop-up menu,
    // which the window manager leaves alone, is only raised.
    if (!x11::active()) SDL_RaiseWindow(w);
    else if (popup_) x11::raise(w);
    else x11::activate(w, now);
}

void SdlWindow::restore() {
    SDL_Window* w = live();
    if (!w) return;
    // A minimized window comes back when it is activated; SDL's restore would activate it with a
    // time of its own.
    if (x11::active() && state() == WindowState::Minimized) activate(false);
    else SDL_RestoreWindow(w);
}

void SdlWindow::setTransientParent(BackendWindow* parent) {
    SDL_Window* w = live();
    if (!w) return;
    auto* p = dynamic_cast<SdlWindow*>(parent);
    SDL_Window* served = p ? p->live() : nullptr;
    // A dialog with no window to serve stays an ordinary window, one that task bars show.
    dialog_ = served != nullptr;
    servedId_ = served ? SDL_GetWindowID(served) : 0;
    x11::setDialogType(w, dialog_);
    if (served) SDL_SetWindowModalFor(w, served);
}

void SdlWindow::setIcon(const gfx::ImagePtr& icon) {
    SDL_Window* window = live();
    if (!window || !icon) return;
    const int w = icon->pixelWidth(), h = icon->pixelHeight();
    if (w <= 0 || h <= 0) return;
    // Window managers take icons with straight, not premultiplied, alpha.
    std::vector<Uint32> argb(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const gfx::Pixel p = icon->pixel(x, y);
            auto straight = [&](std::uint8_t c) { return p.a ? Uint32(std::min(255, (c * 255 + p.a / 2) / p.a)) : 0u; };
            argb[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                Uint32(p.a) << 24 | straight(p.r) << 16 | straight(p.g) << 8 | straight(p.b);
        }
    // The surface only borrows the pixels, which outlive it.
    const SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888));
    if (surface) SDL_SetWindowIcon(window, surface.get());
}

void SdlWindow::present(const std::uint8_t* pixels, int width, int height, int stride) {
    if (!renderer_ || !pixels || !registry_->alive) return;
    if (!texture_ || texW_ != width || texH_ != height) {
        texture_.reset();
        texture_ = owned<TextureHandle>(
            SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height));
        texW_ = width;
        texH_ = height;
        if (texture_) SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
    }
    if (!texture_) return;
    SDL_UpdateTexture(texture_.get(), nullptr, pixels, stride);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
}

WindowState SdlWindow::state() const {
    SDL_Window* w = live();
    if (!w) return WindowState::Normal;
    const Uint32 flags = SDL_GetWindowFlags(w);
    if (flags & SDL_WINDOW_MINIMIZED) return WindowState::Minimized;
    if (flags & SDL_WINDOW_MAXIMIZED) return WindowState::Maximized;
    return WindowState::Normal;
}

void SdlWindow::setTextInputRect(const gfx::Rect& r) {
    if (!live()) return;
    const Registry& reg = *registry_;
    SDL_Rect sdl{reg.pixels(r.x()), reg.pixels(height_ - r.maxY()), std::max(1, reg.pixels(r.width())),
                 std::max(1, reg.pixels(r.height()))};
    SDL_SetTextInputRect(&sdl);
}

void SdlWindow::setCursor(CursorKind kind) {
    if (!live()) return;
    SDL_SystemCursor c = SDL_SYSTEM_CURSOR_ARROW;
    switch (kind) {
    case CursorKind::IBeam: c = SDL_SYSTEM_CURSOR_IBEAM; break;
    case CursorKind::PointingHand: c = SDL_SYSTEM_CURSOR_HAND; break;
    case CursorKind::ResizeLeftRight: c = SDL_SYSTEM_CURSOR_SIZEWE; break;
    case CursorKind::ResizeUpDown: c = SDL_SYSTEM_CURSOR_SIZENS; break;
    case CursorKind::Crosshair: c = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
    default: break;
    }
    cursor_.reset();
    cursor_ = owned<CursorHandle>(SDL_CreateSystemCursor(c));
    if (cursor_) SDL_SetCursor(cursor_.get());
}

}  // namespace ui::sdl
