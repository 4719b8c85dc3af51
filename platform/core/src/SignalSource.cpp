#include "core/SignalSource.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <vector>

namespace core {

namespace {

// Never runs while the signal is blocked; it is there so that a signal inherited as ignored is
// not thrown away before the descriptor can read it, and so that exec gives it back at its default.
void takenOver(int) {}

}  // namespace

std::unique_ptr<SignalSource> SignalSource::watch(RunLoop& loop, std::initializer_list<int> signals,
                                                  RunLoopModes modes, Handler handler) {
    sigset_t set;
    sigemptyset(&set);
    for (int s : signals)
        if (sigaddset(&set, s) != 0) return nullptr;
    // Blocked first: a signal that comes between the two is then pending for the descriptor,
    // not handled the default way.
    sigset_t before;
    if (::pthread_sigmask(SIG_BLOCK, &set, &before) != 0) return nullptr;
    FileDescriptor fd(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!fd) {
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return nullptr;
    }
    struct sigaction action {};
    action.sa_handler = takenOver;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : signals) ::sigaction(s, &action, nullptr);

    auto source = std::make_unique<SignalSource>(Key{}, loop, std::move(fd), std::move(handler));
    SignalSource* self = source.get();
    source->source_ = loop.addFdSource(self->fd_.get(), POLLIN, modes, [self](int, short) { self->dispatchPending(); });
    return source;
}

SignalSource::SignalSource(Key, RunLoop& loop, FileDescriptor fd, Handler handler)
    : loop_(loop), fd_(std::move(fd)), handler_(std::move(handler)) {}

SignalSource::~SignalSource() {
    if (source_) loop_.removeFdSource(source_);
}

bool SignalSource::dispatchPending() {
    std::vector<int> arrived;
    signalfd_siginfo info;
    while (::read(fd_.get(), &info, sizeof info) == sizeof info) arrived.push_back(int(info.ssi_signo));
    if (handler_)
        for (int signal : arrived) handler_(signal);
    return !arrived.empty();
}

}  // namespace core
