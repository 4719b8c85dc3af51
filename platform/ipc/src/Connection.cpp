#include "ipc/Connection.h"

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

namespace ipc {

namespace {

constexpr const char* kBusName = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";
constexpr const char* kBusInterface = "org.freedesktop.DBus";

Error fromSdbus(const sdbus::Error& e) { return Error{e.getName(), e.getMessage()}; }

// The connections attached to this thread's loop: the waits that keep the loop from turning serve
// them in its place.
std::vector<Connection*>& attachedHere() {
    thread_local std::vector<Connection*> connections;
    return connections;
}

// Polls `own` (when given) and the connections attached to this thread's loop until one has work
// or maxWait passes, and dispatches what came.
void pollAndDispatch(Connection* own, std::chrono::milliseconds maxWait) {
    std::vector<Connection*> served;
    if (own) served.push_back(own);
    for (Connection* c : attachedHere())
        if (c != own) served.push_back(c);
    // A dispatch may detach or destroy another connection (a handler that ends a link): only
    // those still attached are served after it.
    auto stillHere = [&](Connection* c) {
        return c == own || std::find(attachedHere().begin(), attachedHere().end(), c) != attachedHere().end();
    };
    // Messages that arrived while something else read a socket sit in sd-bus's queue, where poll
    // cannot see them.
    bool any = false;
    for (Connection* c : served)
        if (stillHere(c)) any = c->dispatchPending() || any;
    if (any) return;
    std::vector<pollfd> fds;
    std::chrono::milliseconds timeout = maxWait;
    for (Connection* c : served) {
        // Disconnected, pollFd() is -1, which poll() skips: with nothing else the wait is a sleep.
        fds.push_back({c->pollFd(), c->pollEvents(), 0});
        timeout = c->nextTimeout(timeout);
    }
    ::poll(fds.data(), nfds_t(fds.size()), std::max(int(timeout.count()), 0));
    for (Connection* c : served)
        if (stillHere(c)) c->dispatchPending();
}

class SignalWatch : public NameWatch {
public:
    explicit SignalWatch(sdbus::Slot slot) : slot_(std::move(slot)) {}

private:
    sdbus::Slot slot_;
};

}  // namespace

bool Error::isLinkFailure() const {
    static const char* const kLinkErrors[] = {
        "org.freedesktop.DBus.Error.NoReply",        "org.freedesktop.DBus.Error.Timeout",
        "org.freedesktop.DBus.Error.TimedOut",       "org.freedesktop.DBus.Error.Disconnected",
        "org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
        "org.freedesktop.DBus.Error.NoServer",       "org.freedesktop.DBus.Error.UnknownObject",
        // What sd-bus names the errors of a connection whose bus has gone.
        "System.Error.ENOTCONN",                     "System.Error.ECONNRESET",
        "System.Error.EPIPE",
    };
    return std::any_of(std::begin(kLinkErrors), std::end(kLinkErrors),
                       [&](const char* n) { return name == n; });
}

Connection::Connection(std::unique_ptr<sdbus::IConnection> bus) : bus_(std::move(bus)) {}
Connection::~Connection() { detach(); }

void Connection::attach(core::RunLoop& loop, core::RunLoopModes modes) {
    detach();
    if (!connected_) return;
    loop_ = &loop;
    source_ = loop.addFdSource(pollFd(), POLLIN, modes, [this](int, short) { dispatchPending(); });
    attachedHere().push_back(this);
}

void Connection::detach() {
    if (loop_) {
        loop_->removeFdSource(source_);
        std::erase(attachedHere(), this);
    }
    loop_ = nullptr;
    source_ = 0;
}

Result<std::unique_ptr<Connection>> Connection::session() {
    try {
        return std::unique_ptr<Connection>(new Connection(sdbus::createSessionBusConnection()));
    } catch (const sdbus::Error& e) {
        return fromSdbus(e);
    }
}

Result<std::unique_ptr<Connection>> Connection::withAddress(const std::string& address) {
    try {
        return std::unique_ptr<Connection>(
            new Connection(sdbus::createSessionBusConnectionWithAddress(address)));
    } catch (const sdbus::Error& e) {
        return fromSdbus(e);
    }
}

Status Connection::requestName(const std::string& name) {
    // sd-bus asks without queueing (no DBUS_NAME_FLAG_ALLOW_REPLACEMENT, no queue): a name that
    // someone else owns fails at once instead of leaving us waiting in line.
    try {
        bus_->requestName(name);
        return {};
    } catch (const sdbus::Error& e) {
        return fromSdbus(e);
    }
}

void Connection::releaseName(const std::string& name) {
    try {
        bus_->releaseName(name);
    } catch (const sdbus::Error&) {
        // Not owning the name is the state we wanted.
    }
}

std::string Connection::uniqueName() const { return bus_->getUniqueName(); }

Result<std::string> Connection::nameOwner(const std::string& name) {
    try {
        auto proxy = sdbus::createProxy(*bus_, kBusName, kBusPath);
        std::string owner;
        proxy->callMethod("GetNameOwner").onInterface(kBusInterface).withArguments(name).storeResultsTo(owner);
        return owner;
    } catch (const sdbus::Error& e) {
        return fromSdbus(e);
    }
}

Result<pid_t> Connection::pidOfName(const std::string& name) {
    try {
        auto proxy = sdbus::createProxy(*bus_, kBusName, kBusPath);
        uint32_t pid = 0;
        proxy->callMethod("GetConnectionUnixProcessID")
            .onInterface(kBusInterface)
            .withArguments(name)
            .storeResultsTo(pid);
        return static_cast<pid_t>(pid);
    } catch (const sdbus::Error& e) {
        return fromSdbus(e);
    }
}

std::unique_ptr<NameWatch> Connection::watchNameOwner(
    const std::string& name, std::function<void(const std::string& owner)> changed) {
    // The name goes into a match rule: anything but a bus name's own characters could change
    // what the rule matches.
    bool valid = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' ||
               c == ':';
    });
    if (!valid) return std::make_unique<NameWatch>();
    std::string rule = "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                       "member='NameOwnerChanged',arg0='" + name + "'";
    try {
        auto slot = bus_->addMatch(rule, [changed = std::move(changed)](sdbus::Message& message) {
            std::string watched, oldOwner, newOwner;
            message >> watched >> oldOwner >> newOwner;
            if (message) changed(newOwner);
        });
        return std::make_unique<SignalWatch>(std::move(slot));
    } catch (const sdbus::Error&) {
        // No bus to watch on: nothing will ever change hands.
        return std::make_unique<NameWatch>();
    }
}

