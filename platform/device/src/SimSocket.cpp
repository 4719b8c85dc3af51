#include "dev/SimSocket.h"

#include "core/Bytes.h"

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
    core::ByteWriter::appendingTo(req).u32(c.length).u32(c.timeoutMs);
    if (c.direction == ScsiDirection::ToDevice) req.insert(req.end(), c.data, c.data + c.length);
    std::uint8_t head[6];
    if (!writeAll(fd_, req.data(), req.size()) || !readAll(fd_, head, sizeof head)) {
        disconnect();
        return outcome;
    }
    const std::uint32_t transferred = *core::ByteReader(head, sizeof head).u32At(1);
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
    const core::ByteReader in(head, sizeof head);
    id.vendorId = *in.u16At(1);
    id.productId = *in.u16At(3);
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
    auto out = core::ByteWriter::appendingTo(req);
    out.u16(request.code).u32(request.transactionId).u8(std::uint8_t(request.params.size()));
    for (auto p : request.params) out.u32(p);
    out.u32(std::uint32_t(request.dataOut.size())).bytes(request.dataOut);
    auto fail = [&]() -> std::optional<PtpResponse> {
        disconnect();
        return std::nullopt;
    };
    std::uint8_t head[4];
    if (!writeAll(fd_, req.data(), req.size()) || !readAll(fd_, head, sizeof head) || head[3] > 5) return fail();
    PtpResponse response;
    response.response = *core::ByteReader(head, sizeof head).u16At(1);
    std::uint8_t params[20], length[4];
    if (!readAll(fd_, params, 4u * head[3]) || !readAll(fd_, length, 4)) return fail();
    core::ByteReader paramsIn(params, 4u * head[3]);
    while (auto p = paramsIn.u32()) response.params.push_back(*p);
    const std::uint32_t n = *core::ByteReader(length, sizeof length).u32();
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
            const core::ByteReader in(req, sizeof req);
            std::uint8_t cdbLength = req[0];
            std::uint8_t direction = req[17];
            std::uint32_t length = *in.u32At(18);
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
            c.timeoutMs = *in.u32At(22);
            ScsiOutcome o = device.execute(c);
            std::uint32_t transferred = std::min(o.transferred, length);
            if (c.direction != ScsiDirection::FromDevice) transferred = 0;
            std::uint8_t senseBytes = std::uint8_t(std::min<std::uint32_t>(o.senseBytes, sizeof sense));
            core::ByteWriter::appendingTo(answer)
                .u8(std::uint8_t(o.status))
                .u32(transferred)
                .u8(senseBytes)
                .bytes(std::span<const std::uint8_t>(sense, senseBytes))
                .bytes(std::span<const std::uint8_t>(data.data(), transferred));
        } else if (kind == 2) {
            auto id = device.probeAttached();
            std::string name = id ? id->diskName.substr(0, 255) : std::string();
            core::ByteWriter::appendingTo(answer)
                .u8(id ? 1 : 0)
                .u16(id ? id->vendorId : 0)
                .u16(id ? id->productId : 0)
                .u8(id && id->personality == UsbPersonality::Ptp ? 1 : 0)
                .u8(id && id->volumeMounted ? 1 : 0)
                .u8(std::uint8_t(name.size()));
            answer.insert(answer.end(), name.begin(), name.end());
        } else if (kind == 3) {
            answer.push_back(device.ejectVolume() ? 1 : 0);
        } else if (kind == 4) {
            std::uint8_t head[7];
            if (!readAll(fd, head, sizeof head) || head[6] > 5) return;
            PtpRequest request;
            core::ByteReader in(head, sizeof head);
            request.code = *in.u16();
            request.transactionId = *in.u32();
            std::uint8_t params[20], length[4];
            if (!readAll(fd, params, 4u * head[6]) || !readAll(fd, length, 4)) return;
            core::ByteReader paramsIn(params, 4u * head[6]);
            while (auto p = paramsIn.u32()) request.params.push_back(*p);
            const std::uint32_t n = *core::ByteReader(length, sizeof length).u32();
            if (n > kSimMaxTransfer) return;
            request.dataOut.resize(n);
            if (n && !readAll(fd, request.dataOut.data(), n)) return;
            auto response = device.ptpTransaction(request);
            auto out = core::ByteWriter::appendingTo(answer);
            std::size_t np = response ? std::min<std::size_t>(response->params.size(), 5) : 0;
            out.u8(response ? 1 : 0).u16(response ? response->response : 0).u8(std::uint8_t(np));
            for (std::size_t i = 0; i < np; ++i) out.u32(response->params[i]);
            std::uint32_t size = response ? std::uint32_t(std::min<std::size_t>(response->dataIn.size(), kSimMaxTransfer)) : 0;
            out.u32(size);
            if (size) out.bytes(std::span<const std::uint8_t>(response->dataIn.data(), size));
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
