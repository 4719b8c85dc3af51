#pragma once
// What the SDL backend asks of the X server itself, where SDL has no call of its own: the type
// of a dialog's window and the server's resource database. Xlib is the library SDL loaded for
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

}  // namespace ui::x11
