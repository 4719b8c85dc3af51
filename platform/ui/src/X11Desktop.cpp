// Xlib's headers define macros (Bool, Status, None, True...) that the rest of the layer must not
// see: this file includes nothing of ours but its own header.

#include "X11Desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>

namespace ui::x11 {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

// The few Xlib calls we need, from the copy SDL loaded.
struct Calls {
    decltype(&::XInternAtom) internAtom = nullptr;
    decltype(&::XChangeProperty) changeProperty = nullptr;
    decltype(&::XFlush) flush = nullptr;
    decltype(&::XOpenDisplay) openDisplay = nullptr;
    decltype(&::XCloseDisplay) closeDisplay = nullptr;
    decltype(&::XResourceManagerString) resourceManagerString = nullptr;
    decltype(&::XSetIOErrorHandler) setIOErrorHandler = nullptr;
    bool complete() const {
        return internAtom && changeProperty && flush && openDisplay && closeDisplay && resourceManagerString &&
               setIOErrorHandler;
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
        c.internAtom = reinterpret_cast<decltype(c.internAtom)>(::dlsym(lib, "XInternAtom"));
        c.changeProperty = reinterpret_cast<decltype(c.changeProperty)>(::dlsym(lib, "XChangeProperty"));
        c.flush = reinterpret_cast<decltype(c.flush)>(::dlsym(lib, "XFlush"));
        c.openDisplay = reinterpret_cast<decltype(c.openDisplay)>(::dlsym(lib, "XOpenDisplay"));
        c.closeDisplay = reinterpret_cast<decltype(c.closeDisplay)>(::dlsym(lib, "XCloseDisplay"));
        c.resourceManagerString =
            reinterpret_cast<decltype(c.resourceManagerString)>(::dlsym(lib, "XResourceManagerString"));
        c.setIOErrorHandler = reinterpret_cast<decltype(c.setIOErrorHandler)>(::dlsym(lib, "XSetIOErrorHandler"));
        // SDL keeps the library loaded; this handle only balances our own reference.
        ::dlclose(lib);
        return c;
    }();
    return resolved.complete() ? &resolved : nullptr;
}

#endif

}  // namespace

void setDialogType(SDL_Window* window, bool dialog) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const Calls* x = calls();
    if (!x || !window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Atom type = x->internAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom value = x->internAtom(display, dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL", False);
    x->changeProperty(display, info.info.x11.window, type, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&value), 1);
    x->flush(display);
#else
    (void)window;
    (void)dialog;
#endif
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
