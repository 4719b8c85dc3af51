#pragma once
// What the SDL backend asks of the X server itself, where SDL has no call of its own: the type
// of a dialog's window, the server's resource database, and word of a broken connection. Xlib is the library SDL loaded for
// its video; nothing here loads it, so under another video driver (Wayland, offscreen) every call
// does nothing.

#include <string>

struct SDL_Window;

namespace ui::x11 {

// Marks the window (not yet shown) as a dialog for the window manager, or as a normal window.
void setDialogType(SDL_Window* window, bool dialog);
// The text of the server's resource database (where the desktop keeps Xft.dpi); empty without
// an X server or without resources.
std::string resourceDatabase();
// Has `handler` called (with Xlib's display) from inside the Xlib call that finds the connection
// to the server broken; Xlib exits the process should it return.
void onConnectionLost(int (*handler)(void*));

}  // namespace ui::x11
