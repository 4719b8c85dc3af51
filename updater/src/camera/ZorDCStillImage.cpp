#include "PtpContainer.h"

#include "ZorDCFWUpdater/ZorDCStillImage.h"

#include <algorithm>
#include <cstring>

namespace zordc::ptp {

namespace {
void put16(core::Data& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(core::Data& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
}  // namespace

core::Data pack(const Container& c) {
    core::Data b;
    const std::size_t body = c.type == kData ? c.payload.size() : 4 * c.params.size();
    put32(b, std::uint32_t(kHeaderSize + body));
    put16(b, c.type);
    put16(b, c.code);
    put32(b, c.transactionId);
    if (c.type == kData)
        b.insert(b.end(), c.payload.begin(), c.payload.end());
    else
        for (std::uint32_t p : c.params) put32(b, p);
    return b;
}

std::optional<Container> unpack(const core::Data& bytes) {
    if (bytes.size() < kHeaderSize) return std::nullopt;
    const std::uint64_t length = get32(bytes.data());
    if (length < kHeaderSize || length > bytes.size()) return std::nullopt;
    Container c;
    c.type = std::uint16_t(bytes[4] | bytes[5] << 8);
    c.code = std::uint16_t(bytes[6] | bytes[7] << 8);
    c.transactionId = get32(bytes.data() + 8);
    if (c.type == kData) {
        c.payload.assign(bytes.begin() + kHeaderSize, bytes.begin() + long(length));
    } else {
        if ((length - kHeaderSize) % 4 != 0 || (length - kHeaderSize) / 4 > kMaximumParameters) return std::nullopt;
        for (std::uint64_t at = kHeaderSize; at < length; at += 4) c.params.push_back(get32(bytes.data() + at));
    }
    return c;
}

}  // namespace zordc::ptp

std::uint32_t ZorDCPTPPassThrough::field(std::size_t offset) const {
    std::uint32_t v = 0;
    if (offset + 4 <= kSize) std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

void ZorDCPTPPassThrough::setField(std::size_t offset, std::uint32_t value) {
    if (offset + 4 <= kSize) std::memcpy(bytes.data() + offset, &value, 4);
}

namespace {

// Reads containers until the response of transaction id arrives, skipping data the camera sends
// unasked. Answers the response or the transport error.
std::int32_t readResponse(ZorDCPtpTransport& transport, std::uint32_t transactionId, std::uint16_t& response) {
    for (int tries = 0; tries < 4; ++tries) {
        core::Data in;
        if (int rc = transport.bulkIn(in); rc != 0) return rc;
        auto c = zordc::ptp::unpack(in);
        if (!c) continue;
        if (c->type == zordc::ptp::kResponse && c->transactionId == transactionId) {
            response = c->code;
            return 0;
        }
    }
    return -1;
}

}  // namespace

std::int32_t ZorDCSendPTPPassThrough(ZorDCPtpTransport& transport, const ZorDCPTPPassThrough& block) {
    using namespace zordc::ptp;
    std::uint32_t tid = 0;
    Container open{kCommand, kOpenSession, tid, {1}, {}};
    if (int rc = transport.bulkOut(pack(open)); rc != 0) return rc;
    std::uint16_t response = 0;
    if (int rc = readResponse(transport, tid, response); rc != 0) return rc;
    if (response != kResponseOK && response != kSessionAlreadyOpen) return response;

    const std::uint32_t count = std::min<std::uint32_t>(block.field(ZorDCPTPPassThrough::kParameterCountOffset), 4);
    Container command{kCommand, std::uint16_t(block.field(ZorDCPTPPassThrough::kOperationOffset)), ++tid, {}, {}};
    for (std::uint32_t i = 0; i < count; ++i)
        command.params.push_back(block.field(ZorDCPTPPassThrough::kFirstParameterOffset + 4 * i));
    if (int rc = transport.bulkOut(pack(command)); rc != 0) return rc;
    if (int rc = readResponse(transport, tid, response); rc != 0) return rc;
    return response == kResponseOK ? 0 : response;
}
