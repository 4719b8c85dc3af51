// The transaction transport: every phase of a PTP-style transaction carried in a vendor command
// block (0xC0 to 0xC4) of 12 bytes whose bytes 6 to 9 hold the transfer length, big-endian.
// Containers and their fields are little-endian.

#include "LibInternal.h"

#include "core/Bytes.h"
#include "dev/PtpCodes.h"
#include "dev/PtpContainer.h"
#include "dev/PtpDeviceInfo.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {

// Runs a transaction as a series of phases, each a SCSI command issued by phase. The order is
// command, then an optional data phase, then response; data from the camera is preceded by a query
// for its size. The two full transactions, commandDataInResponse and
// sendCommand_CommandSend_DataSend_Response, go on to the response even when an earlier phase
// failed, and return that last phase's result. The shorter variants prepare a command and forward
// to these. The rest hands out transaction ids, maps response codes and converts byte order.
constexpr std::uint8_t kCommandOut = 0xC0, kDataOut = 0xC1, kDataIn = 0xC2, kResponseIn = 0xC3, kDataSizeIn = 0xC4;
constexpr std::uint8_t kToCamera = 0x00, kFromCamera = 0x80;
// The fixed size of the command, size and response phases; data phases use their own length.
constexpr std::uint32_t kPhaseLength = 64;
using zorlib::kContainerBufferSize;
using zorlib::kMaxDataIn;
using dev::ptp::ContainerType;
namespace ptp = dev::ptp;

std::uint32_t phase(std::int16_t ref, std::uint8_t op, std::uint8_t direction, void* buffer, std::uint32_t length,
                    std::uint32_t* transferred = nullptr) {
    std::uint8_t cdb[12] = {};
    cdb[0] = op;
    // A length of 64 becomes the bytes 00 00 00 40.
    core::ByteWriter(cdb, std::endian::big).u32At(6, length);
    std::uint8_t sense[18] = {};
    return zorlib::executeSCSI(ref, direction, cdb, sizeof cdb, buffer, length, sense, sizeof sense, transferred);
}

}  // namespace

