// The SDL2 backend: SDL's video, one SdlWindow per ui::Window, and the one reader of SDL's event
// queue, which turns the display's input and the window manager's reports into ui::Events and
// window changes (coordinates as SdlVideo.h says).

#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <map>

#include "SdlWindow.h"
#include "X11Desktop.h"
#include "core/Bundle.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "core/Utf8.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/Clipboard.h"
#include "ui/Window.h"

namespace ui {

namespace {

using sdl::Registry;
using sdl::SdlText;
using sdl::SdlWindow;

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
    const std::string_view all(text);
    return codePoints < 0 ? all.size() : core::codePointOffset(all, std::size_t(codePoints));
}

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

// The text of an event that SDL allocated for whoever reads the event to free: a composition too
// long for the event's own buffer, a dropped file's name or text.
char* heapTextOf(const SDL_Event& e) {
    switch (e.type) {
    case SDL_TEXTEDITING_EXT: return e.editExt.text;
    case SDL_DROPFILE:
    case SDL_DROPTEXT: return e.drop.file;
    default: return nullptr;
    }
}

// SDL's video, started by makeSdlBackend; quit when the backend goes, after all else it holds.
struct VideoSubsystem {
    VideoSubsystem() = default;
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    ~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

class SdlBackend : public DisplayBackend {
public:
    SdlBackend() {
        registry_->scale = desktopScaleFactor(std::getenv("GDK_SCALE"), x11::resourceDatabase());
        SDL_Rect r{0, 0, 1280, 800};
        if (SDL_GetDisplayBounds(0, &r) == 0)
            registry_->screen = {0, 0, std::floor(r.w / registry_->scale), std::floor(r.h / registry_->scale)};
        SDL_StartTextInput();
        // The X events themselves as well: the time of the user's presses, for activations.
        if (x11::active()) {
            SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
            x11::takeLaunchStartupId();
        }
        Clipboard::general().connect(
            [] {
                const SdlText text(SDL_GetClipboardText());
                return std::string(text ? text.get() : "");
            },
            [](const std::string& s) { SDL_SetClipboardText(s.c_str()); });
        gLiveRegistry = registry_.get();
        // Under X11, the connection's loss comes to us.
        x11::onConnectionLost(displayConnectionLost);
    }
    ~SdlBackend() override {
        if (gLiveRegistry == registry_.get()) gLiveRegistry = nullptr;
        Clipboard::general().connect(nullptr, nullptr);
        // SDL's shutdown destroys the windows that are left, but not their renderers and textures.
        for (auto& [id, entry] : windows_) entry.window->destroyHandles();
        for (auto& [number, timer] : liveResizes_) timer->invalidate();
        registry_->alive = false;
        registry_->windows.clear();
        SDL_StopTextInput();
    }
    std::string name() const override { return "sdl2"; }
    std::unique_ptr<BackendWindow> createWindow(Window& w) override { return std::make_unique<SdlWindow>(registry_, w); }
    // SDL has no descriptor for the loop to poll: the application pumps it before every wait and
    // every look at its queue, and no wait may outlast this.
    double maximumWaitSeconds() const override { return 0.01; }
    gfx::Rect mainScreenFrame() const override { return registry_->screen; }
    gfx::Rect visibleScreenFrame() const override;
    double scaleFactor() const override { return registry_->scale; }
    void takeStartupId(const std::string& id) override { x11::takeStartupId(id); }
    // The one reader of SDL's event queue.
    void pumpEvents(Application& app) override;

private:
    void deliver(Application& app, const SDL_Event& e);
    void deliverWindowEvent(Application& app, const SDL_WindowEvent& e);
    // Whether the key press SDL hands over now came before the latest window that takes the
    // keyboard was mapped (see Registry::keysFrom). Its release still goes out: whatever saw
    // the press is told that the key is up.
    bool pressedBeforeTheLatestWindow() const {
        const unsigned long pressed = x11::keyPressTime();
        return pressed && registry_->keysFrom && x11::isEarlier(pressed, registry_->keysFrom);
    }
    void postMouse(Application& app, EventType type, Uint32 windowID, double x, double y, int clicks, double dx = 0,
                   double dy = 0);
    int windowNumber(Uint32 windowID) const {
        auto it = windows_.find(windowID);
        return it == windows_.end() ? 0 : it->second.number;
    }
    // A size change the window did not make is the window manager's: the user drags the frame, or
    // the window manager fits the window to the screen (a live resize of one step). The first
    // change begins the window's live resize; it ends once no change came for kResizeSettles of
    // the run loop's clock and no pointer button is held (the window manager has the pointer
    // during the drag, and the window sees no release: the buttons are read from the display).
    void followLiveResize(Window& w);
    static constexpr std::chrono::milliseconds kResizeSettles{250};
    VideoSubsystem video_;
    std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
    std::map<Uint32, Registry::Entry>& windows_ = registry_->windows;
    std::map<int, std::shared_ptr<core::Timer>> liveResizes_;  // by window number
    bool pumping_ = false;
};

void SdlBackend::followLiveResize(Window& w) {
    const int number = w.windowNumber();
    if (auto it = liveResizes_.find(number); it != liveResizes_.end()) {
        it->second->setFireDate(core::now() + kResizeSettles);
        return;
    }
    auto timer = core::Timer::withCallback(kResizeSettles, true, [this, number](core::Timer&) {
        if (SDL_GetGlobalMouseState(nullptr, nullptr) != 0) return;  // held still, still dragging
        auto it = liveResizes_.find(number);
        if (it == liveResizes_.end()) return;
        const auto ended = std::move(it->second);
        liveResizes_.erase(it);
        ended->invalidate();
        if (auto window = Application::shared().windowWithNumber(number)) window->endLiveResize();
    });
    liveResizes_[number] = timer;
    core::RunLoop::current().addTimer(timer, core::kCommonModes);
    w.beginLiveResize();
}

gfx::Rect SdlBackend::visibleScreenFrame() const {
    // The window manager's work area, which SDL reads afresh: panels come and go.
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) return registry_->screen;
    const double s = registry_->scale, screenHeight = registry_->screen.maxY();
    const double left = std::ceil(r.x / s), top = std::ceil(r.y / s);
    const double right = std::floor((r.x + r.w) / s), bottom = std::floor((r.y + r.h) / s);
    return {left, screenHeight - bottom, right - left, bottom - top};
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
    // What an event sets off may wait itself (a window's close, the window system's quit): the
    // events behind it stay in SDL's queue for this pump to read once it returns, in their order.
    if (pumping_) return;
    pumping_ = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const SdlText text(heapTextOf(e));
        deliver(app, e);
    }
    pumping_ = false;
}

