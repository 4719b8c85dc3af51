// Xlib's headers define macros (Bool, Status, None, True...) that the rest of the layer must not
// see: this file includes nothing of ours but its own header.

#include "X11Desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace ui::x11 {

namespace {

// The launch whose startup notification is still to be completed, and the user's last input.
struct Session {
    // X server time (milliseconds, wrapping after 2^32) of the user's last key or button press;
    // 0 until there is one.
    unsigned long userTime = 0;
    // Another launch came without the time of the user's act (from a terminal, or from a launcher
    // that gives none): that act was just now, later than any input seen here, and the next
    // activation takes the server's time as the user's.
    bool launchedNow = false;
    std::string startupId;
    // The server time of the key press whose key events SDL hands over next (it reports the X
    // event just before them); 0 when the last X event it reported was no key press.
    unsigned long pressTime = 0;
    // The window managers met so far (their check windows): one that has answered a request for
    // a window's frame, and one that left such a request unanswered before it ever answered one.
    unsigned long answeringManager = 0, silentManager = 0;
    // The latest request for the keyboard sent: its window (0 for none, or once that window was
    // hidden) and the time it carried.
    unsigned long askedWindow = 0, askedTime = 0;
};

Session& session() {
    static Session s;
    return s;
}

// Whether server time a is after b, across the wrap of the 32-bit clock.
bool isAfter(unsigned long a, unsigned long b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)) > 0;
}

void noteUserTime(unsigned long time) {
    time &= 0xffffffffUL;
    if (time && (!session().userTime || isAfter(time, session().userTime))) session().userTime = time;
}

// A launcher puts the time of the click or key that launched into the id: "..._TIME<time>".
unsigned long timeOfStartupId(const std::string& id) {
    const auto at = id.rfind("_TIME");
    if (at == std::string::npos) return 0;
    const char* digits = id.c_str() + at + 5;
    char* end = nullptr;
    const unsigned long time = std::strtoul(digits, &end, 10);
    return end != digits ? time : 0;
}

#if defined(SDL_VIDEO_DRIVER_X11)

// The few Xlib calls we need, from the copy SDL loaded.
struct Calls {
    decltype(&::XInternAtom) internAtom = nullptr;
    decltype(&::XChangeProperty) changeProperty = nullptr;
    decltype(&::XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&::XFree) free = nullptr;
    decltype(&::XSendEvent) sendEvent = nullptr;
    decltype(&::XRaiseWindow) raiseWindow = nullptr;
    decltype(&::XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype(&::XSetInputFocus) setInputFocus = nullptr;
    decltype(&::XGetInputFocus) getInputFocus = nullptr;
    decltype(&::XCheckIfEvent) checkIfEvent = nullptr;
    decltype(&::XSync) sync = nullptr;
    decltype(&::XFlush) flush = nullptr;
    decltype(&::XOpenDisplay) openDisplay = nullptr;
    decltype(&::XCloseDisplay) closeDisplay = nullptr;
    decltype(&::XResourceManagerString) resourceManagerString = nullptr;
    decltype(&::XSetIOErrorHandler) setIOErrorHandler = nullptr;
    decltype(&::XWithdrawWindow) withdrawWindow = nullptr;
    decltype(&::Xutf8TextListToTextProperty) utf8TextListToTextProperty = nullptr;
    decltype(&::XSetTextProperty) setTextProperty = nullptr;
    bool complete() const {
        return internAtom && changeProperty && getWindowProperty && free && sendEvent && raiseWindow &&
               getWindowAttributes && setInputFocus && getInputFocus && checkIfEvent && sync && flush && openDisplay &&
               closeDisplay && resourceManagerString && setIOErrorHandler && withdrawWindow &&
               utf8TextListToTextProperty && setTextProperty;
    }
};

// Null unless SDL runs its X11 driver (which has loaded libX11).
const Calls* calls() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return nullptr;
    static const Calls resolved = [] {
        Calls c;
        void* lib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib) return c;
        auto get = [lib](auto& call, const char* name) { call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(::dlsym(lib, name)); };
        get(c.internAtom, "XInternAtom");
        get(c.changeProperty, "XChangeProperty");
        get(c.getWindowProperty, "XGetWindowProperty");
        get(c.free, "XFree");
        get(c.sendEvent, "XSendEvent");
        get(c.raiseWindow, "XRaiseWindow");
        get(c.getWindowAttributes, "XGetWindowAttributes");
        get(c.setInputFocus, "XSetInputFocus");
        get(c.getInputFocus, "XGetInputFocus");
        get(c.checkIfEvent, "XCheckIfEvent");
        get(c.sync, "XSync");
        get(c.flush, "XFlush");
        get(c.openDisplay, "XOpenDisplay");
        get(c.closeDisplay, "XCloseDisplay");
        get(c.resourceManagerString, "XResourceManagerString");
        get(c.setIOErrorHandler, "XSetIOErrorHandler");
        get(c.withdrawWindow, "XWithdrawWindow");
        get(c.utf8TextListToTextProperty, "Xutf8TextListToTextProperty");
        get(c.setTextProperty, "XSetTextProperty");
        // SDL keeps the library loaded; this handle only balances our own reference.
        ::dlclose(lib);
        return c;
    }();
    return resolved.complete() ? &resolved : nullptr;
}

