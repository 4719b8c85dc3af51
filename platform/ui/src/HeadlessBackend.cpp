/*
 * Provides a display backend that shows nothing, and chooses which backend a program runs on.
 * Headless windows record presents, mouse captures and text input in objects shared with the
 * backend that made them. makeDefaultBackend() obeys an explicit request for headless first, then
 * tries SDL if the environment names a display, and otherwise returns null with a reason that
 * openDisplayBackend() prints.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "ui/Backend.h"
#include "ui/Window.h"

namespace ui {

namespace {
// The counters and the text input record are shared by all windows of one backend. The totals
// therefore cover every window, and the rectangle is the one set last.
class HeadlessWindow : public BackendWindow {
public:
    HeadlessWindow(std::shared_ptr<int> presents, std::shared_ptr<int> captures,
                   std::shared_ptr<HeadlessBackend::TextInputRecord> textInput)
        : presents_(std::move(presents)), captures_(std::move(captures)), textInput_(std::move(textInput)) {}
    void setFrame(const gfx::Rect&) override {}
    void setTitle(const std::string&) override {}
    void show() override {}
    void hide() override {}
    void present(const std::uint8_t*, int, int, int) override { ++*presents_; }
    void setMouseCapture(bool on) override {
        // Only changes count, so *captures_ is the number of windows holding the mouse now: on,
        // on, off gives 1, 1, 0.
        if (on == capturing_) return;
        capturing_ = on;
        *captures_ += on ? 1 : -1;
    }
    ~HeadlessWindow() override {
        // A window destroyed while capturing takes its share out of the shared count.
        if (capturing_) --*captures_;
    }
    // There is no window manager: the window takes the state it is asked for.
    void minimize() override { state_ = WindowState::Minimized; }
    void maximize() override { state_ = WindowState::Maximized; }
    void restore() override { state_ = WindowState::Normal; }
    WindowState state() const override { return state_; }
    void setTextInputRect(const gfx::Rect& baseRect) override { textInput_->rect = baseRect; }
    void clearComposition() override { ++textInput_->clears; }

private:
    std::shared_ptr<int> presents_;
    std::shared_ptr<int> captures_;
    std::shared_ptr<HeadlessBackend::TextInputRecord> textInput_;
    bool capturing_ = false;
    WindowState state_ = WindowState::Normal;
};
}  // namespace

std::unique_ptr<BackendWindow> HeadlessBackend::createWindow(Window&) {
    return std::make_unique<HeadlessWindow>(presents_, captures_, textInput_);
}

// Falls back to no window only on request: a missing display gives null, not a headless backend.
// The reason is written only on failure, and why may be null.
std::unique_ptr<DisplayBackend> makeDefaultBackend(std::string* why) {
    const char* choice = std::getenv("ZORDC_UI_BACKEND");
    if (choice && std::strcmp(choice, "headless") == 0) return std::make_unique<HeadlessBackend>();
    // A variable that is set but empty counts as not set.
    auto set = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v || !*v) return std::nullopt;
        return std::string(v);
    };
    const auto x11 = set("DISPLAY"), wayland = set("WAYLAND_DISPLAY"), driver = set("SDL_VIDEODRIVER");
    // Stays empty when SDL is not tried, and the message then leaves out its last part.
    std::string sdlError;
    // Without anything naming a display SDL is not asked: it could end up on the console's
    // framebuffer, behind the desktop's back.
    if (x11 || wayland || driver)
        if (auto sdl = makeSdlBackend(&sdlError)) return sdl;
    // With only DISPLAY=:0 set, the message names "DISPLAY=:0" and adds SDL's error, so the user
    // sees which settings were tried.
    if (why) {
        // A program without its window would run on unseen, waiting for clicks that cannot come.
        std::string named = x11 ? "DISPLAY=" + *x11 : "DISPLAY is not set";
        if (wayland) named += ", WAYLAND_DISPLAY=" + *wayland;
        if (driver) named += ", SDL_VIDEODRIVER=" + *driver;
        *why = "no display could be opened (" + named + ")" + (sdlError.empty() ? "" : ": " + sdlError) +
               "; ZORDC_UI_BACKEND=headless runs it without a window";
    }
    return nullptr;
}

std::unique_ptr<DisplayBackend> openDisplayBackend() {
    std::string why;
    auto backend = makeDefaultBackend(&why);
    if (!backend) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
    return backend;
}

}  // namespace ui
