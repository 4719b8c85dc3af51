#pragma once
// A private X display for the tests that run the real application under the SDL backend: Xvfb.
// The desktop tests put a window manager on it (desktop/WindowManager.h).

#include <optional>
#include <string>
#include <vector>

#include "dev/Process.h"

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
    // Takes the display away, as the end of a user's session does. Xvfb goes with the object too,
    // however the test ends.
    void stop();

private:
    dev::Process xvfb_;
    std::string display_;
};

}  // namespace apptest