void SdlBackend::deliver(Application& app, const SDL_Event& e) {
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
        if (text)
            app.postEvent(Event::composition(text, byteOffsetOfCodePoint(text, ext ? e.editExt.start : e.edit.start),
                                             app.currentTime(), windowNumber(ext ? e.editExt.windowID : e.edit.windowID)));
        break;
    }
    case SDL_TEXTINPUT:
        if (pressedBeforeTheLatestWindow()) break;
        app.postEvent(Event::keyEvent(EventType::KeyDown, e.text.text, modifiersFrom(SDL_GetModState()), app.currentTime(),
                                      windowNumber(e.text.windowID)));
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        unsigned flags = modifiersFrom(SDL_Keymod(e.key.keysym.mod));
        char32_t c = characterForKey(e.key.keysym.sym);
        std::string text;
        if (c) text = core::encodeUtf8(c);
        else if ((flags & (modifier::Control | modifier::Command)) && e.key.keysym.sym < 128 && e.key.keysym.sym >= 32)
            text = std::string(1, char(e.key.keysym.sym));  // accelerators have no text input
        if (text.empty()) break;  // printable keys arrive as text input
        if (e.type == SDL_KEYDOWN && pressedBeforeTheLatestWindow()) {
            // The window asked for the keyboard before this press reached us, as of an earlier
            // input; a window manager that weighs that against the press (which SDL has just told
            // it of) keeps the keyboard where the press went. The window asks again, as of the
            // press.
            if (auto it = windows_.find(registry_->keysFromWindow); it != windows_.end()) it->second.window->activate(false);
            break;
        }
        if (c == key::Tab && (flags & modifier::Shift)) text = core::encodeUtf8(key::BackTab);
        app.postEvent(Event::keyEvent(e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp, text, flags,
                                      app.currentTime(), windowNumber(e.key.windowID), e.key.repeat != 0));
        break;
    }
    case SDL_WINDOWEVENT: deliverWindowEvent(app, e.window); break;
    case SDL_SYSWMEVENT: x11::noteEvent(e); break;
    case SDL_QUIT:
        // The window system or the session asks the application to end: its delegate decides
        // how (the wizard's window, the camera session and the helper go first).
        app.requestTermination();
        break;
    default: break;
    }
}

