/*
 * Carries calls on a simulated device over a Unix stream socket, with the client and the server
 * side together. A client call takes the mutex, connects if there is no connection, sends its
 * request as one buffer and blocks until the answer is read. serveSimulatedDevice reads those
 * requests from a connected socket, calls the device it was given and writes the answers back. The
 * stream has no frame markers, so a message must be consumed to its last byte before the next can
 * start. A side that loses its place gives up the connection, and the client connects anew on its
 * next call.
 */
#include "dev/SimSocket.h"

#include "SimMessage.h"
#include "core/Bytes.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace dev {

namespace {

bool sendAll(const core::FileDescriptor& fd, std::span<const std::uint8_t> bytes) { return fd.writeAll(bytes) == 0; }

// Loops because a stream socket may hand over fewer bytes than asked for. False on an error or
// when the peer closes early; the bytes already taken are then lost, so the caller must not go on
// reading this connection.
bool readAll(const core::FileDescriptor& fd, void* data, std::size_t n) {
    auto p = static_cast<std::uint8_t*>(data);
    while (n) {
        ssize_t r = ::recv(fd.get(), p, n, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= std::size_t(r);
    }
    return true;
}

// One fixed part of a message, read whole.
template <class Part> std::optional<Part> receive(const core::FileDescriptor& fd) {
    // The size comes from the part's own field list: an ExecuteRequest takes 1 + 16 + 1 + 4 + 4 =
    // 26 bytes, without the padding the struct may have in memory.
    std::array<std::uint8_t, sim::sizeOf<Part>()> bytes;
    if (!readAll(fd, bytes.data(), bytes.size())) return std::nullopt;
    return sim::decode<Part>(bytes);
}

// The PTP body, the same after the request's head and after the answer's.
void appendPtpBody(std::vector<std::uint8_t>& message, std::span<const std::uint32_t> params,
                   std::span<const std::uint8_t> data) {
    // Nothing is checked or cut here: the count is narrowed to one byte and the length to four, so
    // callers bring both within the limits first.
    auto out = core::ByteWriter::appendingTo(message);
    out.u8(std::uint8_t(params.size()));
    for (std::uint32_t p : params) out.u32(p);
    out.u32(std::uint32_t(data.size())).bytes(data);
}

// False when the peer is gone or sends more parameters or data than a body may hold.
bool receivePtpBody(const core::FileDescriptor& fd, std::vector<std::uint32_t>& params,
                    std::vector<std::uint8_t>& data) {
    std::uint8_t count = 0;
    // The count must be checked before the next read, since it decides how many bytes go into the
    // fixed buffer below.
    if (!readAll(fd, &count, 1) || count > sim::kMaxPtpParameters) return false;
    std::uint8_t fixed[4 * sim::kMaxPtpParameters + 4];
    // The parameters and the length word are read in one go: with 2 parameters that is 4 * 2 + 4 =
    // 12 bytes, and with the most, 5, it is 24, the size of the buffer. The unchecked dereferences
    // below rely on all n bytes being there.
    const std::size_t n = 4u * count + 4;
    if (!readAll(fd, fixed, n)) return false;
    core::ByteReader in(fixed, n);
    for (std::uint8_t i = 0; i < count; ++i) params.push_back(*in.u32());
    const std::uint32_t length = *in.u32();
    // Checked before the resize, so that a peer's length field cannot ask for more memory than one
    // transfer may use.
    if (length > kSimMaxTransfer) return false;
    data.resize(length);
    return length == 0 || readAll(fd, data.data(), length);
}

bool unixAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // The path must leave room for the closing zero that the memset has put there. With a sun_path
    // of 108 bytes, as on Linux, 107 characters are the most.
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

}  // namespace

SocketSimulatedDevice::SocketSimulatedDevice(std::string socketPath) : path_(std::move(socketPath)) {}
SocketSimulatedDevice::~SocketSimulatedDevice() { disconnect(); }

void SocketSimulatedDevice::disconnect() { fd_.reset(); }

// The caller holds the mutex. An open descriptor is taken as connected without a test; if the peer
// has gone, the following send or receive fails and drops it, so that one call fails and the next
// connects again.
bool SocketSimulatedDevice::ensureConnected() {
    if (fd_) return true;
    sockaddr_un addr;
    if (!unixAddress(path_, addr)) return false;
    core::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return false;
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
    // Stored only once connected; on the earlier returns the local descriptor closes itself and
    // fd_ stays empty.
    fd_ = std::move(fd);
    return true;
}

ScsiOutcome SocketSimulatedDevice::execute(const ScsiCommand& c) {
    std::lock_guard lock(mutex_);
    ScsiOutcome outcome;
    outcome.status = ScsiStatus::NoConnect;
    // Commands that break the limits are refused as Error before anything is sent, so the
    // connection is untouched. NoConnect, the status set above, stands for every failure of the
    // connection itself.
    if (!validCdbLength(c.cdb.size()) || c.length > kSimMaxTransfer || (c.length && !c.data)) {
        outcome.status = ScsiStatus::Error;
        return outcome;
    }
    if (!ensureConnected()) return outcome;
    sim::ExecuteRequest head;
    head.cdbLength = std::uint8_t(c.cdb.size());
    std::copy(c.cdb.begin(), c.cdb.end(), head.cdb.begin());
    head.direction = std::uint8_t(c.direction);
    head.length = c.length;
    head.timeoutMs = c.timeoutMs;
    std::vector<std::uint8_t> req{std::uint8_t(sim::Kind::Execute)};
    sim::encode(head, req);
    // The server expects exactly head.length bytes here for this direction and none for the
    // others.
    if (c.direction == ScsiDirection::ToDevice) req.insert(req.end(), c.data, c.data + c.length);
    std::optional<sim::ExecuteAnswer> answer;
    // After a failed send or a partial answer the position in the stream is unknown. Keeping the
    // connection would let leftover bytes be read as the answer to the next command.
    if (!sendAll(fd_, req) || !(answer = receive<sim::ExecuteAnswer>(fd_))) {
        disconnect();
        return outcome;
    }
    const std::uint32_t transferred = answer->transferred;
    // senseBytes is a single byte on the wire, so 255 holds whatever length the peer names.
    std::uint8_t sense[255];
    // The transferred count is checked against the caller's buffer before data is read into it.
    // The sense bytes are read even when the caller wants none, because they stand ahead of the
    // data in the stream.
    if (answer->status > std::uint8_t(ScsiStatus::Error) || transferred > c.length ||
        !readAll(fd_, sense, answer->senseBytes)) {
        disconnect();
        return outcome;
    }
    if (c.direction == ScsiDirection::FromDevice && transferred && !readAll(fd_, c.data, transferred)) {
        disconnect();
        return outcome;
    }
    // The caller gets as much sense as fits, and the outcome reports the copied length: 18 bytes
    // answered into a buffer of 14 gives 14.
    std::uint32_t senseCopy = c.sense ? std::min<std::uint32_t>(answer->senseBytes, c.senseLength) : 0;
    if (senseCopy) std::memcpy(c.sense, sense, senseCopy);
    outcome.status = ScsiStatus(answer->status);
    outcome.transferred = c.direction == ScsiDirection::None ? 0 : transferred;
    outcome.senseBytes = senseCopy;
    return outcome;
}

std::optional<SimulatedIdentity> SocketSimulatedDevice::probeAttached() {
    std::lock_guard lock(mutex_);
    // A fresh connection per search: a simulator restarted in between is found again.
    disconnect();
    if (!ensureConnected()) return std::nullopt;
    const auto kind = std::uint8_t(sim::Kind::Probe);
    std::optional<sim::ProbeAnswer> answer;
    if (!sendAll(fd_, std::span(&kind, 1)) || !(answer = receive<sim::ProbeAnswer>(fd_))) {
        disconnect();
        return std::nullopt;
    }
    std::string name(answer->nameLength, '\0');
    if (!name.empty() && !readAll(fd_, name.data(), name.size())) {
        disconnect();
        return std::nullopt;
    }
    // Looked at only after the name has been read, so that an answer of "not attached" leaves the
    // connection ready for the next request.
    if (!answer->attached) return std::nullopt;
    SimulatedIdentity id;
    id.vendorId = answer->vendorId;
    id.productId = answer->productId;
    id.personality = answer->ptpPersonality ? UsbPersonality::Ptp : UsbPersonality::MassStorage;
    id.volumeMounted = answer->volumeMounted != 0;
    id.diskName = name;
    return id;
}

bool SocketSimulatedDevice::ejectVolume() {
    std::lock_guard lock(mutex_);
    if (!ensureConnected()) return false;
    const auto kind = std::uint8_t(sim::Kind::Eject);
    std::optional<sim::EjectAnswer> answer;
    if (!sendAll(fd_, std::span(&kind, 1)) || !(answer = receive<sim::EjectAnswer>(fd_))) {
        disconnect();
        return false;
    }
    return answer->ok == 1;
}

std::optional<PtpResponse> SocketSimulatedDevice::ptpTransaction(const PtpRequest& request) {
    std::lock_guard lock(mutex_);
    // The limits come first, so an oversized request opens no connection; within them, the casts
    // in appendPtpBody lose nothing.
    if (request.params.size() > sim::kMaxPtpParameters || request.dataOut.size() > kSimMaxTransfer || !ensureConnected())
        return std::nullopt;
    std::vector<std::uint8_t> req{std::uint8_t(sim::Kind::Ptp)};
    sim::encode(sim::PtpRequestHead{request.code, request.transactionId}, req);
    appendPtpBody(req, request.params, request.dataOut);
    std::optional<sim::PtpAnswerHead> head;
    PtpResponse response;
    if (!sendAll(fd_, req) || !(head = receive<sim::PtpAnswerHead>(fd_)) ||
        !receivePtpBody(fd_, response.params, response.dataIn)) {
        disconnect();
        return std::nullopt;
    }
    // An unreachable device is a complete answer, not a broken connection: its empty body has been
    // read and the connection is kept.
    if (!head->reachable) return std::nullopt;
    response.response = head->response;
    return response;
}

// Serves one request after another until the peer closes, sending fails or a request is malformed.
// A bad request ends the loop without an answer, because its remaining length cannot be relied on
// to find the next one. The descriptor stays the caller's to close.
void serveSimulatedDevice(const core::FileDescriptor& fd, SimulatedDevice& device) {
    for (;;) {
        std::uint8_t kind;
        if (!readAll(fd, &kind, 1)) return;
        std::vector<std::uint8_t> answer;
        if (kind == std::uint8_t(sim::Kind::Execute)) {
            const auto req = receive<sim::ExecuteRequest>(fd);
            if (!req) return;
            const std::uint8_t direction = req->direction;
            const std::uint32_t length = req->length;
            // These checks come before the buffer is allocated and before the direction byte is
            // cast to the enum.
            if (!validCdbLength(req->cdbLength) || direction > std::uint8_t(ScsiDirection::FromDevice) || length > kSimMaxTransfer)
                return;
            std::vector<std::uint8_t> data(length);
            if (direction == std::uint8_t(ScsiDirection::ToDevice) && length && !readAll(fd, data.data(), length)) return;
            std::uint8_t sense[18] = {};
            // The command only points at req, data and sense, which all live until the answer has
            // been built.
            ScsiCommand c;
            c.cdb = std::span<const std::uint8_t>(req->cdb.data(), req->cdbLength);
            c.direction = ScsiDirection(direction);
            c.data = data.data();
            c.length = length;
            c.sense = sense;
            c.senseLength = sizeof sense;
            c.timeoutMs = req->timeoutMs;
            ScsiOutcome o = device.execute(c);
            // The device's count is capped at the buffer's length, and no data goes back unless
            // the direction is from the device. The answer's head must name exactly the bytes
            // appended after it.
            std::uint32_t transferred = std::min(o.transferred, length);
            if (c.direction != ScsiDirection::FromDevice) transferred = 0;
            std::uint8_t senseBytes = std::uint8_t(std::min<std::uint32_t>(o.senseBytes, sizeof sense));
            sim::encode(sim::ExecuteAnswer{std::uint8_t(o.status), transferred, senseBytes}, answer);
            core::ByteWriter::appendingTo(answer)
                .bytes(std::span<const std::uint8_t>(sense, senseBytes))
                .bytes(std::span<const std::uint8_t>(data.data(), transferred));
        } else if (kind == std::uint8_t(sim::Kind::Probe)) {
            auto id = device.probeAttached();
            // The name's length travels in one byte, so a longer name is cut to 255 characters.
            // Without a device the name is empty and the head stays all zero.
            std::string name = id ? id->diskName.substr(0, 255) : std::string();
            sim::ProbeAnswer head;
            if (id) {
                head.attached = 1;
                head.vendorId = id->vendorId;
                head.productId = id->productId;
                head.ptpPersonality = id->personality == UsbPersonality::Ptp ? 1 : 0;
                head.volumeMounted = id->volumeMounted ? 1 : 0;
            }
            head.nameLength = std::uint8_t(name.size());
            sim::encode(head, answer);
            answer.insert(answer.end(), name.begin(), name.end());
        } else if (kind == std::uint8_t(sim::Kind::Eject)) {
            sim::encode(sim::EjectAnswer{std::uint8_t(device.ejectVolume() ? 1 : 0)}, answer);
        } else if (kind == std::uint8_t(sim::Kind::Ptp)) {
            const auto head = receive<sim::PtpRequestHead>(fd);
            PtpRequest request;
            if (!head || !receivePtpBody(fd, request.params, request.dataOut)) return;
            request.code = head->code;
            request.transactionId = head->transactionId;
            auto response = device.ptpTransaction(request);
            sim::encode(sim::PtpAnswerHead{std::uint8_t(response ? 1 : 0), response ? response->response : std::uint16_t(0)}, answer);
            if (response) {
                // Cut to the limits that receivePtpBody enforces; a longer body would make the
                // client drop the connection.
                const std::size_t np = std::min(response->params.size(), sim::kMaxPtpParameters);
                const std::size_t size = std::min<std::size_t>(response->dataIn.size(), kSimMaxTransfer);
                appendPtpBody(answer, std::span(response->params).first(np), std::span(response->dataIn).first(size));
            } else {
                // The client reads a body whatever the head says, so one with no parameters and no
                // data is sent: a zero count and a zero length, five bytes.
                appendPtpBody(answer, {}, {});
            }
        } else {
            return;
        }
        if (!sendAll(fd, answer)) return;
    }
}

// Returns an empty descriptor on failure, with errno giving the reason.
core::FileDescriptor listenOnUnixSocket(const std::string& path) {
    sockaddr_un addr;
    if (!unixAddress(path, addr)) {
        errno = path.empty() ? EINVAL : ENAMETOOLONG;
        return {};
    }
    core::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return fd;
    ::unlink(path.c_str());
    // bind refuses a path that already exists, which is why a socket file left by an earlier run
    // is removed just before.
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd.get(), 8) != 0) {
        // Closing the descriptor may change errno, so the error of bind or listen is kept across
        // it.
        const int error = errno;
        fd.reset();
        errno = error;
    }
    return fd;
}

}  // namespace dev
