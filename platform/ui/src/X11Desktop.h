#pragma once
// What the SDL backend asks of the X server itself, where SDL has no call of its own or one that
// does not suit a desktop: the type and task bar state of a dialog's window, activations that
// window managers' focus-stealing prevention accepts, the launcher's startup notification, the
// window manager's frame, pop-up menus that leave the keyboard alone on a display without a window
// manager, the server's resource database, and word of a broken connection. Xlib is
// the library SDL loaded for its video; nothing here loads it, so under another video driver
// (Wayland, offscreen) every call does nothing.

#include <string>

struct SDL_Window;
union SDL_Event;

namespace ui::x11 {

// Whether SDL runs its X11 driver, so that the calls below act.
bool active();

// Marks the window as a dialog for the window manager (of the dialog type and left out of task
// bars), or as a normal window again.
void setDialogType(SDL_Window* window, bool dialog);

// An event SDL read from the X server (SDL_SYSWMEVENT): the user's key and button presses give the
// time that activations carry, the time of the user's last input.
void noteEvent(const SDL_Event& event);

// Whether the window manager puts a frame around the window (it is asked, and waited for a
// little, for a window it has not framed yet; a window manager that leaves the question
// unanswered is waited for once).
bool isFramed(SDL_Window* window);
// Whether the window manager is one that left the request for a frame unanswered: the frame of a
// window it has not mapped yet is known only from the windows it has framed.
bool leavesFrameRequestsUnanswered(SDL_Window* window);

// The server time (milliseconds, wrapping after 2^32) of the key press whose key events SDL
// hands over next; 0 when SDL reports key events of no press it showed (noteEvent sees the X
// event before its key events).
unsigned long keyPressTime();
// Whether server time a comes before b, across the wrap of the server's clock.
bool isEarlier(unsigned long a, unsigned long b);
// The server's time at this moment (a round trip); 0 without an X server.
unsigned long now(SDL_Window* window);

// Whether the window manager keeps the window minimized (iconic).
bool isMinimized(SDL_Window* window);
// Tells the window manager that a window it keeps minimized is withdrawn, which SDL's hiding
// does not do for a window that is not mapped: it would come back with the window it serves.
void withdrawIfMinimized(SDL_Window* window);

// The window's title in WM_NAME and WM_ICON_NAME, encoded as the inter-client conventions allow
// (for the tools and task bars that read those rather than _NET_WM_NAME).
void setLegacyName(SDL_Window* window, const std::string& title);

// Just before the window is mapped: it carries the time of the user's last input, so that the
// window manager lets it take the keyboard as it opens (_NET_WM_USER_TIME), and a dialog says again
// that task bars leave it out (the window manager forgets that when a window is withdrawn).
void prepareToMap(SDL_Window* window, bool dialog);

// Shows a window that the window manager leaves alone (a pop-up menu, a tool tip) without taking
// the keyboard from the window that has it.
void showLeavingTheKeyboard(SDL_Window* window);
// Raises a window that the window manager leaves alone (a pop-up menu, a tool tip).
void raise(SDL_Window* window);
// Raises the window and asks the window manager for the keyboard, as of the user's last input;
// with `now`, as of this moment, for a request that follows one the window manager carried out
// for the user (it gave the keyboard to a window behind a dialog).
void activate(SDL_Window* window, bool now = false);
// Whether the latest request for the keyboard was this window's, as of the user's input of now:
// asking again asks the window manager nothing new (see SdlWindow::raise).
bool askedAlready(SDL_Window* window);
// The window is hidden: shown again, it asks anew.
void forgetRequestsFor(SDL_Window* window);

// Another launch's startup notification id (this process's own comes from DESKTOP_STARTUP_ID),
// empty for a launch without one: the next activation carries the time it holds, or the server's
// time of that moment when it holds none, and tells the launcher that its launch is complete.
void takeStartupId(const std::string& id);
// The id this process was launched with, taken out of the environment so that the programs it
// starts do not present it as theirs; it is completed with the first activation. Once, before
// the first window is shown.
void takeLaunchStartupId();

// The text of the server's resource database (where the desktop keeps Xft.dpi); empty without
// an X server or without resources.
std::string resourceDatabase();
// Has `handler` called (with Xlib's display) from inside the Xlib call that finds the connection
// to the server broken; Xlib exits the process should it return.
void onConnectionLost(int (*handler)(void*));

}  // namespace ui::x11
