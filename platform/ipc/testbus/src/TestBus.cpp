/*
 * Writes a bus configuration into a fresh folder, launches dbus-daemon on it and blocks until the
 * daemon prints its address. If the folder, the pipe or the launch fails, the constructor returns
 * early and the address stays empty. Destruction ends the daemon before deleting the folder that
 * holds its socket.
 */
#include "ipc/TestBus.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/FileDescriptor.h"

namespace ipc {

TestBus::TestBus() {
    char folder[] = "/tmp/zordc-testbus-XXXXXX";
    if (!::mkdtemp(folder)) return;
    folder_ = folder;
    std::string config = folder_ + "/bus.conf";
    {
        // The enclosing block closes the stream, so the text is flushed before the daemon reads
        // it.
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
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    core::FileDescriptor readEnd(ready[0]), writeEnd(ready[1]);
    // The daemon's complaints about resource limits are no concern of the tests.
    auto log = core::FileDescriptor::open(folder_ + "/daemon.log", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dev::Process::Setup setup;
    setup.output = writeEnd.get();
    setup.error = log ? log.get() : -1;
    daemon_ = dev::Process::launch("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"}, setup);
    // With our own write end still open, the read loop below would never see end of file if the
    // daemon exited without printing a line.
    writeEnd.reset();
    if (!daemon_) return;
    // The daemon prints its address once it listens; reading it is the readiness handshake.
    std::string line;
    char c;
    while (::read(readEnd.get(), &c, 1) == 1 && c != '\n') line.push_back(c);
    address_ = line;
}

void TestBus::stop() { daemon_.end(std::chrono::seconds(2)); }

TestBus::~TestBus() {
    stop();
    if (!folder_.empty()) {
        // Passing an error_code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

}  // namespace ipc
