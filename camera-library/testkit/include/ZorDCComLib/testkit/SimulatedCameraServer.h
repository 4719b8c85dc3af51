#pragma once
// A simulated camera served on a Unix socket from the test process, so a helper process (told the
// socket by ZORDC_CAMERA_SIM) talks to a camera whose configuration, faults and logs the test
// controls. What sits behind the socket can be swapped, as when a camera leaves the bus and comes
// back as another USB device.

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/FileDescriptor.h"
#include "dev/SimulatedDevice.h"

namespace camtest {

class SwitchableDevice final : public dev::SimulatedDevice {
public:
    void set(std::shared_ptr<dev::SimulatedDevice> device);
    dev::ScsiOutcome execute(const dev::ScsiCommand& command) override;
    std::optional<dev::SimulatedIdentity> probeAttached() override;
    bool ejectVolume() override;
    std::optional<dev::PtpResponse> ptpTransaction(const dev::PtpRequest& request) override;

private:
    std::shared_ptr<dev::SimulatedDevice> get();
    std::mutex mutex_;
    std::shared_ptr<dev::SimulatedDevice> device_;
};

// Serves every connection on its own thread until destroyed.
class SimulatedCameraServer {
public:
    SimulatedCameraServer(const std::string& path, std::shared_ptr<dev::SimulatedDevice> device);
    ~SimulatedCameraServer();
    SimulatedCameraServer(const SimulatedCameraServer&) = delete;
    SimulatedCameraServer& operator=(const SimulatedCameraServer&) = delete;
    explicit operator bool() const { return bool(listener_); }

private:
    void acceptConnections();

    // One accepted connection and the thread that serves it; it stays where it is made, so the
    // thread's reference to it holds.
    struct Connection {
        core::FileDescriptor fd;
        std::thread server;
    };

    std::shared_ptr<dev::SimulatedDevice> device_;
    core::FileDescriptor listener_;
    std::thread acceptor_;
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace camtest
