#pragma once
// A connection of this process to a D-Bus bus: the user's session bus, or a private bus given by
// address (tests). Named services, exported objects and proxies all live on a connection.
//
// Nothing here runs a thread of its own: incoming calls, replies and signals are dispatched only
// when the owner pumps the connection, through dispatchPending(), waitFor() or the run loop it is
// attached to. This is what lets a caller serve incoming calls while it waits for an answer.
//
// A connection attached to its thread's loop is served by that loop, and the loop does not turn
// while the thread waits on a connection of its own (one kept off the loop, so that the wait runs
// nothing else) or sleeps: such waits (waitOnce(), waitFor() off the loop, serveAttachedFor())
// serve the connections attached to the thread's loop as well, so that a call to this process is
// answered whatever it waits for.
//
// A bus can go away under its connections (the session ends, the daemon is stopped). The pump
// that finds it gone marks the connection disconnected, takes it off its run loop and tells the
// disconnect handler, once; from then on pumping does nothing and every call answers a link
// failure. Nothing of that ever leaves a pump as an exception.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/RunLoop.h"
#include "ipc/Result.h"

namespace sdbus {
class IConnection;
}

namespace ipc {

class NameWatch;

class Connection {
public:
    using Clock = std::chrono::steady_clock;

    // The session bus of this user ($DBUS_SESSION_BUS_ADDRESS).
    static Result<std::unique_ptr<Connection>> session();
    // The bus at a D-Bus address such as "unix:path=/tmp/bus".
    static Result<std::unique_ptr<Connection>> withAddress(const std::string& address);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Owns a well-known name without queueing: fails when someone else already owns it.
    Status requestName(const std::string& name);
    void releaseName(const std::string& name);
    std::string uniqueName() const;

    // The unique name owning `name`, or an error when nobody owns it.
    Result<std::string> nameOwner(const std::string& name);
    // The process id of the connection owning `name`.
    Result<pid_t> pidOfName(const std::string& name);
    // Calls back with the new owner (empty when the name was released) whenever `name` changes
    // hands, for as long as the returned watch lives.
    std::unique_ptr<NameWatch> watchNameOwner(const std::string& name,
                                              std::function<void(const std::string& owner)> changed);

    // Serves this connection from loop (which must be the calling thread's) while it runs in one
    // of modes: incoming calls, replies and signals are dispatched by the loop's own turns, and
    // waitFor() runs that loop instead of polling on its own, so the loop's timers and other
    // sources go on while a call waits for its answer.
    void attach(core::RunLoop& loop, core::RunLoopModes modes = core::kCommonModes);
    void detach();

    // Processes every message already received; answers whether anything was processed.
    bool dispatchPending();
    // Blocks in poll until the connection (or one attached to this thread's loop) has work or
    // `maxWait` passes, then dispatches. Once disconnected it only waits out maxWait, so a serving
    // loop around it does not spin.
    void waitOnce(std::chrono::milliseconds maxWait);
    // Waits `duration` on this thread without turning its loop, serving the connections attached
    // to the loop meanwhile (a pause in a step that keeps the loop from turning).
    static void serveAttachedFor(std::chrono::milliseconds duration);
    // Pumps the connection until done() answers true or the deadline passes (answers false then);
    // also answers false as soon as the connection is disconnected. A deadline found passed reads
    // and dispatches what has arrived first, so a thread held past it (a stopped process, a busy
    // machine) still sees what came meanwhile.
    bool waitFor(const std::function<bool()>& done, Clock::time_point deadline);

    // False once the bus has gone away under this connection.
    bool isConnected() const { return connected_; }
    // Called once, from the pump that finds the bus gone (after the connection left its loop).
    void setDisconnectHandler(std::function<void()> handler) { disconnectHandler_ = std::move(handler); }

    // The descriptor to poll for this connection, the events to poll for, and when the
    // connection itself next needs attention (its own time-outs).
    int pollFd() const;
    short pollEvents() const;
    std::chrono::milliseconds nextTimeout(std::chrono::milliseconds atMost) const;

    sdbus::IConnection& bus() { return *bus_; }

private:
    explicit Connection(std::unique_ptr<sdbus::IConnection> bus);
    void lost();

    std::unique_ptr<sdbus::IConnection> bus_;
    core::RunLoop* loop_ = nullptr;
    core::FdSourceId source_ = 0;
    bool connected_ = true;
    std::function<void()> disconnectHandler_;
};

// Keeps a name-owner watch alive; the callback stops with its destruction.
class NameWatch {
public:
    virtual ~NameWatch() = default;
};

}  // namespace ipc
