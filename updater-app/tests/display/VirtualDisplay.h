#pragma once
// A private X display for the tests that run the real application under the SDL backend: Xvfb,
// and openbox managing it for those that need a window manager as a desktop has one.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace apptest {

// The program's path on $PATH.
std::optional<std::string> findProgram(const char* name);

// What the application needs to run under the SDL backend on `display`, whatever the test program
// itself was given: the session bus at `busAddress`, the simulated camera at folder/camera.sock,
// its private folder in folder/runtime, folder as its home, an English-speaking user.
std::vector<std::string> applicationEnvironment(const std::string& display, const std::string& busAddress,
                                                const std::string& folder);

class VirtualDisplay {
public:
    // screen: Xvfb's WIDTHxHEIGHTxDEPTH.
    explicit VirtualDisplay(const std::string& screen = "1024x768x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    static bool installed() { return findProgram("Xvfb").has_value(); }
    // ":N"; empty when Xvfb did not start.
    const std::string& display() const { return display_; }
    // Takes the display away, as the end of a user's session does.
    void stop();

private:
    pid_t pid_ = -1;
    std::string display_;
};

// openbox on a display, with its own defaults rather than a user's configuration.
class WindowManager {
public:
    explicit WindowManager(const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    static bool installed() { return findProgram("openbox").has_value(); }
    // It manages the display (within a few seconds of being started, or never).
    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    std::string home_;
    bool ready_ = false;
};

}  // namespace apptest
