#include "VirtualDisplay.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "core/FileDescriptor.h"

namespace apptest {

std::optional<std::string> findProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (::access((folder + "/" + name).c_str(), X_OK) == 0) return folder + "/" + name;
    return std::nullopt;
}

std::vector<std::string> applicationEnvironment(const std::string& display, const std::string& busAddress,
                                                const std::string& folder) {
    return {
        "DISPLAY=" + display,
        "SDL_VIDEODRIVER=x11",
        "ZORDC_UI_BACKEND=sdl2",
        "DBUS_SESSION_BUS_ADDRESS=" + busAddress,
        "ZORDC_CAMERA_SIM=" + folder + "/camera.sock",
        "XDG_RUNTIME_DIR=" + folder + "/runtime",
        "HOME=" + folder,
        "LANG=en_US.UTF-8",
    };
}

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    auto program = findProgram("Xvfb");
    if (!program) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    core::FileDescriptor number(fds[0]), told(fds[1]);
    // Its output goes nowhere: a test shows what the programs under test say, not these. It tells
    // the display's number on its standard output once it takes connections. It never resets: an X
    // server resets when its last running client leaves, and drops every connection still in its
    // handshake then, so that a window manager or an application starting just as a probe left
    // was refused ("cannot open display").
    auto quiet = core::FileDescriptor::open("/dev/null", O_WRONLY);
    dev::Process::Setup setup;
    setup.output = told.get();
    setup.error = quiet.get();
    xvfb_ = dev::Process::launch(
        *program, {"-displayfd", "1", "-noreset", "-screen", "0", screen, "-nolisten", "tcp"}, setup);
    told.reset();
    std::string digits;
    char c;
    while (::read(number.get(), &c, 1) == 1 && c != '\n') digits.push_back(c);
    if (!digits.empty()) display_ = ":" + digits;
}

VirtualDisplay::~VirtualDisplay() { stop(); }

void VirtualDisplay::stop() { xvfb_.end(std::chrono::milliseconds(0)); }

}  // namespace apptest
