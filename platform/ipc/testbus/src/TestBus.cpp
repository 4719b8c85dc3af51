#include "ipc/TestBus.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace ipc {

TestBus::TestBus() {
    char folder[] = "/tmp/zordc-testbus-XXXXXX";
    if (!::mkdtemp(folder)) return;
    folder_ = folder;
    std::string config = folder_ + "/bus.conf";
    {
        std::ofstream out(config);
        out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type>"
               "<listen>unix:path=" << folder_ << "/bus</listen>"
               "<auth>EXTERNAL</auth>"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    }
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(ready[1], 1);
        // The daemon's complaints about resource limits are no concern of the tests.
        std::string log = folder_ + "/daemon.log";
        int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (logFd >= 0) ::dup2(logFd, 2);
        ::close(ready[0]);
        std::string configArg = "--config-file=" + config;
        ::execlp("dbus-daemon", "dbus-daemon", configArg.c_str(), "--nofork", "--print-address=1",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    // The daemon prints its address once it listens; reading it is the readiness handshake.
    std::string line;
    char c;
    while (::read(ready[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(ready[0]);
    address_ = line;
}

void TestBus::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

TestBus::~TestBus() {
    stop();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

}  // namespace ipc
