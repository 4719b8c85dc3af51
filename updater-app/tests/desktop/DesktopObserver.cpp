/*
 * Watches and drives an X11 desktop over a connection of its own, so that a test can see what the
 * window manager made of a program's windows. Window properties are read afresh at each call,
 * while places at mapping, startup messages and requests to the window manager are known only from
 * events. takeEvents() sorts the queued events into the members that read() and the getters then
 * use, so only what happened after open() is known. Requests to the window manager are client
 * messages to the root window; they are carried out later, if at all, which is why waitUntil()
 * polls for results.
 */
#include "DesktopObserver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <thread>

namespace desktoptest {

namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

// A window that went away between two requests is no failure of the test: its answers are empty.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// With False the atom is created when it does not exist yet, so a name no program has used still
// gives a real atom to compare with and not None.
Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

// The property's 32-bit items (longs, as Xlib hands them out); empty when it is missing.
std::vector<unsigned long> longs(Display* d, Window w, const char* name, Atom type) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    // The length counts 32-bit units, so up to 4 MiB are read, enough for large icons. A property
    // of another type than the one asked for still returns Success, but with no items, and so
    // comes out empty like a missing one.
    if (XGetWindowProperty(d, w, atom(d, name), 0, 1L << 20, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        // Xlib hands out format 32 items as longs, 8 bytes each on a 64-bit system; reading them
        // as 32-bit integers would give wrong values.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        out.assign(items, items + count);
    }
    // Xlib may allocate a buffer even when there are no items or the format is not the expected
    // one, so freeing depends on the pointer alone.
    if (data) XFree(data);
    return out;
}

// Any type is taken, as text may be stored as STRING or UTF8_STRING; only the 8-bit format is
// required. The bytes are returned unconverted, and a missing property reads as an empty string.
std::string text(Display* d, Window w, const char* name) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(d, w, atom(d, name), 0, 1L << 16, False, AnyPropertyType, &actualType, &format, &count,
                           &after, &data) == Success &&
        data && format == 8)
        out.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return out;
}

// The event goes to the root window, while its window field names the window it is about. `values`
// may hold at most five items, the size of data.l; those not given stay zero. The observer has
// selected SubstructureNotify on the root too, so its own messages come back to it and are
// recorded by takeEvents() like those of other programs.
void sendToRoot(Display* d, Window w, const char* message, std::initializer_list<long> values) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atom(d, message);
    e.xclient.format = 32;
    int i = 0;
    for (long v : values) e.xclient.data.l[i++] = v;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
}

}  // namespace

bool Client::isDialog() const {
    for (const auto& t : types)
        if (t == "_NET_WM_WINDOW_TYPE_DIALOG") return true;
    return false;
}

// Returns null when the display cannot be opened. The error handler holds for the whole process,
// not just this connection; Xlib's default one would end the process at the first request about a
// window that has gone.
std::unique_ptr<DesktopObserver> DesktopObserver::open(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return nullptr;
    XSetErrorHandler(ignoreErrors);
    return std::unique_ptr<DesktopObserver>(new DesktopObserver(d));
}

DesktopObserver::DesktopObserver(void* display) : display_(display) {
    Display* d = dpy(display_);
    // Startup notification messages go to whoever watches the root window's properties; requests
    // to the window manager and the places of its frames to whoever watches its children.
    XSelectInput(d, DefaultRootWindow(d), PropertyChangeMask | SubstructureNotifyMask);
    // This window is never mapped. It exists so that serverTime() can change a property and wait
    // for the report on a window of its own, without taking the root window's property events out
    // of the queue.
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    own_ = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                         CWEventMask, &attributes);
    // Once this returns, the server has the event selection, so whatever happens after open() is
    // reported.
    XSync(d, False);
}

// Closing the connection also destroys the windows made through it, such as the panel and the
// windows of openOwnWindow() that are still there.
DesktopObserver::~DesktopObserver() { XCloseDisplay(dpy(display_)); }

