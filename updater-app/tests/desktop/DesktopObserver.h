#pragma once
// What a window manager and a desktop see of an application's windows, read from the X server as
// a pager, a task bar or a launcher reads it: the managed clients in their stacking order, each
// with its process, the window it is transient for, its type, class, icon, state, place and frame,
// and the startup notification messages. Xlib stays in the source file (its macros clash with the
// tests' names).

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktoptest {

using XWindowId = unsigned long;

// The frame the window manager draws around a client (_NET_FRAME_EXTENTS), in pixels.
struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
};

struct Client {
    XWindowId id = 0;
    pid_t pid = 0;                // _NET_WM_PID
    XWindowId transientFor = 0;   // WM_TRANSIENT_FOR, 0 when none
    std::vector<std::string> types;  // _NET_WM_WINDOW_TYPE atom names
    std::string className, instanceName;  // WM_CLASS
    int iconWidth = 0, iconHeight = 0;    // the first image of _NET_WM_ICON
    bool hidden = false;          // _NET_WM_STATE_HIDDEN (minimized)
    bool skipTaskbar = false;     // _NET_WM_STATE_SKIP_TASKBAR
    std::string title;            // _NET_WM_NAME
    std::string startupId;        // _NET_STARTUP_ID
    unsigned long userTime = 0;   // _NET_WM_USER_TIME
    int x = 0, y = 0, width = 0, height = 0;  // the client area on the screen
    Frame frame;
    bool isDialog() const;
    // The middle of the window as the user sees it: with its frame.
    double frameCentreX() const { return x - frame.left + (frame.left + width + frame.right) / 2.0; }
    double frameCentreY() const { return y - frame.top + (frame.top + height + frame.bottom) / 2.0; }
};

class DesktopObserver {
public:
    // Null when the display cannot be opened.
    static std::unique_ptr<DesktopObserver> open(const std::string& display);
    ~DesktopObserver();
    DesktopObserver(const DesktopObserver&) = delete;
    DesktopObserver& operator=(const DesktopObserver&) = delete;

    // The managed clients bottom to top (_NET_CLIENT_LIST_STACKING); with a pid, only its own.
    std::vector<Client> clients(std::optional<pid_t> pid = std::nullopt);
    // On a display without a window manager: the application's windows on the screen, bottom to
    // top, pop-up menus included.
    std::vector<Client> mappedWindows(pid_t pid);
    // _NET_ACTIVE_WINDOW, 0 when none.
    XWindowId activeWindow();
    // The name the window manager gives itself (_NET_WM_NAME of its check window); empty while
    // none manages the display.
    std::string windowManagerName();
    // The server's time now, as a launcher writes it into a startup id ("..._TIME<time>").
    unsigned long serverTime();
    // The startup notification messages broadcast on the display since the observer was opened
    // ("remove: ID=..."), in order.
    std::vector<std::string> startupMessages();
    // Asks the window manager to give the window the keyboard, as a task bar's button does.
    void activate(XWindowId window);
    // Asks the window manager to minimize the window, as its button does.
    void minimize(XWindowId window);
    // Asks the window manager to close the window, as a task bar's close does (_NET_CLOSE_WINDOW).
    void close(XWindowId window);
    // Polls `done` every 10 ms until it answers true or `limit` passes; answers its last answer.
    static bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

private:
    explicit DesktopObserver(void* display);
    Client read(XWindowId id);
    void* display_;
    XWindowId own_ = 0;  // a window of the observer's, for the server's time
    std::vector<std::string> messages_;
    std::vector<std::pair<XWindowId, std::string>> partial_;  // messages still arriving, by sender
};

}  // namespace desktoptest
