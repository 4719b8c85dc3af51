#include <cstdlib>
#include <cstring>

#include "ui/Backend.h"
#include "ui/Window.h"

namespace ui {

namespace {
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
        if (on == capturing_) return;
        capturing_ = on;
        *captures_ += on ? 1 : -1;
    }
    ~HeadlessWindow() override {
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

std::unique_ptr<DisplayBackend> makeDefaultBackend() {
    const char* choice = std::getenv("ZORDC_UI_BACKEND");
    bool headless = choice && std::strcmp(choice, "headless") == 0;
    bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
                   (std::getenv("SDL_VIDEODRIVER") != nullptr);
    if (!headless && display)
        if (auto sdl = makeSdlBackend()) return sdl;
    return std::make_unique<HeadlessBackend>();
}

}  // namespace ui
