#pragma once
// A proxy for an object that another process serves under a bus name.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "ipc/ExportedObject.h"
#include "ipc/Result.h"

namespace sdbus {
class IProxy;
}

namespace ipc {

class Connection;

class Proxy {
public:
    Proxy(Connection& connection, std::string destination, std::string path, std::string interface);
    ~Proxy();
    Proxy(const Proxy&) = delete;
    Proxy& operator=(const Proxy&) = delete;

    // Sends the call and waits for its answer while pumping the connection, so objects exported
    // on the same connection go on serving incoming calls meanwhile (re-entrantly, on this
    // thread). A link failure (peer gone, no answer within the time-out) answers an error whose
    // isLinkFailure() is true. A wait found past its time-out (the thread was held meanwhile)
    // first reads what has arrived: only a call that has no answer there has failed.
    Result<Arguments> call(const std::string& method, const std::string& inSignature,
                           const Arguments& in, std::chrono::milliseconds timeout);

    // Where the wait for an answer ends, asked again at every turn of the wait: the caller moves
    // it on while the peer shows it is at work (reports it sends during a long call), or brings
    // it nearer (the process is ending). The time-out still bounds the call.
    using Deadline = std::function<std::chrono::steady_clock::time_point()>;
    // As call(), ending the wait with a time-out (a link failure) once `until` has passed.
    Result<Arguments> call(const std::string& method, const std::string& inSignature,
                           const Arguments& in, std::chrono::milliseconds timeout,
                           const Deadline& until);

    // Sends the call and blocks until the answer arrives without serving anything else.
    Result<Arguments> callBlocking(const std::string& method, const std::string& inSignature,
                                   const Arguments& in, std::chrono::milliseconds timeout);

    // Sends the call without waiting for, or asking for, an answer.
    Status send(const std::string& method, const std::string& inSignature, const Arguments& in);

    const std::string& destination() const { return destination_; }

private:
    Error disconnected() const;

    Connection& connection_;
    std::string destination_;
    std::string path_;
    std::string interface_;
    std::unique_ptr<sdbus::IProxy> proxy_;
};

}  // namespace ipc