// Gives the managed windows, from bottom to top when the stacking list is there. Without a pid all
// of them are returned; a window that states no pid is read as 0 and so matches no real process.
std::vector<Client> DesktopObserver::clients(std::optional<pid_t> pid) {
    Display* d = dpy(display_);
    takeEvents();
    std::vector<Client> out;
    // A window manager may write the stacking order only once it has restacked (xfwm4 does): until
    // then the one or few clients stand in the order they were mapped.
    auto ids = longs(d, DefaultRootWindow(d), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    if (ids.empty()) ids = longs(d, DefaultRootWindow(d), "_NET_CLIENT_LIST", XA_WINDOW);
    for (unsigned long id : ids)
        if (Client c = read(id); !pid || c.pid == *pid) out.push_back(std::move(c));
    return out;
}

// Looks at the root's direct children instead of the window manager's list, so it also finds
// windows that are not managed, such as menus. A client that was put into a frame is no longer a
// child of the root and is not found here.
std::vector<Client> DesktopObserver::mappedWindows(pid_t pid) {
    Display* d = dpy(display_);
    takeEvents();
    std::vector<Client> out;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return out;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // Skips windows that are not on screen and those that went away since the tree was read.
        if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        if (Client c = read(children[i]); c.pid == pid) out.push_back(std::move(c));
    }
    if (children) XFree(children);
    return out;
}

// Gathers all that is known of one window. Each property is a request of its own and the window
// may go away in between, so any field can be left at its default. The mapped place relies on
// mappedAt_, so callers run takeEvents() first.
Client DesktopObserver::read(XWindowId id) {
    Display* d = dpy(display_);
    Client c;
    c.id = id;
    const auto pids = longs(d, id, "_NET_WM_PID", XA_CARDINAL);
    c.pid = pids.empty() ? 0 : pid_t(pids[0]);
    Window transient = 0;
    if (XGetTransientForHint(d, id, &transient)) c.transientFor = transient;
    for (unsigned long t : longs(d, id, "_NET_WM_WINDOW_TYPE", XA_ATOM)) {
        char* name = XGetAtomName(d, Atom(t));
        if (name) c.types.emplace_back(name);
        if (name) XFree(name);
    }
    XClassHint hint{};
    if (XGetClassHint(d, id, &hint)) {
        if (hint.res_name) c.instanceName = hint.res_name;
        if (hint.res_class) c.className = hint.res_class;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
    }
    const auto icon = longs(d, id, "_NET_WM_ICON", XA_CARDINAL);
    // The property holds width, height and then one item per pixel, so a 48 by 48 icon needs 2 +
    // 2304 = 2306 items. A size is reported only when all its pixels are there; only the first
    // icon is looked at.
    if (icon.size() >= 2 && icon.size() >= 2 + icon[0] * icon[1]) {
        c.iconWidth = int(icon[0]);
        c.iconHeight = int(icon[1]);
    }
    const Atom hidden = atom(d, "_NET_WM_STATE_HIDDEN"), skipTaskbar = atom(d, "_NET_WM_STATE_SKIP_TASKBAR");
    for (unsigned long s : longs(d, id, "_NET_WM_STATE", XA_ATOM)) {
        c.hidden = c.hidden || Atom(s) == hidden;
        c.skipTaskbar = c.skipTaskbar || Atom(s) == skipTaskbar;
    }
    c.title = text(d, id, "_NET_WM_NAME");
    XTextProperty name{};
    if (XGetWMName(d, id, &name) && name.value) {
        char** list = nullptr;
        int count = 0;
        // A positive result counts the characters that could not be converted, and the list is
        // still usable; only negative results are errors.
        if (Xutf8TextPropertyToTextList(d, &name, &list, &count) >= Success && list) {
            if (count > 0) c.legacyTitle = list[0];
            XFreeStringList(list);
        }
        XFree(name.value);
    }
    c.startupId = text(d, id, "_NET_STARTUP_ID");
    if (const auto time = longs(d, id, "_NET_WM_USER_TIME", XA_CARDINAL); !time.empty()) c.userTime = time[0];
    // The order is left, right, top, bottom. Any other number of items counts as no answer.
    if (const auto extents = longs(d, id, "_NET_FRAME_EXTENTS", XA_CARDINAL); extents.size() == 4)
        c.frame = {int(extents[0]), int(extents[1]), int(extents[2]), int(extents[3])};
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, id, &attributes)) {
        c.width = attributes.width;
        c.height = attributes.height;
        Window child = 0;
        // The attributes give the place within the parent, which may be the window manager's
        // frame. Translating the window's own origin gives its place on the screen.
        XTranslateCoordinates(d, id, DefaultRootWindow(d), 0, 0, &c.x, &c.y, &child);
    }
    // The window manager's frame, the root's child that holds the client, moves with it.
    Window top = id;
    // Climbs until the parent is the root. A window without a frame stays its own top; a failed
    // query ends the climb where it stands.
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, top, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        if (parent == root || parent == 0) break;
        top = parent;
    }
    XWindowAttributes frame{};
    // The client keeps its offset within the frame, so its place at mapping is its present one
    // less the frame's movement since. With a frame mapped at x 100 and now at 130, and a client
    // now at 135, mappedX is 135 + 100 - 130 = 105. Without a MapNotify seen for the frame the
    // fields keep their defaults.
    if (auto mapped = mappedAt_.find(top); mapped != mappedAt_.end() && XGetWindowAttributes(d, top, &frame)) {
        c.mappedX = c.x + mapped->second.x - frame.x;
        c.mappedY = c.y + mapped->second.y - frame.y;
    }
    return c;
}

