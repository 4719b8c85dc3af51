#include "dev/SimSocket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace dev {

namespace {

bool writeAll(int fd, const void* data, std::size_t n) {
    auto p = static_cast<const std::uint8_t*>(data);
    while (n) {
        ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t n) {
    auto p = static_cast<std::uint8_t*>(data);
    while (n) {
        ssize_t r = ::recv(fd, p, n, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= std::size_t(r);
    }
    return true;
}

void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
std::uint16_t get16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

bool unixAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

}  // namespace

SocketSimulatedDevice::SocketSimulatedDevice(std::string socketPath) : path_(std::move(socketPath)) {}
SocketSimulatedDevice::~SocketSimulatedDevice() { disconnect(); }

void SocketSimulatedDevice::disconnect() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool SocketSimulatedDevice::ensureConnected() {
    if (fd_ >= 0) return true;
    sockaddr_un addr;
    if (!unixAddress(path_, addr)) return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

ScsiOutcome SocketSimulatedDevice::execute(const ScsiCommand& c) {
    std::lock_guard lock(mutex_);
    ScsiOutcome outcome;
    outcome.status = ScsiStatus::NoConnect;
    if (!validCdbLength(c.cdb.size()) || c.length > kSimMaxTransfer || (c.length && !c.data)) {
        outcome.status = ScsiStatus::Error;
        return outcome;
    }
    if (!ensureConnected()) return outcome;
    std::vector<std::uint8_t> req{1, std::uint8_t(c.cdb.size())};
    std::uint8_t cdb[16] = {};
    std::memcpy(cdb, c.cdb.data(), c.cdb.size());
    req.insert(req.end(), cdb, cdb + 16);
    req.push_back(std::uint8_t(c.direction));
    put32(req, c.length);
    put32(req, c.timeoutMs);
    if (c.direction == ScsiDirection::ToDevice) req.insert(req.end(), c.data, c.data + c.length);
    std::uint8_t head[6];
    if (!writeAll(fd_, req.data(), req.size()) || !readAll(fd_, head, sizeof head)) {
        disconnect();
        return outcome;
    }
    std::uint32_t transferred = get32(head + 1);
    std::uint8_t sense[255];
    if (head[0] > std::uint8_t(ScsiStatus::Error) || transferred > c.length || !readAll(fd_, sense, head[5])) {
        disconnect();
        return outcome;
    }
    if (c.direction == ScsiDirection::FromDevice && transferred && !readAll(fd_, c.data, transferred)) {
        disconnect();
        return outcome;
    }
    std::uint32_t senseCopy = c.sense ? std::min<std::uint32_t>(head[5], c.senseLength) : 0;
    if (senseCopy) std::memcpy(c.sense, sense, senseCopy);
    outcome.status = ScsiStatus(head[0]);
    outcome.transferred = c.direction == ScsiDirection::None ? 0 : transferred;
    outcome.senseBytes = senseCopy;
    return outcome;
}

std::optional<SimulatedIdentity> SocketSimulatedDevice::probeAttached() {
    std::lock_guard lock(mutex_);
    // A fresh connection per search: a simulator restarted in between is found again.
    disconnect();
    if (!ensureConnected()) return std::nullopt;
    std::uint8_t kind = 2, head[8];
    if (!writeAll(fd_, &kind, 1) || !readAll(fd_, head, sizeof head)) {
        disconnect();
        return std::nullopt;
    }
    std::string name(head[7], '\0');
    if (head[7] && !readAll(fd_, name.data(), name.size())) {
        disconnect();
        return std::nullopt;
    }
    if (!head[0]) return std::nullopt;
    SimulatedIdentity id;
    id.vendorId = get16(head + 1);
    id.productId = get16(head + 3);
    id.personality = head[5] ? UsbPersonality::Ptp : UsbPersonality::MassStorage;
    id.volumeMounted = head[6] != 0;
    id.diskName = name;
    return id;
}

bool SocketSimulatedDevice::ejectVolume() {
    std::lock_guard lock(mutex_);
    if (!ensureConnected()) return false;
    std::uint8_t kind = 3, ok = 0;
    if (!writeAll(fd_, &kind, 1) || !readAll(fd_, &ok, 1)) {
        disconnect();
        return false;
    }
    return ok == 1;
}

std::optional<PtpResponse> SocketSimulatedDevice::ptpTransaction(const PtpRequest& request) {
    std::lock_guard lock(mutex_);
    if (request.params.size() > 5 || request.dataOut.size() > kSimMaxTransfer || !ensureConnected()) return std::nullopt;
    std::vector<std::uint8_t> req{4};
    put16(req, request.code);
    put32(req, request.transactionId);
    req.push_back(std::uint8_t(request.params.size()));
    for (auto p : request.params) put32(req, p);
    put32(req, std::uint32_t(request.dataOut.size()));
    req.insert(req.end(), request.dataOut.begin(), request.dataOut.end());
    auto fail = [&]() -> std::optional<PtpResponse> {
        disconnect();
        return std::nullopt;
    };
    std::uint8_t head[4];
    if (!writeAll(fd_, req.data(), req.size()) || !readAll(fd_, head, sizeof head) || head[3] > 5) return fail();
    PtpResponse response;
    response.response = get16(head + 1);
    std::uint8_t params[20], length[4];
    if (!readAll(fd_, params, 4u * head[3]) || !readAll(fd_, length, 4)) return fail();
    for (unsigned i = 0; i < head[3]; ++i) response.params.push_back(get32(params + 4 * i));
    std::uint32_t n = get32(length);
    if (n > kSimMaxTransfer) return fail();
    response.dataIn.resize(n);
    if (n && !readAll(fd_, response.dataIn.data(), n)) return fail();
    if (!head[0]) return std::nullopt;
    return response;
}

void serveSimulatedDevice(int fd, SimulatedDevice& device) {
    for (;;) {
        std::uint8_t kind;
        if (!readAll(fd, &kind, 1)) return;
        std::vector<std::uint8_t> answer;
        if (kind == 1) {
            std::uint8_t req[1 + 16 + 1 + 8];
            if (!readAll(fd, req, sizeof req)) return;
            std::uint8_t cdbLength = req[0];
            std::uint8_t direction = req[17];
            std::uint32_t length = get32(req + 18);
            if (!validCdbLength(cdbLength) || direction > std::uint8_t(ScsiDirection::FromDevice) || length > kSimMaxTransfer)
                return;
            std::vector<std::uint8_t> data(length);
            if (direction == std::uint8_t(ScsiDirection::ToDevice) && length && !readAll(fd, data.data(), length)) return;
            std::uint8_t sense[18] = {};
            ScsiCommand c;
            c.cdb = std::span<const std::uint8_t>(req + 1, cdbLength);
            c.direction = ScsiDirection(direction);
            c.data = data.data();
            c.length = length;
            c.sense = sense;
            c.senseLength = sizeof sense;
            c.timeoutMs = get32(req + 22);
            ScsiOutcome o = device.execute(c);
            std::uint32_t transferred = std::min(o.transferred, length);
            if (c.direction != ScsiDirection::FromDevice) transferred = 0;
            answer.push_back(std::uint8_t(o.status));
            put32(answer, transferred);
            std::uint8_t senseBytes = std::uint8_t(std::min<std::uint32_t>(o.senseBytes, sizeof sense));
            answer.push_back(senseBytes);
            answer.insert(answer.end(), sense, sense + senseBytes);
            answer.insert(answer.end(), data.begin(), data.begin() + transferred);
        } else if (kind == 2) {
            auto id = device.probeAttached();
            answer.push_back(id ? 1 : 0);
            put16(answer, id ? id->vendorId : 0);
            put16(answer, id ? id->productId : 0);
            answer.push_back(id && id->personality == UsbPersonality::Ptp ? 1 : 0);
            answer.push_back(id && id->volumeMounted ? 1 : 0);
            std::string name = id ? id->diskName.substr(0, 255) : std::string();
            answer.push_back(std::uint8_t(name.size()));
            answer.insert(answer.end(), name.begin(), name.end());
        } else if (kind == 3) {
            answer.push_back(device.ejectVolume() ? 1 : 0);
        } else if (kind == 4) {
            std::uint8_t head[7];
            if (!readAll(fd, head, sizeof head) || head[6] > 5) return;
            PtpRequest request;
            request.code = get16(head);
            request.transactionId = get32(head + 2);
            std::uint8_t params[20], length[4];
            if (!readAll(fd, params, 4u * head[6]) || !readAll(fd, length, 4)) return;
            for (unsigned i = 0; i < head[6]; ++i) request.params.push_back(get32(params + 4 * i));
            std::uint32_t n = get32(length);
            if (n > kSimMaxTransfer) return;
            request.dataOut.resize(n);
            if (n && !readAll(fd, request.dataOut.data(), n)) return;
            auto response = device.ptpTransaction(request);
            answer.push_back(response ? 1 : 0);
            put16(answer, response ? response->response : 0);
            std::size_t np = response ? std::min<std::size_t>(response->params.size(), 5) : 0;
            answer.push_back(std::uint8_t(np));
            for (std::size_t i = 0; i < np; ++i) put32(answer, response->params[i]);
            std::uint32_t size = response ? std::uint32_t(std::min<std::size_t>(response->dataIn.size(), kSimMaxTransfer)) : 0;
            put32(answer, size);
            if (size) answer.insert(answer.end(), response->dataIn.begin(), response->dataIn.begin() + size);
        } else {
            return;
        }
        if (!writeAll(fd, answer.data(), answer.size())) return;
    }
}

int listenOnUnixSocket(const std::string& path) {
    sockaddr_un addr;
    if (!unixAddress(path, addr)) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace dev
