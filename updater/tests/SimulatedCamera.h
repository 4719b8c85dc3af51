/*
 * Accepts connections on a Unix socket and answers each on a thread of its own, all from one
 * shared simulated device. A test that wants to swap the device gives the server a
 * SwitchableDevice, which passes each call on to whatever device it holds at that moment. The
 * server has to be destroyed before the test ends, since its destructor is what stops and joins
 * the threads.
 */
#pragma once
// A simulated camera served on a Unix socket from this test process, so the helper process (told
// the socket by ZORDC_CAMERA_SIM) talks to a camera whose configuration, faults and logs the test
// controls. What sits behind the socket can be swapped, as when a camera leaves the bus and comes
// back as another USB device.

#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZorCameraIds.h"
#include "camsim/CameraSim.h"
#include "dev/SimSocket.h"

inline camsim::CameraConfig supportedCameraConfig() {
    camsim::CameraConfig c;
    c.vendorId = zorcam::kVendorId;
    c.productId = zorcam::kProductIds[0];
    c.updaterProductId = zorcam::kUpdaterProductId;
    return c;
}

class SwitchableDevice final : public dev::SimulatedDevice {
public:
    void set(std::shared_ptr<dev::SimulatedDevice> device) {
        std::lock_guard lock(mutex_);
        device_ = std::move(device);
    }
    dev::ScsiOutcome execute(const dev::ScsiCommand& command) override {
        // The pointer is copied under the lock and used outside it, so a long command does not
        // hold up set(), and a device swapped out meanwhile lives until the command ends.
        auto d = get();
        return d ? d->execute(command) : dev::ScsiOutcome{dev::ScsiStatus::NoConnect, 0, 0};
    }
    std::optional<dev::SimulatedIdentity> probeAttached() override {
        auto d = get();
        return d ? d->probeAttached() : std::nullopt;
    }
    bool ejectVolume() override {
        auto d = get();
        return d && d->ejectVolume();
    }
    std::optional<dev::PtpResponse> ptpTransaction(const dev::PtpRequest& request) override {
        auto d = get();
        return d ? d->ptpTransaction(request) : std::nullopt;
    }

private:
    std::shared_ptr<dev::SimulatedDevice> get() {
        std::lock_guard lock(mutex_);
        return device_;
    }
    std::mutex mutex_;
    std::shared_ptr<dev::SimulatedDevice> device_;
};

class SimulatedCameraServer {
public:
    SimulatedCameraServer(const std::string& path, std::shared_ptr<dev::SimulatedDevice> device)
        : device_(std::move(device)), listener_(dev::listenOnUnixSocket(path)) {
        if (listener_ < 0) return;
        // The thread starts in the body, when the mutex and lists declared after it already exist.
        acceptor_ = std::thread([this] {
            for (;;) {
                int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) {
                    if (errno == EINTR) continue;
                    return;
                }
                std::lock_guard lock(mutex_);
                // Checked under the lock that the destructor takes: a connection is either listed
                // in time to be shut down there, or closed here.
                if (stopping_) {
                    ::close(fd);
                    return;
                }
                fds_.push_back(fd);
                servers_.emplace_back([this, fd] { dev::serveSimulatedDevice(fd, *device_); });
            }
        });
    }
    // The order matters. Shutting down the connections and the listener wakes the blocked threads;
    // the acceptor is joined first, so servers_ no longer grows while it is walked. Descriptors
    // are closed last, so that no thread can meet a reused number.
    ~SimulatedCameraServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
        }
        if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
        if (acceptor_.joinable()) acceptor_.join();
        for (auto& t : servers_) t.join();
        for (int fd : fds_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }
    explicit operator bool() const { return listener_ >= 0; }

private:
    std::shared_ptr<dev::SimulatedDevice> device_;
    int listener_ = -1;
    std::thread acceptor_;
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<int> fds_;
    std::vector<std::thread> servers_;
};
