#pragma once
// A window manager on a private display, as a desktop runs one: openbox, metacity (of the
// window-manager family of the most common desktop), xfwm4 or fluxbox, each with its own defaults
// rather than a user's configuration, and what it reports written to a log the tests read.

#include <sys/types.h>

#include <ostream>
#include <string>

namespace desktoptest {

enum class WindowManagerKind { Openbox, Metacity, Xfwm4, Fluxbox };

// "openbox", "metacity", "xfwm4", "fluxbox": the program, and the name tests are told apart by.
const char* programName(WindowManagerKind kind);
inline void PrintTo(WindowManagerKind kind, std::ostream* out) { *out << programName(kind); }

class WindowManager {
public:
    WindowManager(WindowManagerKind kind, const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    static bool installed(WindowManagerKind kind);
    // It manages the display (within a bounded wait once started, or never).
    bool ready() const { return ready_; }
    // What it wrote to its standard output and error so far.
    std::string log() const;

private:
    pid_t pid_ = -1;
    std::string home_;
    bool ready_ = false;
};

}  // namespace desktoptest
