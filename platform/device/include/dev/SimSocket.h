#pragma once
// A simulated camera in another process, reached over a Unix stream socket. The client side is a
// SimulatedDevice like any in-process one; the server side runs the same device behind the socket.
// The messages between them are described once, in src/SimMessage.h.

#include "core/FileDescriptor.h"
#include "dev/SimulatedDevice.h"

#include <memory>
#include <mutex>
#include <string>

namespace dev {

// The largest data phase either side accepts.
constexpr std::uint32_t kSimMaxTransfer = 64u << 20;

class SocketSimulatedDevice final : public SimulatedDevice {
public:
    explicit SocketSimulatedDevice(std::string socketPath);
    ~SocketSimulatedDevice() override;

    const std::string& socketPath() const { return path_; }
    ScsiOutcome execute(const ScsiCommand& command) override;
    std::optional<SimulatedIdentity> probeAttached() override;
    bool ejectVolume() override;
    std::optional<PtpResponse> ptpTransaction(const PtpRequest& request) override;

private:
    bool ensureConnected();
    void disconnect();
    std::string path_;
    core::FileDescriptor fd_;
    std::mutex mutex_;
};

// Serves one accepted connection until the peer closes it or sends something malformed. The
// caller keeps the connection: a server that stops shuts it down from another thread to end the
// serving, and closes it only once that has returned.
void serveSimulatedDevice(const core::FileDescriptor& connection, SimulatedDevice& device);

// A listening socket bound to path (an old socket file there is replaced); empty, with errno set,
// on failure.
core::FileDescriptor listenOnUnixSocket(const std::string& path);

}  // namespace dev
