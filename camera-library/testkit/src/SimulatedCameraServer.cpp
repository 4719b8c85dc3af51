#include "ZorDCComLib/testkit/SimulatedCameraServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "dev/SimSocket.h"

namespace camtest {

void SwitchableDevice::set(std::shared_ptr<dev::SimulatedDevice> device) {
    std::lock_guard lock(mutex_);
    device_ = std::move(device);
}

std::shared_ptr<dev::SimulatedDevice> SwitchableDevice::get() {
    std::lock_guard lock(mutex_);
    return device_;
}

dev::ScsiOutcome SwitchableDevice::execute(const dev::ScsiCommand& command) {
    auto d = get();
    return d ? d->execute(command) : dev::ScsiOutcome{dev::ScsiStatus::NoConnect, 0, 0};
}

std::optional<dev::SimulatedIdentity> SwitchableDevice::probeAttached() {
    auto d = get();
    return d ? d->probeAttached() : std::nullopt;
}

bool SwitchableDevice::ejectVolume() {
    auto d = get();
    return d && d->ejectVolume();
}

std::optional<dev::PtpResponse> SwitchableDevice::ptpTransaction(const dev::PtpRequest& request) {
    auto d = get();
    return d ? d->ptpTransaction(request) : std::nullopt;
}

SimulatedCameraServer::SimulatedCameraServer(const std::string& path, std::shared_ptr<dev::SimulatedDevice> device)
    : device_(std::move(device)), listener_(dev::listenOnUnixSocket(path)) {
    if (listener_ >= 0) acceptor_ = std::thread([this] { acceptConnections(); });
}

void SimulatedCameraServer::acceptConnections() {
    for (;;) {
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        std::lock_guard lock(mutex_);
        if (stopping_) {
            ::close(fd);
            return;
        }
        fds_.push_back(fd);
        servers_.emplace_back([this, fd] { dev::serveSimulatedDevice(fd, *device_); });
    }
}

SimulatedCameraServer::~SimulatedCameraServer() {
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

}  // namespace camtest
