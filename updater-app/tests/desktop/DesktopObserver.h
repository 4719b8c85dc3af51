#pragma once
// What a window manager and a desktop see of an application's windows, read from the X server as
// a pager, a task bar or a launcher reads it: the managed clients in their stacking order, each
// with its process, the window it is transient for, its type, class, icon, state, place (and the
// place it opened at) and frame, the startup notification messages and every request for the
// keyboard. It also plays the rest of a desktop: a panel, another application's window. Xlib stays
// in the source file (its macros clash with the tests' names).

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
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
    std::string legacyTitle;      // WM_NAME, decoded to UTF-8 as a tool that reads it decodes it
    std::string startupId;        // _NET_STARTUP_ID
    unsigned long userTime = 0;   // _NET_WM_USER_TIME
    int x = 0, y = 0, width = 0, height = 0;  // the client area on the screen
    // Where the client area stood when the window manager last mapped the window's frame: where
    // the user first saw it.
    int mappedX = 0, mappedY = 0;
    Frame frame;
    bool isDialog() const;
    // The middle of the window as the user sees it: with its frame.
    double frameCentreX() const { return x - frame.left + (frame.left + width + frame.right) / 2.0; }
    double frameCentreY() const { return y - frame.top + (frame.top + height + frame.bottom) / 2.0; }
};

// A rectangle of the screen in pixels, y down.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

// A request to the window manager to give a window the keyboard (_NET_ACTIVE_WINDOW).
struct Activation {
    XWindowId window = 0;
    long source = 0;          // 1 an application, 2 a pager or task bar
    unsigned long time = 0;   // the user's act that the request answers, as its sender says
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
    // The managed client whose frame stands highest on the screen, read from the X server's own
    // stacking (fluxbox leaves _NET_CLIENT_LIST_STACKING as it was when it brings a minimized
    // window back on top); 0 when none.
    XWindowId topClient();
    // _NET_ACTIVE_WINDOW, 0 when none.
    XWindowId activeWindow();
    // The name the window manager gives itself (_NET_WM_NAME of its check window); empty while
    // none manages the display.
    std::string windowManagerName();
    // Whether the window manager manages a window mapped now (within `limit`): for a moment after
    // it names itself it may not yet, and a window mapped then stays unmanaged.
    bool windowManagerManagesNewWindows(std::chrono::milliseconds limit);
    // The server's time now, as a launcher writes it into a startup id ("..._TIME<time>").
    unsigned long serverTime();
    // The startup notification messages broadcast on the display since the observer was opened
    // ("remove: ID=..."), in order.
    std::vector<std::string> startupMessages();
    // The requests for the keyboard sent to the window manager since the observer was opened, by
    // anyone, in order.
    std::vector<Activation> activations();
    // The windows whose frame was asked of the window manager since the observer was opened
    // (_NET_REQUEST_FRAME_EXTENTS), by anyone, in order.
    std::vector<XWindowId> frameRequests();
    // Whether the window manager answers a request for the frame of a window it has not mapped
    // yet (within `limit`), asked for a window of the observer's own.
    bool windowManagerAnswersFrameRequests(std::chrono::milliseconds limit);
    // The window manager's work area (_NET_WORKAREA of the current desktop): the screen less the
    // panels.
    Area workArea();
    // A desktop's panel along the top of the screen, `height` pixels high, which the window
    // manager keeps windows off (a dock that reserves the strip).
    void addTopPanel(int height);
    // A window of another application, mapped as it would be after the user's act of this
    // moment (_NET_WM_USER_TIME now), which the window manager gives the keyboard as it opens:
    // a terminal the user types in. Gone again with closeOwnWindow.
    XWindowId openOwnWindow();
    void closeOwnWindow(XWindowId window);
    // A report of the window manager to the client that the window stands at x, y of the screen,
    // as one it sends after moving a window (a synthetic ConfigureNotify), whatever the window's
    // place really is.
    void reportPlace(XWindowId window, int x, int y);
    // Asks the window manager to give the window the keyboard, as a task bar's button does.
    void activate(XWindowId window);
    // Asks the window manager to minimize the window, as its button does.
    void minimize(XWindowId window);
    // Asks the window manager to close the window, as a task bar's close does (_NET_CLOSE_WINDOW).
    void close(XWindowId window);
    // A mark of the test's on the root window (a property of its own), and what is read there: an
    // X server that resets as its last client leaves clears it.
    void markRootWindow(const std::string& mark);
    std::string rootWindowMark();
    // Polls `done` every 10 ms until it answers true or `limit` passes; answers its last answer.
    static bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

private:
    explicit DesktopObserver(void* display);
    Client read(XWindowId id);
    // Takes in what the server reported so far: the messages to the root window, and the places
    // of its children (the window managers' frames).
    void takeEvents();
    void* display_;
    XWindowId own_ = 0;  // a window of the observer's, for the server's time
    std::vector<std::string> messages_;
    std::vector<std::pair<XWindowId, std::string>> partial_;  // messages still arriving, by sender
    std::vector<Activation> activations_;
    std::vector<XWindowId> frameRequests_;
    std::map<XWindowId, Area> frames_;    // the root's children, where they stand
    std::map<XWindowId, Area> mappedAt_;  // and where they stood when last mapped
};

}  // namespace desktoptest
