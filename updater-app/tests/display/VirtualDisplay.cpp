#include "VirtualDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace apptest {

namespace {

void reap(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
}

// Its output goes nowhere: a test shows what the programs under test say, not these.
void quiet() {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
}

}  // namespace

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
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        quiet();
        const std::string fd = std::to_string(fds[1]);
        ::execl(program->c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // Xvfb writes the display's number once it takes connections.
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() { stop(); }

void VirtualDisplay::stop() { reap(pid_); }

}  // namespace apptest
