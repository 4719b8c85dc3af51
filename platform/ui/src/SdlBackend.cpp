// The SDL2 backend: one SDL window per ui::Window, its ARGB32 backing store uploaded into an
// ARGB8888 streaming texture (the same byte layout). SDL's y-down coordinates become our y-up
// ones here and nowhere else: screen y = screen height - SDL y - height; base y = height - SDL y.
// SDL counts the display's pixels, we count points: at a scale factor s (what the desktop asks
// for), a point is s pixels each way, and every coordinate crossing here is multiplied or divided
// by s.

#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <map>
#include <vector>

#include "X11Desktop.h"
#include "core/Bundle.h"
#include "core/RunLoop.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/Clipboard.h"
#include "ui/Window.h"

namespace ui {

namespace {

unsigned modifiersFrom(SDL_Keymod m) {
    unsigned f = 0;
    if (m & KMOD_SHIFT) f |= modifier::Shift;
    if (m & KMOD_CTRL) f |= modifier::Control;
    if (m & KMOD_ALT) f |= modifier::Alternate;
    if (m & KMOD_GUI) f |= modifier::Command;
    if (m & KMOD_CAPS) f |= modifier::AlphaShift;
    return f;
}

// Keys without text of their own, as the characters the views expect.
char32_t characterForKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_RETURN: return key::Return;
    case SDLK_KP_ENTER: return key::Enter;
    case SDLK_TAB: return key::Tab;
    case SDLK_ESCAPE: return key::Escape;
    case SDLK_BACKSPACE: return key::Backspace;
    case SDLK_DELETE: return key::DeleteForward;
    case SDLK_UP: return key::UpArrow;
    case SDLK_DOWN: return key::DownArrow;
    case SDLK_LEFT: return key::LeftArrow;
    case SDLK_RIGHT: return key::RightArrow;
    case SDLK_HOME: return key::Home;
    case SDLK_END: return key::End;
    case SDLK_PAGEUP: return key::PageUp;
    case SDLK_PAGEDOWN: return key::PageDown;
    default:
        if (k >= SDLK_F1 && k <= SDLK_F12) return key::F1 + char32_t(k - SDLK_F1);
        return 0;
    }
}

