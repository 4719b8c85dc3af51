#include <cstdlib>
#include <cstring>

#include "ui/Backend.h"
#include "ui/Window.h"

namespace ui {

namespace {
class HeadlessWindow : public BackendWindow {
public:
    explicit HeadlessWindow(std::shared_ptr<int> presents) : presents_(std::move(presents)) {}
    void setFrame(const gfx::Rect&) override {}
    void setTitle(const std::string&) override {}
    void show() override {}
    void hide() override {}
    void present(const std::uint8_t*, int, int, int) override { ++*presents_; }

private:
    std::shared_ptr<int> presents_;
};
}  // namespace

std::unique_ptr<BackendWindow> HeadlessBackend::createWindow(Window&) {
    return std::make_unique<HeadlessWindow>(presents_);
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