// Empties the queue without waiting for more. Events are handled in the order the server sent
// them, which the map case needs: the place it copies is the last one reported before the mapping.
void DesktopObserver::takeEvents() {
    Display* d = dpy(display_);
    const Window root = DefaultRootWindow(d);
    const Atom begin = atom(d, "_NET_STARTUP_INFO_BEGIN"), more = atom(d, "_NET_STARTUP_INFO");
    const Atom active = atom(d, "_NET_ACTIVE_WINDOW");
    const Atom frameRequest = atom(d, "_NET_REQUEST_FRAME_EXTENTS");
    while (XPending(d)) {
        XEvent e{};
        XNextEvent(d, &e);
        switch (e.type) {
        case CreateNotify:
            if (e.xcreatewindow.parent == root)
                frames_[e.xcreatewindow.window] = {e.xcreatewindow.x, e.xcreatewindow.y, e.xcreatewindow.width,
                                                   e.xcreatewindow.height};
            break;
        case ConfigureNotify:
            if (e.xconfigure.event == root)
                frames_[e.xconfigure.window] = {e.xconfigure.x, e.xconfigure.y, e.xconfigure.width, e.xconfigure.height};
            break;
        case MapNotify:
            // Takes a copy, so later moves change frames_ only. Mapping the window again replaces
            // the copy.
            if (e.xmap.event == root) mappedAt_[e.xmap.window] = frames_[e.xmap.window];
            break;
        case DestroyNotify:
            // The server can give the id to a new window later, which must not inherit the old
            // places.
            if (e.xdestroywindow.event == root) {
                frames_.erase(e.xdestroywindow.window);
                mappedAt_.erase(e.xdestroywindow.window);
            }
            break;
        case ClientMessage:
            if (e.xclient.message_type == frameRequest) {
                frameRequests_.push_back(e.xclient.window);
                break;
            }
            if (e.xclient.message_type == active && e.xclient.format == 32) {
                // The first item is the source of the request (1 an application, 2 a pager or task
                // bar), the second its time.
                activations_.push_back({e.xclient.window, e.xclient.data.l[0], (unsigned long)e.xclient.data.l[1]});
                break;
            }
            if (e.xclient.format == 8 && (e.xclient.message_type == begin || e.xclient.message_type == more)) {
                // 20 bytes a message, the first of its own type, the text ending in a zero byte.
                auto it = std::find_if(partial_.begin(), partial_.end(),
                                       [&](const auto& p) { return p.first == e.xclient.window; });
                // Pieces are collected by sender window, as messages of several senders can arrive
                // interleaved.
                if (it == partial_.end()) it = partial_.insert(partial_.end(), {e.xclient.window, std::string()});
                if (e.xclient.message_type == begin) it->second.clear();
                const char* bytes = e.xclient.data.b;
                // A piece without a zero byte is full and more will follow. A text of 45
                // characters comes as 20, 20 and 5 plus the zero; one of exactly 20 needs a second
                // message that holds only the zero.
                const char* end = std::find(bytes, bytes + 20, '\0');
                it->second.append(bytes, end);
                if (end != bytes + 20) {
                    messages_.push_back(it->second);
                    partial_.erase(it);
                }
            }
            break;
        default: break;
        }
    }
}