void SdlBackend::deliverWindowEvent(Application& app, const SDL_WindowEvent& e) {
    auto it = windows_.find(e.windowID);
    if (it == windows_.end()) return;
    auto w = app.windowWithNumber(it->second.number);
    if (!w) return;
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Ends a tracking loop that is running in this window.
        app.postEvent(Event::other(EventType::ToolkitDefined, app.currentTime(), w->windowNumber(), 1));
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!app.windowAcceptsInput(w.get())) {
            // A window behind a modal dialog was clicked or switched to: the keyboard goes
            // back to the dialog, raised above it. The window manager has just acted for the
            // user, later than any input we saw: the request carries the time of now.
            if (Window* modal = app.modalWindow(); modal && modal->isVisible())
                if (auto* b = dynamic_cast<SdlWindow*>(modal->backendWindow())) b->activate(true);
            break;
        }
        if (w->canBecomeKeyWindow()) w->makeKeyWindow();
        break;
    case SDL_WINDOWEVENT_LEAVE:
        postMouse(app, EventType::MouseExited, e.windowID, -registry_->scale,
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
        const double width = e.data1 / registry_->scale, h = e.data2 / registry_->scale;
        if (std::abs(h - f.height()) > 0.5 || std::abs(width - f.width()) > 0.5) {
            followLiveResize(*w);
            it->second.window->followReport([&] { w->setFrame({f.x(), f.maxY() - h, width, h}); });
        }
        break;
    }
    case SDL_WINDOWEVENT_MOVED: {
        // Only the window manager's placing of a window on display counts: one that lets go of a
        // window it hides puts the window where its frame was, and the window would creep upwards
        // a title bar's height at each report.
        if (!w->isVisible()) break;
        gfx::Rect f = w->frame();
        const double x = e.data1 / registry_->scale;
        const double y = registry_->screen.maxY() - e.data2 / registry_->scale - f.height();
        if (std::abs(f.x() - x) > 0.5 || std::abs(f.y() - y) > 0.5)
            it->second.window->followReport([&] { w->setFrameOrigin({x, y}); });
        break;
    }
    default: break;
    }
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

std::unique_ptr<DisplayBackend> makeSdlBackend(std::string* error) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Compositions longer than an event's fixed buffer arrive whole instead of cut short.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // SDL would turn SIGINT and SIGTERM into SDL_QUIT; the application handles them itself, under
    // every backend alike (Application::handleTerminationSignals).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Closing the last window is that window's business (its close may wait for a dialog), not a
    // request to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Unless SDL_VIDEODRIVER chooses, SDL goes to the display that DISPLAY or WAYLAND_DISPLAY
    // names and nowhere else: failing those it would fall back to drawing off the screen, and
    // the program would run unseen. On a Wayland desktop the application goes through Xwayland,
    // where the window manager keeps dialogs above their windows and centres them.
    auto named = [](const char* variable) {
        const char* v = std::getenv(variable);
        return v && *v;
    };
    const char* driver = named("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER")
                         : named("DISPLAY")       ? "x11"
                         : named("WAYLAND_DISPLAY") ? "wayland"
                                                    : nullptr;
    if (!driver) {
        if (error) *error = "neither DISPLAY nor WAYLAND_DISPLAY names a display";
        return nullptr;
    }
    // Set above the environment, so that an empty SDL_VIDEODRIVER (which SDL reads as no choice)
    // does not undo it, and every start chooses afresh.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    // The window's class (X11) and application id (Wayland) are the application's identifier, the
    // name of its desktop entry, so that docks and task switchers know the window for the entry.
    // SDL reads them from the environment when its video starts; a value the user set stays.
    if (const std::string id = core::Bundle::mainBundle()->bundleIdentifier(); !id.empty()) {
        ::setenv("SDL_VIDEO_X11_WMCLASS", id.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", id.c_str(), 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SdlBackend>();
}

}  // namespace ui
