#pragma once
// What a window manager and a desktop see of an application's windows, read from the X server as
// a pager or a task bar reads it: the managed clients in their stacking order, each with its
// process, the window it is transient for, its type, class, icon, state and place. Xlib stays in
// the source file (its macros clash with the tests' names).

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktoptest {

using XWindowId = unsigned long;

struct Client {
    XWindowId id = 0;
    pid_t pid = 0;                // _NET_WM_PID
    XWindowId transientFor = 0;   // WM_TRANSIENT_FOR, 0 when none
    std::vector<std::string> types;  // _NET_WM_WINDOW_TYPE atom names
    std::string className, instanceName;  // WM_CLASS
    int iconWidth = 0, iconHeight = 0;    // the first image of _NET_WM_ICON
    bool hidden = false;          // _NET_WM_STATE_HIDDEN (minimized)
    std::string title;            // _NET_WM_NAME
    int x = 0, y = 0, width = 0, height = 0;  // the client area on the screen
    bool isDialog() const;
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
    // _NET_ACTIVE_WINDOW, 0 when none.
    XWindowId activeWindow();
    // Asks the window manager to minimize the window, as its button does.
    void minimize(XWindowId window);
    // Asks the window manager to close the window, as a task bar's close does (_NET_CLOSE_WINDOW).
    void close(XWindowId window);
    // Polls `done` every 10 ms until it answers true or `limit` passes; answers its last answer.
    static bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

private:
    explicit DesktopObserver(void* display) : display_(display) {}
    void* display_;
};

}  // namespace desktoptest