// An SDL window as the X server knows it.
struct Target {
    const Calls& x;
    Display* display;
    ::Window window;
    ::Window root() const { return DefaultRootWindow(display); }
    Atom atom(const char* name) const { return x.internAtom(display, name, False); }
};

std::optional<Target> target(SDL_Window* window) {
    const Calls* x = calls();
    if (!x || !window) return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return Target{*x, info.info.x11.display, info.info.x11.window};
}

// The 32-bit items of a property (longs, as Xlib hands them out); empty when it is missing.
std::vector<unsigned long> longs(const Target& t, ::Window window, Atom property, Atom type) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (t.x.getWindowProperty(t.display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after,
                              &data) == Success &&
        data && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        out.assign(items, items + count);
    }
    if (data) t.x.free(data);
    return out;
}

void sendToRoot(const Target& t, Atom message, std::initializer_list<long> values) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = t.window;
    e.xclient.message_type = message;
    e.xclient.format = 32;
    int i = 0;
    for (long v : values) e.xclient.data.l[i++] = v;
    t.x.sendEvent(t.display, t.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

bool isShown(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0; }

// The state the window manager keeps of a mapped window is changed by asking it; before the window
// is mapped, it reads the property.
void setSkipTaskbar(const Target& t, SDL_Window* window, bool skip) {
    const Atom state = t.atom("_NET_WM_STATE"), skipTaskbar = t.atom("_NET_WM_STATE_SKIP_TASKBAR");
    if (isShown(window)) {
        // 1 adds, 0 removes; the request comes from an application (source 1).
        sendToRoot(t, state, {skip ? 1 : 0, long(skipTaskbar), 0, 1});
        return;
    }
    std::vector<unsigned long> atoms = longs(t, t.window, state, XA_ATOM);
    std::erase(atoms, skipTaskbar);
    if (skip) atoms.push_back(skipTaskbar);
    t.x.changeProperty(t.display, t.window, state, XA_ATOM, 32, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
}

// The server's time now: the time of the notification of a change to a property of the window
// (which SDL has the server report), read before SDL's event loop sees it.
unsigned long serverTime(const Target& t) {
    struct Probe {
        ::Window window;
        Atom property;
    } probe{t.window, t.atom("_ZORDC_TIME_PROBE")};
    // Appending nothing changes nothing, and is reported all the same.
    t.x.changeProperty(t.display, t.window, probe.property, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    t.x.sync(t.display, False);
    auto matches = [](Display*, XEvent* e, XPointer arg) -> Bool {
        const auto* p = reinterpret_cast<const Probe*>(arg);
        return e->type == PropertyNotify && e->xproperty.window == p->window && e->xproperty.atom == p->property;
    };
    XEvent e{};
    if (!t.x.checkIfEvent(t.display, &e, matches, reinterpret_cast<XPointer>(&probe))) return 0;
    return e.xproperty.time;
}

// Before the first input, the user's last act for this application was its launch: the time the
// application first asks for it. So was it after a later launch that carried no time.
unsigned long userTime(const Target& t) {
    const bool launchedNow = std::exchange(session().launchedNow, false);
    if (launchedNow || !session().userTime) noteUserTime(serverTime(t));
    return session().userTime;
}

// Whether a window manager runs: it is the one client that redirects the root window's children.
bool windowManagerRuns(const Target& t) {
    XWindowAttributes root{};
    return !t.x.getWindowAttributes(t.display, t.root(), &root) || (root.all_event_masks & SubstructureRedirectMask);
}

// Whether the window manager draws a frame around the window, once it has said what frame.
std::optional<bool> framedAsSaid(const Target& t, Atom property) {
    const auto extents = longs(t, t.window, property, XA_CARDINAL);
    if (extents.size() < 4) return std::nullopt;
    return std::any_of(extents.begin(), extents.begin() + 4, [](unsigned long side) { return side != 0; });
}

// The window manager's check window (_NET_SUPPORTING_WM_CHECK): which window manager runs.
unsigned long windowManager(const Target& t) {
    const auto check = longs(t, t.root(), t.atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW);
    return check.empty() ? 0 : check[0];
}

// For a window that the window manager has not framed yet, its frame is asked for and waited for
// a little: a window manager answers at once, or not at all. One that lists the request but has
// left it unanswered before it ever answered one is asked no more: every dialog would come that
// much later. It frames the window as it maps it, and SDL reads the frame then.
bool framed(const Target& t) {
    const Atom property = t.atom("_NET_FRAME_EXTENTS");
    if (auto known = framedAsSaid(t, property)) return *known;
    const Atom request = t.atom("_NET_REQUEST_FRAME_EXTENTS");
    const auto supported = longs(t, t.root(), t.atom("_NET_SUPPORTED"), XA_ATOM);
    if (std::ranges::find(supported, request) == supported.end()) return false;
    const unsigned long manager = windowManager(t);
    if (manager && manager == session().silentManager) return false;
    sendToRoot(t, request, {});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    do {
        t.x.sync(t.display, False);
        if (auto answered = framedAsSaid(t, property)) {
            session().answeringManager = manager;
            return *answered;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
    if (manager != session().answeringManager) session().silentManager = manager;
    return false;
}

// The state the window manager keeps of a window it manages (WM_STATE): 1 normal, 3 iconic
// (minimized); 0 for a window it does not manage.
unsigned long managedState(const Target& t, ::Window window) {
    const Atom state = t.atom("WM_STATE");
    const auto items = longs(t, window, state, state);
    return items.empty() ? 0 : items[0];
}
constexpr unsigned long kIconicState = 3;

// A message of the startup notification protocol, broadcast to whoever watches the root window:
// 20 bytes a client message, the first of its own type, the text ending in its zero byte.
void broadcastStartupMessage(const Target& t, const std::string& message) {
    const Atom begin = t.atom("_NET_STARTUP_INFO_BEGIN"), more = t.atom("_NET_STARTUP_INFO");
    const std::string text = message + '\0';
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = t.window;
    e.xclient.format = 8;
    for (std::size_t at = 0; at < text.size(); at += sizeof e.xclient.data.b) {
        e.xclient.message_type = at == 0 ? begin : more;
        std::memset(e.xclient.data.b, 0, sizeof e.xclient.data.b);
        std::memcpy(e.xclient.data.b, text.data() + at, std::min(sizeof e.xclient.data.b, text.size() - at));
        t.x.sendEvent(t.display, t.root(), False, PropertyChangeMask, &e);
    }
}

// A value of a startup message: spaces, quotes and backslashes escaped.
std::string startupValue(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == ' ' || c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

#endif

}  // namespace

bool active() {
#if defined(SDL_VIDEO_DRIVER_X11)
    return calls() != nullptr;
#else
    return false;
#endif
}

void setDialogType(SDL_Window* window, bool dialog) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto t = target(window);
    if (!t) return;
    const Atom type = t->atom("_NET_WM_WINDOW_TYPE");
    const Atom value = t->atom(dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL");
    t->x.changeProperty(t->display, t->window, type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    // A dialog is part of the window it serves: the task bar shows that window alone.
    setSkipTaskbar(*t, window, dialog);
    t->x.flush(t->display);
#else
    (void)window;
    (void)dialog;
#endif
}

void noteEvent(const SDL_Event& event) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& e = event.syswm.msg->msg.x11.event;
    session().pressTime = e.type == KeyPress ? (e.xkey.time & 0xffffffffUL) : 0;
    if (e.type == KeyPress) noteUserTime(e.xkey.time);
    else if (e.type == ButtonPress) noteUserTime(e.xbutton.time);
#else
    (void)event;
#endif
}

bool isFramed(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto t = target(window);
    return t && framed(*t);
#else
    (void)window;
    return false;
#endif
}

bool leavesFrameRequestsUnanswered(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto t = target(window);
    if (!t || !session().silentManager) return false;
    return windowManager(*t) == session().silentManager;
#else
    (void)window;
    return false;
#endif
}

void prepareToMap(SDL_Window* window, bool dialog) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto t = target(window);
    if (!t) return;
    const long time = long(userTime(*t));
    if (time) {
        t->x.changeProperty(t->display, t->window, t->atom("_NET_WM_USER_TIME"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&time), 1);
    }
    if (dialog) setSkipTaskbar(*t, window, true);
    t->x.flush(t->display);
#else
    (void)window;
    (void)dialog;
#endif
}

void showLeavingTheKeyboard(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto t = target(window);
    auto keyboard = target(SDL_GetKeyboardFocus());
    ::Window before = 0;
    int revertTo = RevertToParent;
    if (t && keyboard && !windowManagerRuns(*t)) t->x.getInputFocus(t->display, &before, &revertTo);
    // The keyboard is left where it is only while one of our windows has it: a window of another
    // client could go away before it was given back.
    if (!before || before != keyboard->window) {
        SDL_ShowWindow(window);
        return;
    }
    // With no window manager SDL gives the keyboard to every window it maps. It goes back at once,
    // and the two changes of focus are taken out of the queue before SDL reads them: the window
    // that had the keyboard never hears that it lost it (which would end the menu's tracking).
    SDL_ShowWindow(window);
    t->x.setInputFocus(t->display, before, revertTo, CurrentTime);
    t->x.sync(t->display, False);
    struct Pair {
        ::Window shown, before;
    } pair{t->window, before};
    auto matches = [](Display*, XEvent* e, XPointer arg) -> Bool {
        const auto* p = reinterpret_cast<const Pair*>(arg);
        return (e->type == FocusIn || e->type == FocusOut) &&
               (e->xfocus.window == p->shown || e->xfocus.window == p->before);
    };
    XEvent e{};
    while (t->x.checkIfEvent(t->display, &e, matches, reinterpret_cast<XPointer>(&pair))) {
    }
#else
    SDL_ShowWindow(window);
#endif
}

void raise(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (auto t = target(window)) {
        t->x.raiseWindow(t->display, t->window);
        t->x.flush(t->display);
    }
#else
    (void)window;
#endif
}

void activate(SDL_Window* window, bool now) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto t = target(window);
    if (!t) return;
    unsigned long time = userTime(*t);
    if (const unsigned long moment = now ? serverTime(*t) : 0) time = moment;
    const std::string startupId = std::exchange(session().startupId, {});
    // The window manager ties the launch to the window it names (and may take its time from there).
    if (!startupId.empty()) {
        t->x.changeProperty(t->display, t->window, t->atom("_NET_STARTUP_ID"), t->atom("UTF8_STRING"), 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(startupId.data()),
                            int(startupId.size()));
    }
    t->x.raiseWindow(t->display, t->window);
    // Source 1: an application. A request without a time is one that focus-stealing prevention
    // refuses or has to guess about; without one at all, the window is raised only.
    if (time) sendToRoot(*t, t->atom("_NET_ACTIVE_WINDOW"), {1, long(time), 0});
    session().askedWindow = time ? t->window : 0;
    session().askedTime = time;
    if (!startupId.empty()) broadcastStartupMessage(*t, "remove: ID=" + startupValue(startupId));
    t->x.flush(t->display);
#else
    (void)window;
    (void)now;
#endif
}

bool askedAlready(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto t = target(window);
    const Session& s = session();
    // A launch still to answer asks anew, as of its own time.
    return t && !s.launchedNow && s.startupId.empty() && s.userTime && s.askedWindow == t->window &&
           s.askedTime == s.userTime;
#else
    (void)window;
    return false;
#endif
}

void forgetRequestsFor(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto t = target(window);
    if (t && session().askedWindow == t->window) session().askedWindow = 0;
#else
    (void)window;
#endif
}

unsigned long keyPressTime() { return session().pressTime; }

bool isEarlier(unsigned long a, unsigned long b) { return isAfter(b, a); }

unsigned long now(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto t = target(window);
    return t ? serverTime(*t) : 0;
#else
    (void)window;
    return 0;
#endif
}

bool isMinimized(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto t = target(window);
    return t && managedState(*t, t->window) == kIconicState;
#else
    (void)window;
    return false;
#endif
}

void withdrawIfMinimized(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto t = target(window);
    if (!t || managedState(*t, t->window) != kIconicState) return;
    // The window manager unmapped a minimized window itself, so SDL, which finds it unmapped,
    // asks for nothing: the window manager would map it again with its window, unpainted. A
    // window is withdrawn from the window manager by a synthetic UnmapNotify, which this sends.
    t->x.withdrawWindow(t->display, t->window, DefaultScreen(t->display));
    t->x.flush(t->display);
#else
    (void)window;
#endif
}

void setLegacyName(SDL_Window* window, const std::string& title) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto t = target(window);
    if (!t) return;
    // WM_NAME holds Latin-1 text typed STRING, or COMPOUND_TEXT for what Latin-1 lacks: the
    // encodings the inter-client conventions allow, which every reader of the property decodes.
    // SDL stores the UTF-8 bytes typed STRING, which readers take for Latin-1.
    char* list[] = {const_cast<char*>(title.c_str())};
    XTextProperty name{};
    if (t->x.utf8TextListToTextProperty(t->display, list, 1, XStdICCTextStyle, &name) < Success) return;
    t->x.setTextProperty(t->display, t->window, &name, XA_WM_NAME);
    t->x.setTextProperty(t->display, t->window, &name, XA_WM_ICON_NAME);
    if (name.value) t->x.free(name.value);
    t->x.flush(t->display);
#else
    (void)window;
    (void)title;
#endif
}

void takeStartupId(const std::string& id) {
    if (const unsigned long time = timeOfStartupId(id)) noteUserTime(time);
    else session().launchedNow = true;
    if (!id.empty()) session().startupId = id;
}

void takeLaunchStartupId() {
    if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) takeStartupId(id);
    ::unsetenv("DESKTOP_STARTUP_ID");
}

std::string resourceDatabase() {
#if defined(SDL_VIDEO_DRIVER_X11)
    const Calls* x = calls();
    if (!x) return {};
    // A connection of our own: SDL shows its display only through a window, and there is none yet.
    Display* display = x->openDisplay(nullptr);
    if (!display) return {};
    const char* text = x->resourceManagerString(display);
    std::string out = text ? text : "";
    x->closeDisplay(display);
    return out;
#else
    return {};
#endif
}

void onConnectionLost(int (*handler)(void*)) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (const Calls* x = calls()) x->setIOErrorHandler(reinterpret_cast<XIOErrorHandler>(handler));
#else
    (void)handler;
#endif
}

}  // namespace ui::x11