// SDL counts a composition's caret in code points; our texts count bytes.
std::size_t byteOffsetOfCodePoint(const char* text, Sint32 codePoints) {
    const std::size_t size = std::strlen(text);
    if (codePoints < 0) return size;
    std::size_t at = 0;
    for (Sint32 n = 0; n < codePoints && at < size; ++n) {
        ++at;
        while (at < size && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

class SdlBackend;
class SdlWindow;
struct Registry;

// The registry of the backend in use, for the display-loss handler, which has nothing else to go
// by. A plain pointer: the backend may be destroyed among the static destructors, after any static
// with a destructor of its own made later than the application.
Registry* gLiveRegistry = nullptr;

// Xlib calls its I/O error handler when the connection to the X server breaks, from inside whatever
// call found it broken, and exits the process should the handler return. Its own handler exits at
// once, and the static destructors then shut SDL's video down against the dead connection, where
// waits for events that never come can spin for good. Ours marks the backend dead (nothing touches
// SDL again) and hands over to the application, which ends the process itself.
int displayConnectionLost(void*);

// Shared by the backend and its windows: a window that outlives the backend (whose shutdown has
// already destroyed every SDL window) must not touch SDL any more.
struct Registry {
    struct Entry {
        int number;
        SdlWindow* window;
    };
    bool alive = true;
    double scale = 1;
    gfx::Rect screen{0, 0, 1280, 800};  // in points
    std::map<Uint32, Entry> windows;
    int pixels(double points) const { return int(std::lround(points * scale)); }
};

class SdlWindow : public BackendWindow {
public:
    SdlWindow(std::shared_ptr<Registry> registry, Window& w);
    ~SdlWindow() override;
    void setFrame(const gfx::Rect& screenFrame) override;
    void setTitle(const std::string& title) override { if (window_ && registry_->alive) SDL_SetWindowTitle(window_, title.c_str()); }
    void show() override { if (window_ && registry_->alive) SDL_ShowWindow(window_); }
    void hide() override { if (window_ && registry_->alive) SDL_HideWindow(window_); }
    void raise() override { if (window_ && registry_->alive) SDL_RaiseWindow(window_); }
    void setAlpha(double a) override { if (window_ && registry_->alive) SDL_SetWindowOpacity(window_, float(a)); }
    void present(const std::uint8_t* pixels, int width, int height, int stride) override;
    void setMouseCapture(bool on) override { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }
    void setCursor(CursorKind kind) override;
    void minimize() override { if (window_ && registry_->alive) SDL_MinimizeWindow(window_); }
    void maximize() override { if (window_ && registry_->alive) SDL_MaximizeWindow(window_); }
    void restore() override { if (window_ && registry_->alive) SDL_RestoreWindow(window_); }
    WindowState state() const override;
    void setTextInputRect(const gfx::Rect& baseRect) override;
    void clearComposition() override { if (registry_->alive) SDL_ClearComposition(); }
    void setTransientParent(BackendWindow* parent) override;
    void setIcon(const gfx::ImagePtr& icon) override;
    Uint32 id() const { return window_ ? SDL_GetWindowID(window_) : 0; }
    // In points.
    double height() const { return height_; }
    // A point of the window from SDL's window pixels.
    gfx::Point baseFromPixels(double x, double y) const { return {x / registry_->scale, height_ - y / registry_->scale}; }

private:
    std::shared_ptr<Registry> registry_;
    int number_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texW_ = 0, texH_ = 0;
    double height_ = 0;
    SDL_Cursor* cursor_ = nullptr;
};

class SdlBackend : public DisplayBackend {
public:
    SdlBackend() {
        registry_->scale = desktopScaleFactor(std::getenv("GDK_SCALE"), x11::resourceDatabase());
        SDL_Rect r{0, 0, 1280, 800};
        if (SDL_GetDisplayBounds(0, &r) == 0)
            registry_->screen = {0, 0, std::floor(r.w / registry_->scale), std::floor(r.h / registry_->scale)};
        SDL_StartTextInput();
        Clipboard::general().connect(
            [] {
                char* t = SDL_GetClipboardText();
                std::string s = t ? t : "";
                SDL_free(t);
                return s;
            },
            [](const std::string& s) { SDL_SetClipboardText(s.c_str()); });
        observer_ = core::RunLoop::current().addBeforeWaitObserver([] {
            auto& app = Application::shared();
            app.backend().pumpEvents(app);
        });
        gLiveRegistry = registry_.get();
        // Under X11, the connection's loss comes to us.
        x11::onConnectionLost(displayConnectionLost);
    }
    ~SdlBackend() override {
        if (gLiveRegistry == registry_.get()) gLiveRegistry = nullptr;
        core::RunLoop::current().removeBeforeWaitObserver(observer_);
        Clipboard::general().connect(nullptr, nullptr);
        registry_->alive = false;
        registry_->windows.clear();
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::string name() const override { return "sdl2"; }
    std::unique_ptr<BackendWindow> createWindow(Window& w) override { return std::make_unique<SdlWindow>(registry_, w); }
    double maximumWaitSeconds() const override { return 0.01; }
    gfx::Rect mainScreenFrame() const override { return registry_->screen; }
    double scaleFactor() const override { return registry_->scale; }
    void pumpEvents(Application& app) override;

private:
    void postMouse(Application& app, EventType type, Uint32 windowID, double x, double y, int clicks, double dx = 0,
                   double dy = 0);
    std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
    std::map<Uint32, Registry::Entry>& windows_ = registry_->windows;
    std::uint64_t observer_ = 0;
    bool pumping_ = false;
};

SdlWindow::SdlWindow(std::shared_ptr<Registry> registry, Window& w)
    : registry_(std::move(registry)), number_(w.windowNumber()) {
    gfx::Rect f = w.frame();
    gfx::Rect screen = registry_->screen;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!(w.styleMask() & style::Titled)) flags |= SDL_WINDOW_BORDERLESS;
    if (w.styleMask() & style::Resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (w.level() >= level::PopUpMenu) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    height_ = f.height();
    const Registry& r = *registry_;
    window_ = SDL_CreateWindow(w.title().c_str(), r.pixels(f.x()), r.pixels(screen.maxY() - f.maxY()),
                               std::max(1, r.pixels(f.width())), std::max(1, r.pixels(height_)), flags);
    if (!window_) return;
    // The software renderer: our frames are already finished pixels, and it needs no GL stack
    // (which Xvfb and the offscreen driver may lack).
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    registry_->windows[SDL_GetWindowID(window_)] = {number_, this};
}

SdlWindow::~SdlWindow() {
    if (!registry_->alive) return;
    if (cursor_) SDL_FreeCursor(cursor_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
        registry_->windows.erase(SDL_GetWindowID(window_));
        SDL_DestroyWindow(window_);
    }
}

void SdlWindow::setFrame(const gfx::Rect& f) {
    if (!window_ || !registry_->alive) return;
    const Registry& r = *registry_;
    height_ = f.height();
    SDL_SetWindowSize(window_, std::max(1, r.pixels(f.width())), std::max(1, r.pixels(height_)));
    SDL_SetWindowPosition(window_, r.pixels(f.x()), r.pixels(r.screen.maxY() - f.maxY()));
}

void SdlWindow::setTransientParent(BackendWindow* parent) {
    if (!window_ || !registry_->alive) return;
    auto* p = dynamic_cast<SdlWindow*>(parent);
    // A dialog with no window to serve stays an ordinary window, one that task bars show.
    x11::setDialogType(window_, p && p->window_);
    if (p && p->window_) SDL_SetWindowModalFor(window_, p->window_);
}

void SdlWindow::setIcon(const gfx::ImagePtr& icon) {
    if (!window_ || !registry_->alive || !icon) return;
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
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void SdlWindow::present(const std::uint8_t* pixels, int width, int height, int stride) {
    if (!renderer_ || !pixels || !registry_->alive) return;
    if (!texture_ || texW_ != width || texH_ != height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        texW_ = width;
        texH_ = height;
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    }
    if (!texture_) return;
    SDL_UpdateTexture(texture_, nullptr, pixels, stride);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

WindowState SdlWindow::state() const {
    if (!window_ || !registry_->alive) return WindowState::Normal;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & SDL_WINDOW_MINIMIZED) return WindowState::Minimized;
    if (flags & SDL_WINDOW_MAXIMIZED) return WindowState::Maximized;
    return WindowState::Normal;
}

void SdlWindow::setTextInputRect(const gfx::Rect& r) {
    if (!window_ || !registry_->alive) return;
    const Registry& reg = *registry_;
    SDL_Rect sdl{reg.pixels(r.x()), reg.pixels(height_ - r.maxY()), std::max(1, reg.pixels(r.width())),
                 std::max(1, reg.pixels(r.height()))};
    SDL_SetTextInputRect(&sdl);
}

void SdlWindow::setCursor(CursorKind kind) {
    SDL_SystemCursor c = SDL_SYSTEM_CURSOR_ARROW;
    switch (kind) {
    case CursorKind::IBeam: c = SDL_SYSTEM_CURSOR_IBEAM; break;
    case CursorKind::PointingHand: c = SDL_SYSTEM_CURSOR_HAND; break;
    case CursorKind::ResizeLeftRight: c = SDL_SYSTEM_CURSOR_SIZEWE; break;
    case CursorKind::ResizeUpDown: c = SDL_SYSTEM_CURSOR_SIZENS; break;
    case CursorKind::Crosshair: c = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
    default: break;
    }
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = SDL_CreateSystemCursor(c);
    if (cursor_) SDL_SetCursor(cursor_);
}

void SdlBackend::postMouse(Application& app, EventType type, Uint32 windowID, double x, double y, int clicks,
                           double dx, double dy) {
    auto it = windows_.find(windowID);
    if (it == windows_.end()) return;
    Event::MouseInit init;
    init.type = type;
    init.location = it->second.window->baseFromPixels(x, y);
    init.modifierFlags = modifiersFrom(SDL_GetModState());
    init.timestamp = app.currentTime();
    init.windowNumber = it->second.number;
    init.clickCount = clicks;
    init.deltaX = dx;
    init.deltaY = dy;
    app.postEvent(Event::mouse(init));
}

void SdlBackend::pumpEvents(Application& app) {
    if (pumping_) return;
    pumping_ = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            EventType t;
            if (e.button.button == SDL_BUTTON_LEFT) t = down ? EventType::LeftMouseDown : EventType::LeftMouseUp;
            else if (e.button.button == SDL_BUTTON_RIGHT) t = down ? EventType::RightMouseDown : EventType::RightMouseUp;
            else if (e.button.button == SDL_BUTTON_MIDDLE) t = down ? EventType::OtherMouseDown : EventType::OtherMouseUp;
            else break;
            postMouse(app, t, e.button.windowID, e.button.x, e.button.y, e.button.clicks);
            break;
        }
        case SDL_MOUSEMOTION: {
            EventType t = (e.motion.state & SDL_BUTTON_LMASK)   ? EventType::LeftMouseDragged
                          : (e.motion.state & SDL_BUTTON_RMASK) ? EventType::RightMouseDragged
                          : (e.motion.state & SDL_BUTTON_MMASK) ? EventType::OtherMouseDragged
                                                                : EventType::MouseMoved;
            postMouse(app, t, e.motion.windowID, e.motion.x, e.motion.y, 0, e.motion.xrel / registry_->scale,
                      -e.motion.yrel / registry_->scale);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // Positive deltaY scrolls towards the top, positive deltaX towards the left.
            double dx = -e.wheel.x, dy = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                dx = -dx;
                dy = -dy;
            }
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            postMouse(app, EventType::ScrollWheel, e.wheel.windowID, x, y, 0, dx, dy);
            break;
        }
        case SDL_TEXTEDITING:
        case SDL_TEXTEDITING_EXT: {
            const bool ext = e.type == SDL_TEXTEDITING_EXT;
            const char* text = ext ? e.editExt.text : e.edit.text;
            const Uint32 windowID = ext ? e.editExt.windowID : e.edit.windowID;
            auto it = windows_.find(windowID);
            if (text)
                app.postEvent(Event::composition(text, byteOffsetOfCodePoint(text, ext ? e.editExt.start : e.edit.start),
                                                 app.currentTime(), it == windows_.end() ? 0 : it->second.number));
            if (ext) SDL_free(e.editExt.text);
            break;
        }
        case SDL_TEXTINPUT: {
            auto it = windows_.find(e.text.windowID);
            app.postEvent(Event::keyEvent(EventType::KeyDown, e.text.text, modifiersFrom(SDL_GetModState()), app.currentTime(),
                                          it == windows_.end() ? 0 : it->second.number));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            auto it = windows_.find(e.key.windowID);
            int number = it == windows_.end() ? 0 : it->second.number;
            unsigned flags = modifiersFrom(SDL_Keymod(e.key.keysym.mod));
            char32_t c = characterForKey(e.key.keysym.sym);
            std::string text;
            if (c) text = utf8Encode(c);
            else if ((flags & (modifier::Control | modifier::Command)) && e.key.keysym.sym < 128 && e.key.keysym.sym >= 32)
                text = std::string(1, char(e.key.keysym.sym));  // accelerators have no text input
            if (text.empty()) break;  // printable keys arrive as text input
            if (c == key::Tab && (flags & modifier::Shift)) text = utf8Encode(key::BackTab);
            app.postEvent(Event::keyEvent(e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp, text, flags,
                                          app.currentTime(), number, e.key.repeat != 0));
            break;
        }
        case SDL_WINDOWEVENT: {
            auto it = windows_.find(e.window.windowID);
            if (it == windows_.end()) break;
            auto w = app.windowWithNumber(it->second.number);
            if (!w) break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Ends a tracking loop that is running in this window.
                app.postEvent(Event::other(EventType::ToolkitDefined, app.currentTime(), w->windowNumber(), 1));
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (!app.windowAcceptsInput(w.get())) {
                    // A window behind a modal dialog was clicked or switched to: the keyboard goes
                    // back to the dialog, raised above it.
                    if (Window* modal = app.modalWindow(); modal && modal->isVisible())
                        if (auto* b = modal->backendWindow()) b->raise();
                    break;
                }
                if (w->canBecomeKeyWindow()) w->makeKeyWindow();
                break;
            case SDL_WINDOWEVENT_LEAVE:
                postMouse(app, EventType::MouseExited, e.window.windowID, -registry_->scale,
                          (it->second.window->height() + 1) * registry_->scale, 0);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                // The window manager's close: it waits while a dialog in front of the window runs.
                app.windowCloseRequested(*w);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                w->setViewsNeedDisplay({0, 0, w->frame().width(), w->frame().height()});
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                gfx::Rect f = w->frame();
                const double width = e.window.data1 / registry_->scale, h = e.window.data2 / registry_->scale;
                if (std::abs(h - f.height()) > 0.5 || std::abs(width - f.width()) > 0.5)
                    w->setFrame({f.x(), f.maxY() - h, width, h});
                break;
            }
            case SDL_WINDOWEVENT_MOVED: {
                gfx::Rect f = w->frame();
                const double x = e.window.data1 / registry_->scale;
                const double y = registry_->screen.maxY() - e.window.data2 / registry_->scale - f.height();
                if (std::abs(f.x() - x) > 0.5 || std::abs(f.y() - y) > 0.5) w->setFrameOrigin({x, y});
                break;
            }
            default: break;
            }
            break;
        }
        case SDL_QUIT:
            // The window system or the session asks the application to end: its delegate decides
            // how (the wizard's window, the camera session and the helper go first).
            app.requestTermination();
            break;
        default: break;
        }
    }
    pumping_ = false;
}

