#pragma once
// A simulated camera in another process, reached over a Unix stream socket. The client side is a
// SimulatedDevice like any in-process one; the server side runs the same device behind the socket.
//
// Wire format (all numbers little-endian), one request and one answer at a time:
//   request  u8 kind: 1 execute, 2 probe, 3 eject, 4 PTP transaction
//   execute  u8 cdbLength, 16 bytes cdb, u8 direction, u32 length, u32 timeoutMs, [length bytes out]
//   answer   u8 status, u32 transferred, u8 senseBytes, sense, [transferred bytes in]
//   probe    answer u8 attached, u16 vendor, u16 product, u8 personality, u8 mounted, u8 n, name
//   eject    answer u8 ok
//   ptp      u16 code, u32 transaction id, u8 n, n x u32 params, u32 length, data out
//            answer u8 reachable, u16 response, u8 n, n x u32 params, u32 length, data in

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
    int fd_ = -1;
    std::mutex mutex_;
};

// Serves one accepted connection until the peer closes it or sends something malformed.
void serveSimulatedDevice(int connectionFd, SimulatedDevice& device);

// A listening socket bound to path (an old socket file there is replaced); -1 on failure.
int listenOnUnixSocket(const std::string& path);

}  // namespace dev
