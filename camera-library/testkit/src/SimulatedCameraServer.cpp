/*
 * Offers one simulated device to every client of a Unix socket, with one thread accepting and one
 * more for each connection, and lets the device behind it be swapped between calls. The mutex in
 * the server covers the connection list and the stop flag, which the accepting thread and the
 * destructor share.
 */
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

// Hands out a shared pointer copied under the lock, so the device call itself runs unlocked and
// its device stays alive even if set replaces it meanwhile.
std::shared_ptr<dev::SimulatedDevice> SwitchableDevice::get() {
    std::lock_guard lock(mutex_);
    return device_;
}

dev::ScsiOutcome SwitchableDevice::execute(const dev::ScsiCommand& command) {
    auto d = get();
    // With no device set, a command is answered as a failed connection rather than as an error
    // from a camera.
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
    if (listener_) acceptor_ = std::thread([this] { acceptConnections(); });
}

void SimulatedCameraServer::acceptConnections() {
    for (;;) {
        core::FileDescriptor fd(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!fd) {
            if (errno == EINTR) continue;
            return;
        }
        std::lock_guard lock(mutex_);
        // A connection accepted once stopping has begun is closed on return; added to the list, it
        // would miss the destructor's shutdown and its join could wait forever.
        if (stopping_) return;
        Connection& c = *connections_.emplace_back(std::make_unique<Connection>());
        c.fd = std::move(fd);
        c.server = std::thread([this, &c] { dev::serveSimulatedDevice(c.fd, *device_); });
    }
}

SimulatedCameraServer::~SimulatedCameraServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Shut down, not closed: a number closed under a serving thread could be another file's
        // by the time that thread reads it. The connections close with their owners below.
        for (const auto& c : connections_) ::shutdown(c->fd.get(), SHUT_RDWR);
    }
    if (listener_) ::shutdown(listener_.get(), SHUT_RDWR);
    // With the acceptor joined first, the list can no longer grow, so the loop below reads it
    // without the lock.
    if (acceptor_.joinable()) acceptor_.join();
    for (const auto& c : connections_) c->server.join();
}

}  // namespace camtest