int displayConnectionLost(void*) {
    if (Registry* registry = gLiveRegistry) {
        registry->alive = false;
        registry->windows.clear();
    }
    const int saved = errno;
    std::fprintf(stderr, "%s: the connection to the display was lost\n", program_invocation_short_name);
    errno = saved;
    Application::shared().displayLost();
}

}  // namespace

std::unique_ptr<DisplayBackend> makeSdlBackend() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Compositions longer than an event's fixed buffer arrive whole instead of cut short.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // SDL would turn SIGINT and SIGTERM into SDL_QUIT; the application handles them itself, under
    // every backend alike (Application::handleTerminationSignals).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Closing the last window is that window's business (its close may wait for a dialog), not a
    // request to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // On a Wayland desktop the application goes through Xwayland, where the window manager keeps
    // dialogs above their windows and centres them; SDL_VIDEODRIVER still chooses otherwise.
    if (std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // The window's class (X11) and application id (Wayland) are the application's identifier, the
    // name of its desktop entry, so that docks and task switchers know the window for the entry.
    // SDL reads them from the environment when its video starts; a value the user set stays.
    if (const std::string id = core::Bundle::mainBundle()->bundleIdentifier(); !id.empty()) {
        ::setenv("SDL_VIDEO_X11_WMCLASS", id.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", id.c_str(), 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    return std::make_unique<SdlBackend>();
}

}  // namespace ui
