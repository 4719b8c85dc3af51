#include "ipc/Proxy.h"

#include <algorithm>

#include <sdbus-c++/sdbus-c++.h>

#include "Marshal.h"
#include "ipc/Connection.h"

namespace ipc {

namespace {

uint64_t microseconds(std::chrono::milliseconds timeout) {
    return static_cast<uint64_t>(std::max<int64_t>(timeout.count(), 1)) * 1000;
}

// What sd-bus takes for a call without a time-out.
constexpr uint64_t kNoBusTimeout = UINT64_MAX;

}  // namespace

Proxy::Proxy(Connection& connection, std::string destination, std::string path,
             std::string interface)
    : connection_(connection),
      destination_(std::move(destination)),
      path_(std::move(path)),
      interface_(std::move(interface)),
      proxy_(sdbus::createProxy(connection.bus(), destination_, path_)) {}

Proxy::~Proxy() = default;

namespace {

Result<sdbus::MethodCall> buildCall(sdbus::IProxy& proxy, const std::string& interface,
                                    const std::string& method, const std::string& inSignature,
                                    const Arguments& in) {
    bool ok = false;
    auto types = detail::splitSignature(inSignature, &ok);
    if (!ok || types.size() != in.size()) {
        return Error{kErrorInvalidArgs, "arguments do not match signature " + inSignature};
    }
    try {
        auto call = proxy.createMethodCall(interface, method);
        for (size_t i = 0; i < types.size(); ++i) detail::write(call, types[i], in[i]);
        return call;
    } catch (const detail::MarshalError& e) {
        return Error{kErrorInvalidArgs, e.message};
    } catch (const sdbus::Error& e) {
        return Error{e.getName(), e.getMessage()};
    }
}

Result<Arguments> readReply(sdbus::MethodReply& reply) {
    try {
        return detail::readAll(reply);
    } catch (const detail::MarshalError& e) {
        return Error{kErrorInvalidArgs, e.message};
    } catch (const sdbus::Error& e) {
        return Error{e.getName(), e.getMessage()};
    }
}

}  // namespace

Error Proxy::disconnected() const { return Error{kErrorDisconnected, "the bus has gone away"}; }

Result<Arguments> Proxy::call(const std::string& method, const std::string& inSignature,
                              const Arguments& in, std::chrono::milliseconds timeout) {
    return call(method, inSignature, in, timeout, nullptr);
}

Result<Arguments> Proxy::call(const std::string& method, const std::string& inSignature,
                              const Arguments& in, std::chrono::milliseconds timeout,
                              const Deadline& until) {
    if (!connection_.isConnected()) return disconnected();
    auto message = buildCall(*proxy_, interface_, method, inSignature, in);
    if (!message) return message.error();

    // The answer is delivered by the connection's dispatch, which also serves the calls that
    // arrive for our exported objects meanwhile; the state lives on the heap so a reply that
    // arrives after we gave up finds it still there.
    struct Pending {
        bool done = false;
        std::optional<Result<Arguments>> answer;
    };
    auto pending = std::make_shared<Pending>();
    sdbus::PendingAsyncCall handle;
    try {
        // Without a time-out of sd-bus's own: its dispatch judges time-outs before it reads the
        // socket, so a caller held past one (a stopped process, a busy machine) would take an
        // answer already lying there for a lost call. The wait below ends the call instead, and
        // only after it has read what arrived.
        handle = proxy_->callMethod(
            *message,
            [pending](sdbus::MethodReply& reply, const sdbus::Error* error) {
                if (error) pending->answer.emplace(Error{error->getName(), error->getMessage()});
                else pending->answer.emplace(readReply(reply));
                pending->done = true;
            },
            kNoBusTimeout);
    } catch (const sdbus::Error& e) {
        return Error{e.getName(), e.getMessage()};
    }
    const auto last = Connection::Clock::now() + timeout;
    auto deadline = [&] { return until ? std::min(last, until()) : last; };
    for (;;) {
        const auto end = deadline();
        // A deadline brought nearer meanwhile ends this turn of the wait early.
        bool nearer = false;
        const bool stopped = connection_.waitFor(
            [&] {
                if (pending->done) return true;
                nearer = deadline() < end;
                return nearer;
            },
            end);
        if (pending->done) break;
        if (!connection_.isConnected()) {
            handle.cancel();
            return disconnected();
        }
        if (stopped && nearer) continue;
        // A deadline moved on while this turn waited (by the calls that came meanwhile, the
        // reports of a long call among them) is waited for in the next.
        if (Connection::Clock::now() < deadline()) continue;
        // The wait read what had arrived before it gave up: nothing answered the call.
        handle.cancel();
        return Error{kErrorTimedOut, "no answer to " + method + " in time"};
    }
    return std::move(*pending->answer);
}

Result<Arguments> Proxy::callBlocking(const std::string& method, const std::string& inSignature,
                                      const Arguments& in, std::chrono::milliseconds timeout) {
    if (!connection_.isConnected()) return disconnected();
    auto message = buildCall(*proxy_, interface_, method, inSignature, in);
    if (!message) return message.error();
    try {
        auto reply = proxy_->callMethod(*message, microseconds(timeout));
        return readReply(reply);
    } catch (const sdbus::Error& e) {
        return Error{e.getName(), e.getMessage()};
    }
}

Status Proxy::send(const std::string& method, const std::string& inSignature,
                   const Arguments& in) {
    if (!connection_.isConnected()) return disconnected();
    auto message = buildCall(*proxy_, interface_, method, inSignature, in);
    if (!message) return message.error();
    try {
        message->dontExpectReply();
        proxy_->callMethod(*message);
        return {};
    } catch (const sdbus::Error& e) {
        return Error{e.getName(), e.getMessage()};
    }
}

}  // namespace ipc