// Takes the stacking from the server's window tree, not from the window manager's own list, so it
// shows what is really on top. Returns 0 when no client is found.
XWindowId DesktopObserver::topClient() {
    Display* d = dpy(display_);
    const Window root = DefaultRootWindow(d);
    // Each client by the child of the root that holds it: its frame, or itself.
    auto topLevelOf = [&](Window w) {
        for (;;) {
            Window r = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            // The window went away during the climb; 0 makes the caller leave it out.
            if (!XQueryTree(d, w, &r, &parent, &children, &count)) return Window(0);
            if (children) XFree(children);
            if (parent == root || !parent) return w;
            w = parent;
        }
    };
    // Keyed by the root's child, since the tree query below lists frames and not the clients
    // inside them.
    std::map<Window, XWindowId> clientOf;
    for (unsigned long id : longs(d, root, "_NET_CLIENT_LIST", XA_WINDOW))
        if (const Window top = topLevelOf(Window(id))) clientOf[top] = id;
    Window r = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XWindowId found = 0;
    if (XQueryTree(d, root, &r, &parent, &children, &count)) {
        // Bottom to top: the last one met is the highest.
        for (unsigned i = 0; i < count; ++i)
            if (auto it = clientOf.find(children[i]); it != clientOf.end()) found = it->second;
    }
    if (children) XFree(children);
    return found;
}

