#pragma once
// The seam between windows and the display: a DisplayBackend makes one BackendWindow per Window
// and turns the display's input into ui::Events posted to the application. The conversion between
// our y-up screen coordinates and the display's y-down ones happens in the backend, nowhere else.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "ui/Forward.h"
#include "ui/View.h"

namespace ui {

// What the window manager shows of a window.
enum class WindowState { Normal, Minimized, Maximized };

class BackendWindow {
public:
    virtual ~BackendWindow() = default;
    virtual void setFrame(const gfx::Rect& screenFrame) = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void raise() {}
    virtual void setAlpha(double alpha) { (void)alpha; }
    // Copies the backing store (ARGB32 premultiplied, rows top to bottom) to the display.
    virtual void present(const std::uint8_t* pixels, int width, int height, int stride) = 0;
    // While a tracking loop runs the window keeps the mouse, also outside its frame.
    virtual void setMouseCapture(bool on) { (void)on; }
    virtual void setCursor(CursorKind kind) { (void)kind; }
    // Asks the window manager to minimize, maximize or restore the window; state() answers what
    // it shows now (the user may have changed it meanwhile).
    virtual void minimize() {}
    virtual void maximize() {}
    virtual void restore() {}
    virtual WindowState state() const { return WindowState::Normal; }
    // Input methods: their candidate window goes beside baseRect (base coordinates, where the
    // text that has the keyboard puts its caret); clearComposition drops what they are composing.
    virtual void setTextInputRect(const gfx::Rect& baseRect) { (void)baseRect; }
    virtual void clearComposition() {}
    // Makes the window a dialog of parent for the window manager (transient for it, of the dialog
    // type), or with null an ordinary window again. Told before the window is first shown, and
    // again when it changes.
    virtual void setTransientParent(BackendWindow* parent) { (void)parent; }
    // The picture the window manager, task bars and switchers show for the window.
    virtual void setIcon(const gfx::ImagePtr& icon) { (void)icon; }
    // The window as the user sees it when its contents stand at screenFrame: with the frame (the
    // title bar, the borders) that the window manager draws around it.
    virtual gfx::Rect frameWithDecorations(const gfx::Rect& screenFrame) { return screenFrame; }
};

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual std::string name() const = 0;
    virtual std::unique_ptr<BackendWindow> createWindow(Window& window) = 0;
    // Moves what the display has queued into the application's event queue; does not wait.
    virtual void pumpEvents(Application& app) = 0;
    // How long a loop may sleep before the display must be pumped again; zero: no limit (the
    // backend wakes the loop itself, or has nothing to deliver).
    virtual double maximumWaitSeconds() const { return 0; }
    // In points: the display's pixels divided by the scale factor.
    virtual gfx::Rect mainScreenFrame() const = 0;
    // The part of the main screen where windows go (the window manager's work area): the screen
    // less the desktop's panels and docks. In points.
    virtual gfx::Rect visibleScreenFrame() const { return mainScreenFrame(); }
    // Device pixels per point, a whole number: what the desktop asks for (desktopScaleFactor).
    virtual double scaleFactor() const { return 1; }
    // The startup notification id that another launch of the application was given by its
    // launcher (DESKTOP_STARTUP_ID, or the activation token of a Wayland desktop), handed over as
    // the application is activated for it: the next window raised carries the launch's time, and
    // the launcher learns that the launch is complete. Empty for a launch that had none (from a
    // terminal): the launch was the user's act of this moment, and the time is now.
    virtual void takeStartupId(const std::string& id) { (void)id; }
};

// The scale a desktop asks for: GDK_SCALE when it is a whole number from 1 up, else the X
// resources' Xft.dpi over 96, rounded (192 dpi: 2), else 1. `xResources` is the text of the X
// server's resource database (the root window's RESOURCE_MANAGER), or empty.
int desktopScaleFactor(const char* gdkScale, std::string_view xResources);

// Renders into memory only; windows keep their backing store, tests read its pixels. `scale` plays
// the desktop's scale factor (the backing stores get that many pixels per point).
class HeadlessBackend : public DisplayBackend {
public:
    explicit HeadlessBackend(gfx::Rect screen = {0, 0, 1280, 800}, double scale = 1) : screen_(screen), scale_(scale) {}
    std::string name() const override { return "headless"; }
    std::unique_ptr<BackendWindow> createWindow(Window& window) override;
    void pumpEvents(Application&) override {}
    gfx::Rect mainScreenFrame() const override { return screen_; }
    gfx::Rect visibleScreenFrame() const override { return visible_.value_or(screen_); }
    // Plays a desktop whose panels leave windows only `frame` of the screen.
    void setVisibleScreenFrame(const gfx::Rect& frame) { visible_ = frame; }
    double scaleFactor() const override { return scale_; }
    // How many frames the windows of this backend presented (for tests of the repaint policy).
    int presentCount() const { return *presents_; }
    // How many of its windows hold the mouse capture now (for tests of tracking loops).
    int captureCount() const { return *captures_; }
    // What its windows told the input method (for tests of text input): the last rectangle for
    // the candidate window, in that window's base coordinates, and how often a composition was
    // dropped.
    const std::optional<gfx::Rect>& textInputRect() const { return textInput_->rect; }
    int compositionClearCount() const { return textInput_->clears; }

    struct TextInputRecord {
        std::optional<gfx::Rect> rect;
        int clears = 0;
    };

private:
    gfx::Rect screen_;
    std::optional<gfx::Rect> visible_;
    double scale_;
    std::shared_ptr<int> presents_ = std::make_shared<int>(0);
    std::shared_ptr<int> captures_ = std::make_shared<int>(0);
    std::shared_ptr<TextInputRecord> textInput_ = std::make_shared<TextInputRecord>();
};

// SDL2: one SDL window per Window, on the display DISPLAY (X11) or else WAYLAND_DISPLAY names,
// or through the video driver SDL_VIDEODRIVER chooses. Answers null when SDL's video cannot start
// there, with the reason in *error.
std::unique_ptr<DisplayBackend> makeSdlBackend(std::string* error = nullptr);
// The backend of a program with windows: headless when ZORDC_UI_BACKEND=headless asks for it,
// otherwise SDL2 on the display that DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER names. Null when
// no display can be opened, with a line for people in *why that says so and names DISPLAY; the
// program then ends rather than run without a window.
std::unique_ptr<DisplayBackend> makeDefaultBackend(std::string* why = nullptr);
// makeDefaultBackend for a program's start: without a display the reason goes to standard error,
// after the program's name, and the answer is null (the program then exits 1).
std::unique_ptr<DisplayBackend> openDisplayBackend();

}  // namespace ui
