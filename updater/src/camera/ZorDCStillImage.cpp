/*
 * Sends one PTP operation, described by a fixed-size block, to a camera and waits for its
 * response. A session is opened first under transaction 0, then the operation goes out under
 * transaction 1. The result is 0 on success, otherwise the transport's error, -1 or the camera's
 * response code.
 */
#include "ZorDCFWUpdater/ZorDCStillImage.h"

#include <algorithm>
#include <cstring>

#include "dev/PtpCodes.h"
#include "dev/PtpContainer.h"

// A field that would run past the block reads as 0; setField drops such a write.
std::uint32_t ZorDCPTPPassThrough::field(std::size_t offset) const {
    std::uint32_t v = 0;
    if (offset + 4 <= kSize) std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

void ZorDCPTPPassThrough::setField(std::size_t offset, std::uint32_t value) {
    if (offset + 4 <= kSize) std::memcpy(bytes.data() + offset, &value, 4);
}

namespace {

namespace ptp = dev::ptp;

// Reads containers until the response of transaction id arrives, skipping data the camera sends
// unasked. Answers the response or the transport error.
std::int32_t readResponse(ZorDCPtpTransport& transport, std::uint32_t transactionId, std::uint16_t& response) {
    // Unreadable and unrelated containers use up tries too: three of them before the response
    // still succeed, four give -1.
    for (int tries = 0; tries < 4; ++tries) {
        core::Data in;
        if (int rc = transport.bulkIn(in); rc != 0) return rc;
        auto c = ptp::unpack(in);
        if (!c) continue;
        if (c->type == ptp::ContainerType::Response && c->transactionId == transactionId) {
            response = c->code;
            return 0;
        }
    }
    return -1;
}

}  // namespace

std::int32_t ZorDCSendPTPPassThrough(ZorDCPtpTransport& transport, const ZorDCPTPPassThrough& block) {
    using ptp::ContainerType;
    namespace response = ptp::response;
    std::uint32_t tid = 0;
    ptp::Container open{ContainerType::Command, ptp::operation::kOpenSession, tid, {1}, {}};
    if (int rc = transport.bulkOut(ptp::pack(open)); rc != 0) return rc;
    std::uint16_t answer = 0;
    if (int rc = readResponse(transport, tid, answer); rc != 0) return rc;
    // A session left open is good enough, and none is closed here.
    if (answer != response::kOK && answer != response::kSessionAlreadyOpen) return answer;

    // A count of 9 sends four parameters, read 4 bytes apart.
    const std::uint32_t count = std::min<std::uint32_t>(block.field(ZorDCPTPPassThrough::kParameterCountOffset), 4);
    ptp::Container command{ContainerType::Command, std::uint16_t(block.field(ZorDCPTPPassThrough::kOperationOffset)), ++tid, {}, {}};
    for (std::uint32_t i = 0; i < count; ++i)
        command.params.push_back(block.field(ZorDCPTPPassThrough::kFirstParameterOffset + 4 * i));
    if (int rc = transport.bulkOut(ptp::pack(command)); rc != 0) return rc;
    if (int rc = readResponse(transport, tid, answer); rc != 0) return rc;
    return answer == response::kOK ? 0 : answer;
}
