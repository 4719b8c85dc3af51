#include "dev/testkit/IdleTracer.h"

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace dev::testkit {

IdleTracer::IdleTracer(pid_t tracee) {
    int ready[2], release[2];
    // Close-on-exec, so no program that this test starts holds the release pipe open.
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    if (::pipe2(release, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    tracer_ = ::fork();
    if (tracer_ == 0) {
        // Only calls that are safe in the child of a program with threads.
        ::close(ready[0]);
        ::close(release[1]);
        const char seized = ::ptrace(PTRACE_SEIZE, tracee, nullptr, nullptr) == 0 ? 'y' : 'n';
        while (::write(ready[1], &seized, 1) < 0 && errno == EINTR) {
        }
        char c;
        while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    if (tracer_ > 0) {
        char seized = 'n';
        while (::read(ready[0], &seized, 1) < 0 && errno == EINTR) {
        }
        attached_ = seized == 'y';
    }
    ::close(ready[0]);
}

IdleTracer::~IdleTracer() { letGo(); }

void IdleTracer::letGo() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (tracer_ > 0)
        while (::waitpid(tracer_, nullptr, 0) < 0 && errno == EINTR) {
        }
    tracer_ = -1;
    attached_ = false;
}

}  // namespace dev::testkit
