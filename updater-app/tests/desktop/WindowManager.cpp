#include "WindowManager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DesktopObserver.h"
#include "display/VirtualDisplay.h"

namespace desktoptest {

namespace {

struct Known {
    const char* program;
    const char* nameOnDisplay;  // _NET_WM_NAME of its check window
};

const Known& known(WindowManagerKind kind) {
    static const Known table[] = {{"openbox", "Openbox"}, {"metacity", "Metacity"}, {"xfwm4", "Xfwm4"}, {"fluxbox", "Fluxbox"}};
    return table[int(kind)];
}

// xfwm4 reads its settings from a settings service on the session bus and ends without one: it
// runs with a bus of its own, which starts the service on demand with the window manager's
// private home for its settings.
bool needsItsOwnBus(WindowManagerKind kind) { return kind == WindowManagerKind::Xfwm4; }

}  // namespace

const char* programName(WindowManagerKind kind) { return known(kind).program; }

bool WindowManager::installed(WindowManagerKind kind) {
    return apptest::findProgram(programName(kind)) && (!needsItsOwnBus(kind) || apptest::findProgram("dbus-run-session"));
}

WindowManager::WindowManager(WindowManagerKind kind, const std::string& display) {
    auto program = apptest::findProgram(programName(kind));
    // It starts once the display answers a client (on a loaded machine a window manager started
    // the moment Xvfb named its display has been refused).
    std::unique_ptr<DesktopObserver> observer;
    DesktopObserver::waitUntil([&] { return (observer = DesktopObserver::open(display)) != nullptr; },
                               std::chrono::seconds(30));
    if (!program || !observer) return;
    char folder[] = "/tmp/zordc-wm-XXXXXX";
    if (!::mkdtemp(folder)) return;
    home_ = folder;
    const std::string logPath = home_ + "/log";
    if (kind == WindowManagerKind::Fluxbox) {
        // It sets the desktop's background through fbsetbg, which, missing the programs it
        // hands the work to, says so in a window of its own: here fbsetbg does nothing.
        std::filesystem::create_directory(home_ + "/bin");
        std::ofstream(home_ + "/bin/fbsetbg") << "#!/bin/sh\nexit 0\n";
        std::filesystem::permissions(home_ + "/bin/fbsetbg", std::filesystem::perms::owner_all);
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        // A group of its own, which its bus and settings service join: they end together.
        ::setpgid(0, 0);
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(log, 1);
        ::dup2(log, 2);
        ::setenv("DISPLAY", display.c_str(), 1);
        const char* path = std::getenv("PATH");
        ::setenv("PATH", (home_ + "/bin:" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        // Its settings stay in memory, and it looks for no accessibility service on the test's bus.
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        ::setenv("NO_AT_BRIDGE", "1", 1);
        if (needsItsOwnBus(kind))
            ::execlp("dbus-run-session", "dbus-run-session", "--", program->c_str(), "--compositor=off",
                     "--sm-client-disable", static_cast<char*>(nullptr));
        // fluxbox has no session manager to leave out, and knows no such option.
        if (kind == WindowManagerKind::Fluxbox) ::execl(program->c_str(), programName(kind), static_cast<char*>(nullptr));
        ::execl(program->c_str(), programName(kind), "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid_ > 0) ::setpgid(pid_, pid_);
    // A window mapped before the window manager owns the screen stays unmanaged: it is waited for.
    ready_ = DesktopObserver::waitUntil([&] { return observer->windowManagerName() == known(kind).nameOnDisplay; },
                                        std::chrono::seconds(20)) &&
             observer->windowManagerManagesNewWindows(std::chrono::seconds(10));
}

WindowManager::~WindowManager() {
    if (pid_ > 0) {
        ::kill(-pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (!home_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
}

std::string WindowManager::log() const {
    std::ifstream in(home_ + "/log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace desktoptest