namespace zorlib {

std::optional<std::vector<std::uint8_t>> zeroed(std::size_t n) {
    try {
        return std::vector<std::uint8_t>(n, 0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::length_error&) {
        // A vector throws length_error, not bad_alloc, when the requested size is beyond its
        // maximum, so both are caught.
        return std::nullopt;
    }
}

std::uint32_t commandDataInResponse(std::int16_t ref, void* command, std::uint16_t code, std::uint32_t commandLength, void* buffer,
                                    std::uint32_t bufferSize, void* response, std::uint32_t transactionID, std::uint32_t* copied) {
    // Cleared first, so that a skipped or failed data phase reports no bytes.
    if (copied) *copied = 0;
    // Reference 0 sends nothing and leaves the response untouched. In a zero-filled buffer the
    // code then reads as 0, which responseCode2errorCode turns into a general failure.
    if (ref == 0) return 0;
    (void)sendCommand_CommandSend(ref, command, code, commandLength, transactionID);
    // Passing no buffer is how the variants without data skip this phase.
    if (buffer && bufferSize >= 1) {
        std::uint32_t n = 0;
        // A failed query, a size of 0 or one above the cap skips the data phase but not the
        // response below.
        if (sendCommand_GetDataSize(ref, code, &n, transactionID) == 0 && n != 0 && n <= kMaxDataIn) {
            if (auto data = zeroed(n)) {
                std::uint32_t transferred = 0;
                // Header first, as the camera will overwrite it with its own.
                core::ByteWriter header(*data);
                header.u32At(ptp::kLengthOffset, n);
                header.u32At(ptp::kTransactionIdOffset, transactionID);
                // The phase asks for the full announced size, even if the caller has less room, so
                // the data lands in a buffer of its own first.
                if (phase(ref, kDataIn, kFromCamera, data->data(), n, &transferred) == 0) {
                    // With 500 bytes announced, room for 612 and 300 really moved, 300 are copied;
                    // what the camera did not send is not passed off as data.
                    std::uint32_t c = std::min({n, bufferSize, transferred});
                    std::memcpy(buffer, data->data(), c);
                    if (copied) *copied = c;
                }
            }
        }
    }
    return sendCommand_ResponseRecieve(ref, response, transactionID);
}

}  // namespace zorlib

std::uint32_t sendCommand_CommandSend(std::int16_t ref, void* command, std::uint16_t code, std::uint32_t length, std::uint32_t transactionID) {
    // The container must hold at least its header and fit the 64 byte phase, which leaves room for
    // 13 parameters of four bytes.
    if (!command || length < ptp::kHeaderSize || length > kPhaseLength) return 1;
    auto* c = static_cast<std::uint8_t*>(command);
    // The header goes into the caller's buffer; parameters already placed after it are kept.
    ptp::writeHeader({c, length}, {length, ContainerType::Command, code, transactionID});
    // The phase always moves 64 bytes: the container and zeros after it.
    std::uint8_t out[kPhaseLength] = {};
    std::memcpy(out, c, length);
    return phase(ref, kCommandOut, kToCamera, out, kPhaseLength);
}

std::uint32_t sendCommand_DataSend(std::int16_t ref, void* data, std::uint32_t length, std::uint32_t transactionID) {
    if (!data || length < ptp::kHeaderSize) return 1;
    // Stamps the transaction id and nothing else; length, type and code must already be in the
    // caller's header.
    core::ByteWriter(data, length).u32At(ptp::kTransactionIdOffset, transactionID);
    return phase(ref, kDataOut, kToCamera, data, length);
}

std::uint32_t sendCommand_GetDataSize(std::int16_t ref, std::uint16_t code, std::uint32_t* size, std::uint32_t transactionID) {
    std::uint8_t answer[kPhaseLength] = {};
    ptp::writeHeader(answer, {ptp::kHeaderSize, ContainerType::Data, code, transactionID});
    std::uint32_t transferred = 0;
    std::uint32_t r = phase(ref, kDataSizeIn, kFromCamera, answer, kPhaseLength, &transferred);
    if (r != 0) return r;
    // An answer too short to hold the length counts as failed.
    if (transferred < ptp::containerLength(1)) return 1;
    // The size is the first four bytes after the header. They lie within the 64 byte answer, so
    // the read cannot come back empty.
    if (size) *size = *core::ByteReader(answer, sizeof answer).u32At(ptp::kPayloadOffset);
    return 0;
}

// Receives data of a length the caller already knows, without asking the camera for its size.
std::uint32_t sendCommand_DataRecieve(std::int16_t ref, void* buffer, std::uint32_t length, std::uint32_t transactionID) {
    if (!buffer || length < ptp::kHeaderSize) return 1;
    core::ByteWriter header(buffer, length);
    header.u32At(ptp::kLengthOffset, length);
    header.u32At(ptp::kTransactionIdOffset, transactionID);
    return phase(ref, kDataIn, kFromCamera, buffer, length);
}

std::uint32_t sendCommand_ResponseRecieve(std::int16_t ref, void* response, std::uint32_t transactionID) {
    if (!response) return 1;
    auto* r = static_cast<std::uint8_t*>(response);
    // The response buffer must hold at least 64 bytes, whatever the camera sends, because that
    // many are read from it below.
    core::ByteWriter(r, kPhaseLength).u32At(ptp::kTransactionIdOffset, transactionID);
    // The camera's answer replaces the prepared container; bytes it did not send stay as they were.
    std::uint8_t answer[kPhaseLength];
    std::memcpy(answer, r, kPhaseLength);
    std::uint32_t transferred = 0;
    std::uint32_t result = phase(ref, kResponseIn, kFromCamera, answer, kPhaseLength, &transferred);
    // A failed phase leaves the caller's buffer without the camera's bytes. The limit holds the
    // copy to 64 bytes even if more are reported as moved.
    if (result == 0) std::memcpy(r, answer, std::min(transferred, kPhaseLength));
    return result;
}

std::uint32_t sendCommand_CommandSend_DataRecieve_Response(std::int16_t ref, void* command, std::uint16_t code, std::uint32_t commandLength,
                                                           void* buffer, std::uint32_t bufferSize, void* response, std::uint32_t transactionID) {
    return zorlib::commandDataInResponse(ref, command, code, commandLength, buffer, bufferSize, response, transactionID, nullptr);
}

std::uint32_t sendCommand_CommandSend_DataSend_Response(std::int16_t ref, void* command, std::uint16_t code, std::uint32_t commandLength,
                                                        void* data, std::uint32_t dataLength, void* response, std::uint32_t transactionID) {
    if (ref == 0) return 0;
    (void)sendCommand_CommandSend(ref, command, code, commandLength, transactionID);
    // The results of command and data are dropped; the response phase decides the outcome.
    if (data && dataLength > 0) (void)sendCommand_DataSend(ref, data, dataLength, transactionID);
    return sendCommand_ResponseRecieve(ref, response, transactionID);
}

std::uint32_t sendCommand_CommandSend_12_DataRecieve_Response(std::int16_t ref, std::uint16_t code, void* buffer, std::uint32_t bufferSize,
                                                              void* response, std::uint32_t transactionID) {
    std::uint8_t command[kContainerBufferSize] = {};
    // The 12 is the container length in bytes: a header without parameters.
    return sendCommand_CommandSend_DataRecieve_Response(ref, command, code, ptp::containerLength(0), buffer, bufferSize, response,
                                                        transactionID);
}

std::uint32_t sendCommand_CommandSend_16_DataRecieve_Response(std::int16_t ref, std::uint16_t code, void* buffer, std::uint32_t bufferSize,
                                                              void* response, std::uint32_t transactionID) {
    std::uint8_t command[kContainerBufferSize] = {};
    // The 16 is a header and one parameter, which is 0 because the command buffer starts out
    // zero-filled.
    return sendCommand_CommandSend_DataRecieve_Response(ref, command, code, ptp::containerLength(1), buffer, bufferSize, response,
                                                        transactionID);
}

std::uint32_t sendCommand_CommandSend_Response(std::int16_t ref, void* command, std::uint16_t code, std::uint32_t commandLength,
                                               void* response, std::uint32_t transactionID) {
    // The null buffer with size 0 makes the transaction skip its data phase.
    return sendCommand_CommandSend_DataRecieve_Response(ref, command, code, commandLength, nullptr, 0, response, transactionID);
}

std::uint32_t sendCommand_CommandSend_12_Response(std::int16_t ref, std::uint16_t code, void* response, std::uint32_t transactionID) {
    std::uint8_t command[kContainerBufferSize] = {};
    return sendCommand_CommandSend_Response(ref, command, code, ptp::containerLength(0), response, transactionID);
}

std::uint32_t ZorQivNewTransactionID(ZorQiv* inst) {
    if (!inst) return 1;
    std::uint32_t next = inst->transactionID + 1;
    // PTP reserves 0 and 0xFFFFFFFF, so neither is handed out: after 0xFFFFFFFE the next id is 1.
    // The test for 0 covers a counter that already stood at 0xFFFFFFFF.
    if (next == 0xFFFFFFFFu || next == 0) next = 1;
    inst->transactionID = next;
    return next;
}

std::uint32_t responseCode2errorCode(std::uint16_t r) {
    if (r == ptp::response::kOK) return kZorQivSuccess;
    // Standard codes after OK keep their number on top of the base, so a caller can recover the
    // camera's answer. Codes outside that range, vendor codes included, become a general failure.
    if (r > ptp::response::kOK && r <= ptp::response::kLastStandard) return kZorQivResponseBase + r;
    return kZorQivGeneralFailure;
}

// ---- byte order

// The caller vouches for the two or four bytes; a null pointer reads as 0.
std::uint16_t get_swap_short(const void* p) { return core::ByteReader(p, 2).u16().value_or(0); }
std::uint32_t get_swap_int(const void* p) { return core::ByteReader(p, 4).u32().value_or(0); }

void swap_buffer(void* field, std::uint32_t width) {
    // Decided at compile time: containers are little-endian, so on such a machine the bytes stay
    // as they are.
    if constexpr (std::endian::native == std::endian::big) {
        if (field) std::reverse(static_cast<std::uint8_t*>(field), static_cast<std::uint8_t*>(field) + width);
    } else {
        (void)field;
        (void)width;
    }
}

void swap_array(void* array, std::uint32_t count, std::uint32_t width) {
    if (!array) return;
    // The 64 bit index keeps i * width from wrapping for large arrays.
    for (std::uint64_t i = 0; i < count; ++i) swap_buffer(static_cast<std::uint8_t*>(array) + i * width, width);
}

void swapDeviceInfoDataset(void* dataset, std::uint32_t size) {
    if constexpr (std::endian::native == std::endian::big) {
        // Field by field as the layout places them, each whole field checked against the bytes
        // present; the first that is not ends the pass.
        auto* b = static_cast<std::uint8_t*>(dataset);
        const core::ByteReader in(dataset, size);
        ptp::walkDeviceInfo({b, dataset ? size : 0}, [&](const ptp::DeviceInfoPlace& f) {
            const std::uint64_t head = ptp::fixedPartSize(f.kind);
            // The variable part is counted in units of two bytes. Returning false ends the walk,
            // so a field cut off by the end of the data is left unswapped.
            if (!in.bytesAt(f.offset, head + 2 * f.units)) return false;
            std::uint8_t* at = b + f.offset;
            if (f.kind == ptp::FieldKind::String) {
                // The head of a string is its single count byte, which has no order to swap; the
                // characters do.
                swap_array(at + head, std::uint32_t(f.units), 2);
            } else if (f.kind == ptp::FieldKind::Array16) {
                // The count in front of the array is swapped as one number, then the elements as
                // two byte values.
                swap_buffer(at, std::uint32_t(head));
                swap_array(at + head, std::uint32_t(f.units), 2);
            } else {
                swap_buffer(at, std::uint32_t(head));
            }
            return true;
        });
    } else {
        (void)dataset;
        (void)size;
    }
}