void Connection::lost() {
    if (!connected_) return;
    connected_ = false;
    // A closed socket stays readable: left on the loop, its source would fire every turn.
    detach();
    if (disconnectHandler_) disconnectHandler_();
}

bool Connection::dispatchPending() {
    if (!connected_) return false;
    bool any = false;
    try {
        while (bus_->processPendingRequest()) any = true;
    } catch (const sdbus::Error& e) {
        // Asked from inside a callback of its own dispatch, sd-bus refuses to process again; the
        // connection is as good as before. Any other failure of processing means it is unusable
        // (the bus hung up, or sent something it cannot read), and sd-bus has closed it.
        if (e.getName() != "System.Error.EBUSY") lost();
    }
    return any;
}

int Connection::pollFd() const {
    if (!connected_) return -1;
    try {
        return bus_->getEventLoopPollData().fd;
    } catch (const sdbus::Error&) {
        return -1;
    }
}

short Connection::pollEvents() const {
    if (!connected_) return 0;
    try {
        return bus_->getEventLoopPollData().events;
    } catch (const sdbus::Error&) {
        return 0;
    }
}

std::chrono::milliseconds Connection::nextTimeout(std::chrono::milliseconds atMost) const {
    if (!connected_) return atMost;
    int t = -1;
    try {
        t = bus_->getEventLoopPollData().getPollTimeout();
    } catch (const sdbus::Error&) {
        return atMost;
    }
    if (t < 0) return atMost;
    return std::min(atMost, std::chrono::milliseconds(t));
}

void Connection::waitOnce(std::chrono::milliseconds maxWait) { pollAndDispatch(this, maxWait); }

void Connection::serveAttachedFor(std::chrono::milliseconds duration) {
    const auto end = Clock::now() + duration;
    for (auto now = Clock::now(); now < end; now = Clock::now())
        pollAndDispatch(nullptr, std::chrono::ceil<std::chrono::milliseconds>(end - now));
}

bool Connection::waitFor(const std::function<bool()>& done, Clock::time_point deadline) {
    // Each turn blocks at most 10 ms, so a done() that depends on something other than this
    // connection (a flag set by another source) is still seen promptly.
    while (!done()) {
        if (!connected_) return false;
        auto now = Clock::now();
        if (now >= deadline) {
            // Found past its deadline (this thread was held: a stopped process, a busy machine, a
            // long callback), the wait has not looked at what arrived meanwhile; what is there
            // counts before the wait gives up.
            dispatchPending();
            return done();
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        auto slice = std::min(left + std::chrono::milliseconds(1), std::chrono::milliseconds(10));
        if (loop_) {
            // Messages that arrived while something else read the socket sit in sd-bus's queue,
            // where poll cannot see them: dispatch those first, then let the loop wait.
            dispatchPending();
            if (done()) break;
            if (!connected_) return false;
            core::RunLoopMode mode =
                loop_->isRunning() ? loop_->currentMode() : core::RunLoopMode::Default;
            loop_->runMode(mode, core::Duration(slice), true);
        } else {
            waitOnce(slice);
        }
    }
    return true;
}

}  // namespace ipc