// Gives 0 both when the property is missing and when the window manager has written that no window
// is active.
XWindowId DesktopObserver::activeWindow() {
    Display* d = dpy(display_);
    const auto active = longs(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active[0];
}

// The root's property points to a window the window manager keeps for this purpose, and that
// window carries the name. Empty when no window manager has announced itself.
std::string DesktopObserver::windowManagerName() {
    Display* d = dpy(display_);
    const auto check = longs(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return check.empty() ? std::string() : text(d, Window(check[0]), "_NET_WM_NAME");
}

// Maps a probe window until it turns up in the client list. Each try waits up to 500 ms, so a
// limit of 2 s allows about four, and the last may run past the limit. Waiting for the removal can
// take up to `limit` again.
bool DesktopObserver::windowManagerManagesNewWindows(std::chrono::milliseconds limit) {
    Display* d = dpy(display_);
    const Window root = DefaultRootWindow(d);
    const Window probe = XCreateSimpleWindow(d, root, 0, 0, 10, 10, 0, 0, 0);
    auto listed = [&] {
        const auto list = longs(d, root, "_NET_CLIENT_LIST", XA_WINDOW);
        return std::find(list.begin(), list.end(), probe) != list.end();
    };
    // A request to map it that the window manager let go of is made again.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool managed = false;
    while (!managed && std::chrono::steady_clock::now() < deadline) {
        // Mapping a window that is already mapped does nothing, so it is unmapped first to make
        // the next map a new request.
        XUnmapWindow(d, probe);
        XMapWindow(d, probe);
        XFlush(d);
        managed = waitUntil(listed, std::chrono::milliseconds(500));
    }
    XDestroyWindow(d, probe);
    XFlush(d);
    // Waits until the probe has left the list, so that a following clients() does not count it.
    waitUntil([&] { return !listed(); }, limit);
    return managed;
}

// Gives the X server's clock, which is what window managers compare user times with; the local
// clock has no fixed relation to it.
unsigned long DesktopObserver::serverTime() {
    Display* d = dpy(display_);
    // Appending nothing to a property is reported, with the time it happened.
    const Atom probe = atom(d, "_ZORDC_TEST_TIME");
    XChangeProperty(d, Window(own_), probe, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    XEvent e{};
    // Sends the request and blocks until its report arrives. Only events of own_ are taken; the
    // others stay queued for takeEvents().
    XWindowEvent(d, Window(own_), PropertyChangeMask, &e);
    return e.xproperty.time;
}

// Returns the complete messages since open(). Reading does not clear the list, so a caller who
// wants only new ones has to remember how many there were.
std::vector<std::string> DesktopObserver::startupMessages() {
    takeEvents();
    return messages_;
}

std::vector<Activation> DesktopObserver::activations() {
    takeEvents();
    return activations_;
}

std::vector<XWindowId> DesktopObserver::frameRequests() {
    takeEvents();
    return frameRequests_;
}

// The probe is never mapped: the request exists so that a program can learn its frame's size
// before it shows the window. The probe's own request is recorded too and appears in
// frameRequests().
bool DesktopObserver::windowManagerAnswersFrameRequests(std::chrono::milliseconds limit) {
    Display* d = dpy(display_);
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
    sendToRoot(d, probe, "_NET_REQUEST_FRAME_EXTENTS", {});
    const bool answered = waitUntil([&] { return longs(d, probe, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4; }, limit);
    XDestroyWindow(d, probe);
    XFlush(d);
    return answered;
}

Area DesktopObserver::workArea() {
    Display* d = dpy(display_);
    const auto areas = longs(d, DefaultRootWindow(d), "_NET_WORKAREA", XA_CARDINAL);
    const auto current = longs(d, DefaultRootWindow(d), "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    // There are four numbers for each desktop, so desktop 2 starts at item 8 and needs a list of
    // at least 12. With no current desktop stated the first is used.
    const std::size_t at = 4 * (current.empty() ? 0 : current[0]);
    // Without an entry for the desktop the whole screen counts as free.
    if (areas.size() < at + 4) return {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
    return {int(areas[at]), int(areas[at + 1]), int(areas[at + 2]), int(areas[at + 3])};
}

// Puts up a dock window that reserves a strip at the top, so that the work area differs from the
// screen. Type and struts are set before mapping, as the window manager reads them when it takes
// the window on. The panel stays until the connection closes.
void DesktopObserver::addTopPanel(int height) {
    Display* d = dpy(display_);
    const int width = DisplayWidth(d, DefaultScreen(d));
    const Window panel = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, unsigned(width), unsigned(height), 0, 0, 0);
    const Atom dock = atom(d, "_NET_WM_WINDOW_TYPE_DOCK");
    XChangeProperty(d, panel, atom(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock), 1);
    // Left, right, top, bottom; then where along each edge the strip lies.
    const long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
    XChangeProperty(d, panel, atom(d, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 12);
    // The older property has just the first four numbers, for window managers that do not know the
    // partial one.
    XChangeProperty(d, panel, atom(d, "_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 4);
    XMapWindow(d, panel);
    XFlush(d);
}

// Stands in for another program's window. The user time is set before mapping, so the window
// manager can treat the window as the user's latest action when it decides about focus. The caller
// ends it with closeOwnWindow().
XWindowId DesktopObserver::openOwnWindow() {
    Display* d = dpy(display_);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 40, 40, 300, 200, 0, 0, 0xffffff);
    XStoreName(d, w, "another application");
    const long time = long(serverTime());
    XChangeProperty(d, w, atom(d, "_NET_WM_USER_TIME"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&time), 1);
    XMapWindow(d, w);
    XFlush(d);
    return w;
}

void DesktopObserver::closeOwnWindow(XWindowId window) {
    Display* d = dpy(display_);
    XDestroyWindow(d, Window(window));
    XFlush(d);
}

// Tells the window it is at x, y on the screen without moving it, as a window manager does after
// moving a frame. The size sent is the real one, so the receiver sees no resize. Nothing is sent
// when the window has gone.
void DesktopObserver::reportPlace(XWindowId window, int x, int y) {
    Display* d = dpy(display_);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d, Window(window), &attributes)) return;
    XEvent e{};
    e.xconfigure.type = ConfigureNotify;
    e.xconfigure.event = Window(window);
    e.xconfigure.window = Window(window);
    e.xconfigure.x = x;
    e.xconfigure.y = y;
    e.xconfigure.width = attributes.width;
    e.xconfigure.height = attributes.height;
    XSendEvent(d, Window(window), False, StructureNotifyMask, &e);
    XFlush(d);
}

// This only asks the window manager, so the hidden state shows up some time later.
void DesktopObserver::minimize(XWindowId window) {
    Display* d = dpy(display_);
    XIconifyWindow(d, window, DefaultScreen(d));
    XFlush(d);
}

// The request also comes back to the observer, so activations() lists it with source 2.
void DesktopObserver::activate(XWindowId window) {
    // Source 2, with the time of the user's click on the task bar: now.
    sendToRoot(dpy(display_), window, "_NET_ACTIVE_WINDOW", {2, long(serverTime()), 0});
}

// Here the time comes first and the source second, the reverse of the activation message.
void DesktopObserver::close(XWindowId window) {
    // Source 2: a pager or task bar, which the window manager obeys.
    sendToRoot(dpy(display_), window, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
}

// The sync makes sure the server has the mark on return, so another connection can read it at
// once.
void DesktopObserver::markRootWindow(const std::string& mark) {
    Display* d = dpy(display_);
    XChangeProperty(d, DefaultRootWindow(d), atom(d, "_ZORDC_TEST_MARK"), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(mark.data()), int(mark.size()));
    XSync(d, False);
}

// An empty result can mean no mark or an empty one.
std::string DesktopObserver::rootWindowMark() {
    Display* d = dpy(display_);
    return text(d, DefaultRootWindow(d), "_ZORDC_TEST_MARK");
}

// The condition is tested before the clock, so one that already holds succeeds even with a limit
// of zero. At the deadline it is tested once more, which catches a change made during the last
// sleep.
bool DesktopObserver::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace desktoptest
